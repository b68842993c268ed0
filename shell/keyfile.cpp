// keyfile.cpp -- the players' keys written into the settings file, line by
// line, so that comments and every other setting stay.
#include "shell/keyfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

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

bool read_lines(const char *path, std::vector<std::string> &lines, std::string &why)
{
    FILE *f = fopen(path, "rb");
    if (!f) {
        if (errno == ENOENT)
            return true;
        why = strerror(errno);
        return false;
    }
    std::string line;
    int c;
    while ((c = getc(f)) != EOF) {
        line += char(c);
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    const bool bad = ferror(f);
    fclose(f);
    if (bad) {
        why = "cannot be read";
        return false;
    }
    if (!line.empty())
        lines.push_back(line);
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

bool write_beside(const char *path, const std::string &text, std::string &why)
{
    make_folder(path);
    std::string temp = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        why = strerror(errno);
        return false;
    }
    struct stat st;
    fchmod(fd, stat(path, &st) == 0 ? (st.st_mode & 07777) : 0644);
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
    if (ok && rename(temp.c_str(), path) != 0) {
        ok = false;
        why = strerror(errno);
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const size_t slash = std::string(path).rfind('/');
    const std::string folder = slash == std::string::npos ? "." : std::string(path).substr(0, slash ? slash : 1);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace

bool Save_keys(const char *path, const int keys[2][CONTROL_COUNT], std::string &why)
{
    std::vector<std::string> lines;
    if (!read_lines(path, lines, why))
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
        const std::string t = trim(l);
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
    return write_beside(path, out, why);
}
