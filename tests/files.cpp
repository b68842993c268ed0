// files.cpp -- temporary folders, the working folder, and the files the test
// process has open.
#include "tests/files.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <system_error>

// Gives tests temporary folders and a changed working folder, both undone by destructors, and
// reads /proc/self/fd to tell which files the process has open. A folder is made under the first
// base that accepts it.
TempDir::TempDir()
{
    for (const char *base : {"/dev/shm", "/tmp"}) {
        std::string name = std::string(base) + "/vennaroikka-test-XXXXXX";
        // mkdtemp writes the chosen name over the X's, hence the writable buffer.
        if (mkdtemp(name.data())) {
            path = name;
            return;
        }
    }
    throw std::runtime_error("mkdtemp");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // With an error code remove_all reports failures there instead of throwing from a destructor.
    std::filesystem::remove_all(path, ignored);
}

InFolder::InFolder(const std::string &path)
{
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here))
        ADD_FAILURE() << "no working folder";
    home = here;
    if (chdir(path.c_str()) != 0)
        ADD_FAILURE() << "cannot work in " << path;
}

InFolder::~InFolder()
{
    if (chdir(home.c_str()) != 0)
        ADD_FAILURE() << "cannot go back to " << home;
}

static std::string link_target(const std::string &link)
{
    char target[PATH_MAX] = {};
    // readlink adds no terminator, so the length comes from its result.
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, n) : std::string();
}

std::vector<std::string> OpenFiles()
{
    std::vector<std::string> files;
    // This stream has a descriptor too, so the list includes it.
    DIR *d = opendir("/proc/self/fd");
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            files.push_back(link_target(std::string("/proc/self/fd/") + e->d_name));
    closedir(d);
    return files;
}

std::string FileOf(FILE *f)
{
    return link_target("/proc/self/fd/" + std::to_string(fileno(f)));
}
