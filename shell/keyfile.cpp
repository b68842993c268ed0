// keyfile.cpp -- the players' keys written into the settings file, line by
// line, so that comments and every other setting stay.
#include "shell/keyfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "shell/settings.h"
#include "sys/keynames.h"

namespace {

std::string trim(const std::string &s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    const size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The side a section header names: 0 red, 1 green, -1 another section.
int side_of(const std::string &header)
{
    const std::string name = trim(header.substr(1, header.find(']') - 1));
    for (int side = 0; side < 2; side++)
        if (strcasecmp(name.c_str(), side_names[side]) == 0)
            return side;
    return -1;
}

int control_of(const std::string &line)
{
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
        return -1;
    const std::string name = trim(line.substr(0, eq));
    for (int c = 0; c < CONTROL_COUNT; c++)
        if (strcasecmp(name.c_str(), control_names[c]) == 0)
            return c;
    return -1;
}

std::string entry(int side, int control, const int keys[2][CONTROL_COUNT], const std::string &end)
{
    return std::string(control_names[control]) + " = " + Sys_Key_name(keys[side][control]) + end;
}

const char byte_order_mark[] = "\xEF\xBB\xBF";

std::string folder_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
}

// What a settings file must not be, in words.
const char *kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// The file the keys go into: path, or what its symbolic links lead to, so
// that a link stays a link and its target gets the keys. False, with the
// reason, when that is anything but a regular file or nothing yet. `mode`
// is the file's own permissions, or 0644 for a new one.
bool target_of(const char *path, std::string &target, mode_t &mode, std::string &why)
{
    target = path;
    for (int links = 0;; links++) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                why = strerror(errno);
                return false;
            }
            mode = 0644;
            return true;
        }
        if (S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            why = std::string(kind_of(st.st_mode)) + ", not a settings file: nothing was written";
            return false;
        }
        if (links == 40) {
            why = strerror(ELOOP);
            return false;
        }
        std::vector<char> to(size_t(st.st_size > 0 ? st.st_size : 4095) + 1);
        const ssize_t n = readlink(target.c_str(), to.data(), to.size());
        if (n <= 0 || size_t(n) >= to.size()) {
            why = n < 0 ? strerror(errno) : "a link that changes as it is read";
            return false;
        }
        const std::string link(to.data(), size_t(n));
        target = link[0] == '/' ? link : (folder_of(target) + "/").append(link);
    }
}

// The file's lines, each with its line end. Opened without waiting and
// checked again once open: only a regular file is read, and no more of it
// than a settings file may hold.
bool read_lines(const std::string &path, std::vector<std::string> &lines, std::string &why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        why = strerror(errno);
        return false;
    }
    struct stat st;
    std::string refused;
    if (fstat(fd, &st) != 0)
        refused = strerror(errno);
    else if (!S_ISREG(st.st_mode))
        refused = std::string(kind_of(st.st_mode)) + ", not a settings file: nothing was written";
    else if (st.st_size > off_t(SETTINGS_MOST_BYTES))
        refused = "larger than 64 KB, not a settings file: nothing was written";
    if (!refused.empty()) {
        close(fd);
        why = refused;
        return false;
    }
    std::string text;
    const bool bad = !Settings_read_fd(fd, text);
    close(fd);
    if (bad) {
        why = "cannot be read";
        return false;
    }
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return true;
}

// The settings folder, made if it is not there yet (one level, as the
// default path needs).
void make_folder(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        mkdir(path.substr(0, slash).c_str(), 0755);
}

// A save ended by a kill leaves its temporary file, the settings file's name
// and six letters or digits: the next save takes it away. Six small letters
// alone are more likely a word ("settings.cfg.backup") than chance: kept.
void remove_left_overs(const std::string &path)
{
    const std::string folder = folder_of(path);
    const size_t slash = path.rfind('/');
    const std::string stem = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR *d = opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0)
            continue;
        bool temporary = true, word = true;
        for (size_t i = stem.size(); i < name.size(); i++) {
            temporary = temporary && isalnum(static_cast<unsigned char>(name[i]));
            word = word && islower(static_cast<unsigned char>(name[i]));
        }
        struct stat st;
        const std::string left = (folder + "/").append(name);
        if (temporary && !word && lstat(left.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid())
            unlink(left.c_str());
    }
    closedir(d);
}

bool write_beside(const std::string &path, mode_t mode, const std::string &text, std::string &why)
{
    make_folder(path);
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        why = strerror(errno);
        return false;
    }
    fchmod(fd, mode);
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += size_t(n);
    }
    ok = ok && fsync(fd) == 0;
    if (!ok)
        why = strerror(errno ? errno : EIO);
    if (close(fd) != 0 && ok) {
        ok = false;
        why = strerror(errno);
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = strerror(errno);
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace

bool Save_keys(const char *path, const int keys[2][CONTROL_COUNT], std::string &why)
{
    std::string target;
    mode_t mode;
    std::vector<std::string> lines;
    if (!target_of(path, target, mode, why) || !read_lines(target, lines, why))
        return false;
    bool written[2][CONTROL_COUNT] = {};
    int section_end[2] = {-1, -1}; // the line after which a missing key goes
    int side = -1;
    bool seen[2] = {};
    bool first = false; // in the first section of that side, where missing keys go
    std::string end = "\n";
    for (size_t i = 0; i < lines.size(); i++) {
        std::string &l = lines[i];
        if (l.size() >= 2 && l[l.size() - 2] == '\r')
            end = "\r\n";
        // A byte-order mark stays where it is, but the line is read past it.
        const std::string t = trim(i == 0 && l.compare(0, 3, byte_order_mark) == 0 ? l.substr(3) : l);
        if (!t.empty() && t[0] == '[') {
            side = side_of(t);
            first = side >= 0 && !seen[side];
            if (first) {
                seen[side] = true;
                section_end[side] = int(i);
            }
            continue;
        }
        if (side < 0 || t.empty() || t[0] == '#')
            continue;
        if (first)
            section_end[side] = int(i);
        const int c = control_of(l);
        if (c < 0)
            continue;
        const std::string own_end = l.size() >= 2 && l[l.size() - 2] == '\r' ? "\r\n" : "\n";
        l = entry(side, c, keys, own_end);
        written[side][c] = true;
    }
    // Lines for the keys the file did not have, at the end of their section,
    // and sections it did not have at the end of the file.
    std::string out;
    auto missing = [&](int s) {
        std::string add;
        for (int c = 0; c < CONTROL_COUNT; c++)
            if (!written[s][c])
                add += entry(s, c, keys, end);
        return add;
    };
    if (!lines.empty() && lines.back().back() != '\n')
        lines.back() += end;
    for (size_t i = 0; i < lines.size(); i++) {
        out += lines[i];
        for (int s = 0; s < 2; s++)
            if (section_end[s] == int(i))
                out += missing(s);
    }
    for (int s = 0; s < 2; s++)
        if (section_end[s] < 0)
            out += (out.empty() ? "" : end) + "[" + side_names[s] + "]" + end + missing(s);
    // Earlier versions wrote beside the link itself.
    remove_left_overs(target);
    if (target != path)
        remove_left_overs(path);
    return write_beside(target, mode, out, why);
}
