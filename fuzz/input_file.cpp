// input_file.cpp -- one file per fuzzing process, rewritten for each input.
#include "fuzz/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

const std::string &Input_file(const uint8_t *bytes, size_t size)
{
    static int fd = -1;
    static std::string path;
    if (fd < 0) {
        // In memory where the system has it: the file is written for every input.
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(dir) + "/vennaroikka-fuzz-" + std::to_string(getpid());
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            perror(path.c_str());
            abort();
        }
        static const std::string *to_remove = &path;
        atexit([] { unlink(to_remove->c_str()); });
    }
    if (ftruncate(fd, 0) != 0 || pwrite(fd, bytes, size, 0) != ssize_t(size)) {
        perror(path.c_str());
        abort();
    }
    return path;
}
