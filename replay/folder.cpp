// folder.cpp -- the replays' folder, their names, making a file without
// following links, and keeping only the newest of ours.
#include "replay/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "replay/reader.h"
#include "replay/text.h"

namespace {

// The limit keeps a whole file name well below the usual 255 bytes: 19 for the time, 1 for '_',
// twice 64 for the names, 4 for "-vs-" and 4 for ".vrp" make 156, or 159 with "-99".
constexpr size_t SAFE_NAME_BYTES = 64;
constexpr size_t STAMP_BYTES = 19; // YYYY-MM-DD_HH-MM-SS

struct Ours {
    std::string name;
    struct timespec modified;
};

// Our names, oldest first, of the files in the folder that start as a replay:
// by the time in the name, and two of one second by the time they were written.
std::vector<std::string> ours(int dir)
{
    std::vector<Ours> found;
    std::vector<std::string> names;
    // closedir() closes the descriptor it was given, so the listing gets a duplicate and dir stays
    // the caller's to use and close.
    const int again = dup(dir);
    DIR *d = again < 0 ? nullptr : fdopendir(again);
    if (!d) {
        if (again >= 0)
            close(again);
        return names;
    }
    while (const dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (!Replay_name_ours(name))
            continue;
        // O_NOFOLLOW refuses a symbolic link with our name, and O_NONBLOCK keeps the open from
        // hanging on a pipe.
        const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // The type and the first bytes are read from the open descriptor, so both are of the same
        // file even if the name is changed meanwhile.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Replay_magic(fd))
            found.push_back({name, st.st_mtim});
        close(fd);
    }
    closedir(d);
    std::sort(found.begin(), found.end(), [](const Ours &a, const Ours &b) {
        // The fields run from year to second with fixed widths, so comparing them as text compares
        // the times. Names alone would misplace two of one second: "-2.vrp" sorts before ".vrp",
        // although the numbered file was made later.
        const int stamp = a.name.compare(0, STAMP_BYTES, b.name, 0, STAMP_BYTES);
        if (stamp != 0)
            return stamp < 0;
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec < b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec < b.modified.tv_nsec;
        // The name decides last, so that the order does not depend on how the folder was listed.
        return a.name < b.name;
    });
    for (const Ours &o : found)
        names.push_back(o.name);
    return names;
}

int open_folder(const std::string &folder)
{
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool make_folders(const std::string &folder)
{
    // Makes each folder from the top down: "/a/b" gives "/a", then "/a/b". The search starts at 1
    // to pass over the root's slash. On failure errno is left for the caller's message.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace

std::string Replay_folder()
{
    const char *xdg = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/vennaroikka/replays";
    if (home && *home)
        return std::string(home) + "/.local/share/vennaroikka/replays";
    return "";
}

std::string Replay_safe_name(const std::string &name)
{
    std::string safe;
    bool leading = true;
    for (size_t i = 0; i < name.size();) {
        const size_t from = i;
        uint32_t c = 0;
        std::string piece;
        if (!Utf8_next(name, i, c)) {
            i++;
            piece = "_";
        } else if (c == '/' || Control_character(c) || (leading && c == '.')) {
            piece = "_";
        } else {
            piece = name.substr(from, i - from);
        }
        // Stays set only while nothing but dots has come, so "..a.b" becomes "__a.b".
        leading = leading && c == '.';
        // A character is added whole or not at all: with 63 bytes taken, one of two bytes ends the
        // name at 63.
        if (safe.size() + piece.size() > SAFE_NAME_BYTES)
            break;
        safe += piece;
    }
    return safe.empty() ? "_" : safe;
}

std::string Replay_file_name(const std::tm &when, const std::string &red, const std::string &green)
{
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0. The remainders keep the fields to the widths
    // that Replay_name_ours expects.
    snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", (when.tm_year + 1900) % 10000,
             (when.tm_mon + 1) % 100, when.tm_mday % 100, when.tm_hour % 100, when.tm_min % 100,
             when.tm_sec % 100);
    return std::string(stamp) + "_" + Replay_safe_name(red) + "-vs-" + Replay_safe_name(green) + ".vrp";
}

bool Replay_name_ours(const std::string &name)
{
    const char *pattern = "dddd-dd-dd_dd-dd-dd_";
    const size_t n = strlen(pattern);
    // The least length, 24, keeps the stamp and the ending from overlapping, and lets ours()
    // compare the first 19 characters of any name that passes.
    if (name.size() < n + 4 || name.compare(name.size() - 4, 4, ".vrp") != 0)
        return false;
    for (size_t i = 0; i < n; i++)
        if (pattern[i] == 'd' ? !isdigit(uint8_t(name[i])) : name[i] != pattern[i])
            return false;
    return true;
}

int Replay_create(const std::string &folder, const std::string &name, std::string &path, std::string &error)
{
    if (folder.empty()) {
        error = "no place for replays (neither XDG_DATA_HOME nor HOME is set)";
        return -1;
    }
    if (!make_folders(folder)) {
        error = folder + ": " + strerror(errno);
        return -1;
    }
    // Takes the last four characters to be ".vrp"; the size test keeps the subtraction from
    // wrapping round.
    const std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    for (int n = 1; n < 100; n++) {
        path = folder + "/" + (n == 1 ? name : stem + "-" + std::to_string(n) + ".vrp");
        // O_EXCL makes the test and the creation one step, so two programs cannot get the same
        // file. A link in the way counts as a taken name, even one that leads nowhere.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        // Only a taken name is worth another number; a full disk or a missing permission would
        // fail for each of them.
        if (errno != EEXIST)
            break;
    }
    error = path + ": " + strerror(errno);
    return -1;
}

int Replay_prune(const std::string &folder, int keep)
{
    if (keep <= 0)
        return 0;
    const int dir = open_folder(folder);
    if (dir < 0)
        return 0;
    const std::vector<std::string> names = ours(dir);
    int removed = 0;
    // With 12 files and keep 10 this removes entries 0 and 1, the oldest. Adding keep to i, rather
    // than taking it from the size, avoids wrapping round when there are fewer files than keep.
    for (size_t i = 0; i + size_t(keep) < names.size(); i++)
        removed += unlinkat(dir, names[i].c_str(), 0) == 0;
    close(dir);
    return removed;
}

std::string Replay_newest(const std::string &folder)
{
    const int dir = open_folder(folder);
    if (dir < 0)
        return "";
    const std::vector<std::string> names = ours(dir);
    close(dir);
    // ours() puts the oldest first, so the last is the newest.
    return names.empty() ? "" : folder + "/" + names.back();
}
