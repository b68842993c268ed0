// settings_bench.cpp -- how long reading the settings file takes for the
// worst files of each shape a settings file may be, and how many lines of
// warnings each gives. Prints figures; it tests nothing.
#include <allegro.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/settings.h"

namespace {

struct Shape {
    const char *name;
    std::string text;
};

} // namespace

int main()
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    char folder[] = "/tmp/settings-bench.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/settings.cfg", errors = std::string(folder) + "/stderr";
    std::string keys = "[display]\n", sections;
    // Stops at the first key that reaches 64,000 bytes, so the text may run a few bytes over. The
    // number makes each key a different one.
    for (int i = 0; keys.size() < 64000; i++)
        keys += "k" + std::to_string(i) + "=1\n";
    for (int i = 0; sections.size() < 64000; i++)
        sections += "[s" + std::to_string(i) + "]\n";
    // The padded values stay on a single line: with 24 other bytes the files come to 64,024 and
    // 131,096 bytes. The last shape has only 9.
    const Shape shapes[] = {
        {"a value padded with 64,000 blanks", "[display]\nmode = window" + std::string(64000, ' ') + "\n"},
        {"a value padded to 128 KB", "[display]\nmode = window" + std::string(128 * 1024, ' ') + "\n"},
        {"unknown keys to 64 KB", keys},
        {"unknown sections to 64 KB", sections},
        {"0xFD and five continuation bytes", "x=\xfd\x80\x80\x80\x80\x80\n"},
    };
    for (const Shape &s : shapes) {
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(s.text.data(), 1, s.text.size(), f);
        fclose(f);
        fflush(stderr);
        // Truncated for each shape, so the count below covers that shape's warnings alone.
        const int saved = dup(2), out = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Swapped at the descriptor, so whatever the reader writes to standard error lands in the
        // file.
        dup2(out, 2);
        close(out);
        // Each shape starts from the defaults, not from what the one before it set.
        Settings_defaults();
        snprintf(settings_file, sizeof settings_file, "%s", path.c_str());
        const auto start = std::chrono::steady_clock::now();
        Settings_read();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Must come before descriptor 2 is put back, or warnings still in the buffer would miss
        // the file and the count.
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        int lines = 0;
        f = fopen(errors.c_str(), "rb");
        for (int c; (c = getc(f)) != EOF;)
            lines += c == '\n';
        fclose(f);
        printf("%-36s %7zu bytes: %8.3f s, %d warning lines\n", s.name, s.text.size(), seconds, lines);
    }
    // rmdir removes only an empty folder, so both files go first.
    unlink(path.c_str());
    unlink(errors.c_str());
    rmdir(folder);
    return 0;
}
