// settings.cpp -- the settings table, the command line and the settings file.
#include "shell/settings.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "match/controls.h"
#include "shell/resources.h"
#include "sys/keynames.h"

char settings_file[4096] = "";
bool setup_keys_wanted = false;
std::string replay_wanted;
bool replay_verify = false, replay_force = false;
std::string video_wanted;
int video_scale = 1;
int online_role = ONLINE_NONE;
char join_address[256];

namespace {

// Where a value in force came from.
enum Origin { FROM_DEFAULT, FROM_FILE, FROM_COMMAND_LINE };

// One setting. `allowed` lists the accepted values, '|' between them, in any
// case; null when `check` judges them instead.
struct Entry {
    const char *section;
    const char *key;
    const char *fallback;
    const char *allowed;
    bool (*check)(const char *value);
    std::string value;
    Origin origin;
};

// A UDP port, 1 to 65535.
bool port_number(const char *value)
{
    char *end = nullptr;
    const long p = strtol(value, &end, 10);
    return *value >= '0' && *value <= '9' && !*end && p >= 1 && p <= 65535;
}

// A key: the library's name or the X11 one (sys/keynames.h).
bool key_name(const char *value)
{
    return Sys_Key_code(value) != 0;
}

// How many replays are kept: a count, 0 for all.
bool replay_count(const char *value)
{
    const size_t n = strlen(value);
    return n >= 1 && n <= 6 && strspn(value, "0123456789") == n;
}

// One side's settings: its keys, the game's own unless chosen, its pad and rumble.
void add_side(std::vector<Entry> &t, int side, const char *pad)
{
    for (int c = 0; c < CONTROL_COUNT; c++)
        t.push_back({side_names[side], control_names[c], Sys_Key_name(default_keys[side][c]), nullptr,
                     key_name, "", FROM_DEFAULT});
    t.push_back({side_names[side], "pad", pad, "0|1|2|3|4", nullptr, "", FROM_DEFAULT});
    t.push_back({side_names[side], "rumble", "on", "on|off", nullptr, "", FROM_DEFAULT});
}

std::vector<Entry> &table()
{
    static std::vector<Entry> t;
    if (t.empty()) {
        t.push_back({"display", "mode", "auto", "auto|window|fullscreen", nullptr, "", FROM_DEFAULT});
        // Empty: auto in full screen, 1 otherwise.
        t.push_back({"display", "scale", "", "auto|fit|1|2|3|4", nullptr, "", FROM_DEFAULT});
        t.push_back({"display", "present", "auto", "auto|surface|renderer", nullptr, "", FROM_DEFAULT});
        add_side(t, 0, "1");
        add_side(t, 1, "2");
        t.push_back({"bot", "skill", "designed", "designed|easy|normal|hard", nullptr, "", FROM_DEFAULT});
        t.push_back({"replays", "record", "on", "on|off", nullptr, "", FROM_DEFAULT});
        t.push_back({"replays", "keep", "200", nullptr, replay_count, "", FROM_DEFAULT});
        t.push_back({"online", "port", "45000", nullptr, port_number, "", FROM_DEFAULT});
        t.push_back({"online", "delay", "0", "0|1|2|3|4|5", nullptr, "", FROM_DEFAULT});
        t.push_back({"online", "upnp", "on", "on|off", nullptr, "", FROM_DEFAULT});
    }
    return t;
}

bool same(const char *a, const char *b)
{
    return strcasecmp(a, b) == 0;
}

Entry *find(const char *section, const char *name)
{
    for (Entry &e : table())
        if (same(e.section, section) && same(e.key, name))
            return &e;
    return nullptr;
}

bool known_section(const char *section)
{
    for (const Entry &e : table())
        if (same(e.section, section))
            return true;
    return false;
}

bool allowed(const Entry &e, const char *value)
{
    if (e.check)
        return e.check(value);
    if (!e.allowed)
        return true;
    const char *p = e.allowed;
    const size_t n = strlen(value);
    while (*p) {
        const char *bar = strchr(p, '|');
        const size_t len = bar ? size_t(bar - p) : strlen(p);
        if (len == n && strncasecmp(p, value, n) == 0)
            return true;
        p += len + (bar ? 1 : 0);
    }
    return false;
}

// The value as written, less the blanks around it and a "# comment" after
// it (the library's reader keeps those in the value).
std::string trimmed(const char *s)
{
    std::string v(s ? s : "");
    const size_t hash = v.find('#');
    if (hash != std::string::npos)
        v.erase(hash);
    const size_t a = v.find_first_not_of(" \t\r");
    const size_t b = v.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
}

// How many letters to change, add, drop or swap with the next to make one
// name the other.
size_t distance(const std::string &a, const std::string &b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    auto same_letter = [&](size_t i, size_t j) { return tolower(a[i]) == tolower(b[j]); };
    for (size_t i = 0; i <= a.size(); i++)
        for (size_t j = 0; j <= b.size(); j++) {
            if (!i || !j) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same_letter(i - 1, j - 1) ? 0 : 1)});
            if (i > 1 && j > 1 && same_letter(i - 1, j - 2) && same_letter(i - 2, j - 1))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

size_t common_start(const std::string &a, const std::string &b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && tolower(a[n]) == tolower(b[n]))
        n++;
    return n;
}

// The section a misspelt name most likely meant: the nearest within two
// letters (and nearer than the whole name), on a tie the one that begins
// alike the longest, then the first. Null when none is that near.
const char *nearest_section(const std::string &name)
{
    if (name.size() > 64)
        return nullptr;
    const char *best = nullptr;
    size_t best_distance = 3, best_start = 0;
    for (const Entry &e : table()) {
        const size_t d = distance(name, e.section), start = common_start(name, e.section);
        if (d >= strlen(e.section) || d > best_distance || (d == best_distance && start <= best_start))
            continue;
        best = e.section;
        best_distance = d;
        best_start = start;
    }
    return best;
}

// The warnings of one reading: the first ones in full, then only counted.
constexpr int MOST_WARNINGS = 20;
int warnings = 0;

void warn_line(const char *format, ...)
{
    if (++warnings > MOST_WARNINGS)
        return;
    va_list args;
    va_start(args, format);
    fprintf(stderr, "vennaroikka: %s: ", settings_file);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

// A name or value from the file as echoed: a long one is cut after a
// readable start (at a character's first byte), with its whole length.
constexpr size_t SHOWN_BYTES = 40;
std::string shown(const std::string &s)
{
    if (s.size() <= SHOWN_BYTES)
        return s;
    size_t cut = SHOWN_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        cut--;
    return s.substr(0, cut) + "... (" + std::to_string(s.size()) + " bytes)";
}

// A section the game does not have: a later version's, or a slip of the
// keyboard when it is a letter or two from one the game has.
void unknown_section(const std::string &name)
{
    if (warnings >= MOST_WARNINGS) {
        warnings++;
        return;
    }
    if (const char *meant = nearest_section(name))
        warn_line("[%s]: no such section (did you mean [%s]?), ignored", shown(name).c_str(), meant);
    else
        warn_line("[%s]: a section this version does not have, ignored", shown(name).c_str());
}

void default_path()
{
    const char *xdg = getenv("XDG_CONFIG_HOME");
    const char *home = getenv("HOME");
    if (xdg && *xdg)
        snprintf(settings_file, sizeof settings_file, "%s/vennaroikka/settings.cfg", xdg);
    else if (home && *home)
        snprintf(settings_file, sizeof settings_file, "%s/.config/vennaroikka/settings.cfg", home);
    else
        settings_file[0] = 0;
}

void usage(FILE *out)
{
    fprintf(out, "Usage: vennaroikka [OPTION]...\n"
                 "A duel of two ships on one keyboard.\n"
                 "\n"
                 "  --window            play in a window\n"
                 "  --fullscreen        play on the whole screen\n"
                 "  --scale auto|fit|1|2|3|4\n"
                 "                      how much the picture is enlarged\n"
                 "  --bot designed|easy|normal|hard\n"
                 "                      the bot: the designed walker, or one that fights back\n"
                 "  --config FILE       read the settings from FILE\n"
                 "  --replay FILE|last  watch a replay (Enter: play on from there)\n"
                 "  --verify            with --replay: check it without a window and exit\n"
                 "  --force             with --replay: play one made with other data files\n"
                 "  --export-video OUT  with --replay: make it into a video (.mp4, .webm or .gif)\n"
                 "  --video-scale N     each pixel of the video N x N (1 to 4, 1 unless given)\n"
                 "  --setup-keys        choose both players' keys and try them\n"
                 "  --host [PORT]       host an online game (port 45000 unless set)\n"
                 "  --join [ADDRESS[:PORT]]\n"
                 "                      join an online game; alone, one on this network\n"
                 "  --help              show this help and exit\n"
                 "  --version           show the version and exit\n"
                 "\n"
                 "Settings: $XDG_CONFIG_HOME/vennaroikka/settings.cfg (or ~/.config/...).\n"
                 "Replays: $XDG_DATA_HOME/vennaroikka/replays (or ~/.local/share/...).\n");
}

int bad_option(const char *what)
{
    fprintf(stderr, "vennaroikka: %s (try 'vennaroikka --help')\n", what);
    return 2;
}

bool set_from_command_line(const char *section, const char *key, const char *value)
{
    Entry *e = find(section, key);
    if (!e || !allowed(*e, value))
        return false;
    e->value = value;
    e->origin = FROM_COMMAND_LINE;
    return true;
}

// Where the byte at `at` of valid UTF-8 (RFC 3629) ends: at + 1 to at + 4;
// at itself when the sequence there is not valid: a stray continuation
// byte, a sequence cut short, longer than four bytes or longer than it needs
// to be, a surrogate, or past U+10FFFF.
size_t utf8_end(const std::string &s, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(s[at]);
    if (c < 0x80)
        return at + 1;
    // The second byte's range: narrower after E0 (overlong), ED (surrogates),
    // F0 (overlong) and F4 (past U+10FFFF).
    unsigned char low = 0x80, high = 0xBF;
    size_t length;
    if (c >= 0xC2 && c <= 0xDF)
        length = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4)
        length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    else
        return at;
    if (at + length > s.size())
        return at;
    for (size_t i = 1; i < length; i++) {
        const unsigned char next = static_cast<unsigned char>(s[at + i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return at;
    }
    return at + length;
}

const char byte_order_mark[] = "\xEF\xBB\xBF";

// What keeps a text from being handed to the library's config reader, which
// loops for ever on some sequences that are not UTF-8 and takes bytes it
// cannot show; empty when nothing does. A settings file is UTF-8 text: no
// NUL bytes and no other control bytes but tabs and line ends.
std::string refusal(const std::string &text)
{
    if (text.size() > SETTINGS_MOST_BYTES)
        return "larger than 64 KB";
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127)
            return "a control byte at byte " + std::to_string(at + 1);
        const size_t end = utf8_end(text, at);
        if (end == at)
            return "not UTF-8 text at byte " + std::to_string(at + 1);
        at = end;
    }
    return "";
}

// The text as the library is given it: without a byte-order mark, and each
// line without the blanks at its end (the library takes time with the
// square of their number to drop them).
std::string for_the_library(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    size_t at = text.compare(0, 3, byte_order_mark) == 0 ? 3 : 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        size_t last = end;
        while (last > at && (text[last - 1] == ' ' || text[last - 1] == '\t'))
            last--;
        out.append(text, at, last - at);
        out += '\n';
        at = end + 1;
    }
    return out;
}

} // namespace

bool Settings_read_fd(int fd, std::string &text)
{
    char block[8192];
    ssize_t n = 0;
    while (text.size() <= SETTINGS_MOST_BYTES &&
           ((n = read(fd, block, sizeof block)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0)
            text.append(block, size_t(n));
    return n >= 0;
}

namespace {

// Whether the file is there, and then its text.
enum Found { FOUND, MISSING, UNREACHABLE };

// Reads the settings file whole, opening nothing but a regular file, and no
// more of it than a settings file may hold.
Found read_whole(const char *path, std::string &text, std::string &why)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        why = strerror(errno);
        return errno == ENOENT ? MISSING : UNREACHABLE;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
        return UNREACHABLE;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = strerror(errno);
        return UNREACHABLE;
    }
    // It may have been swapped for something else since the look above.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why = "not a regular file";
        return UNREACHABLE;
    }
    const bool read_all = Settings_read_fd(fd, text);
    const int error = errno;
    close(fd);
    if (!read_all) {
        why = strerror(error);
        return UNREACHABLE;
    }
    return FOUND;
}

void warn(const char *section, const char *key, const char *value, const char *what)
{
    warn_line("[%s] %s = %s: %s", section, shown(key).c_str(), shown(value).c_str(), what);
}

void read_section(const char *section)
{
    const char **keys = nullptr;
    const int n = list_config_entries(section, &keys);
    for (int i = 0; i < n; i++) {
        Entry *e = find(section, keys[i]);
        if (!e) {
            // Past the warnings shown, the value is not looked up: each
            // look-up goes through the whole file.
            if (warnings >= MOST_WARNINGS)
                warnings++;
            else
                warn(section, keys[i], trimmed(get_config_string(section, keys[i], "")).c_str(),
                     "no such setting, ignored");
            continue;
        }
        if (e->origin == FROM_COMMAND_LINE)
            continue;
        const std::string value = trimmed(get_config_string(section, keys[i], ""));
        if (!allowed(*e, value.c_str())) {
            const std::string why = std::string("not one of ") +
                                    (e->allowed ? e->allowed : "the names it takes") + ", using " +
                                    (e->fallback[0] ? e->fallback : "the default");
            warn(section, keys[i], value.c_str(), why.c_str());
            continue;
        }
        e->value = value;
        e->origin = FROM_FILE;
    }
    free_config_entries(&keys);
}

// Set when the file was named by --config: then a missing one is warned of.
bool file_given = false;

} // namespace

namespace {
// Options that set one value of the table: --scale N is [display] scale = N.
struct ValueOption {
    const char *option, *section, *key;
};
const ValueOption value_options[] = {{"--scale", "display", "scale"}, {"--bot", "bot", "skill"}};
} // namespace

int Settings_command_line(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        auto next = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help") {
            usage(stdout);
            return 0;
        }
        if (a == "--version") {
            printf("vennaroikka %s\n", versio);
            return 0;
        }
        const ValueOption *valued = nullptr;
        for (const ValueOption &o : value_options)
            valued = a == o.option ? &o : valued;
        if (valued) {
            const char *v = next();
            if (!v)
                return bad_option(("option '" + a + "' needs a value").c_str());
            if (!set_from_command_line(valued->section, valued->key, v))
                return bad_option(("bad value for '" + a + "': '" + std::string(v) + "'").c_str());
        } else if (a == "--window" || a == "--fullscreen") {
            set_from_command_line("display", "mode", a.c_str() + 2);
        } else if (a == "--replay") {
            const char *v = next();
            if (!v || !*v)
                return bad_option("option '--replay' needs a file");
            replay_wanted = v;
        } else if (a == "--verify") {
            replay_verify = true;
        } else if (a == "--force") {
            replay_force = true;
        } else if (a == "--export-video" || a == "--video-scale") {
            const char *v = next();
            if (!v || !*v)
                return bad_option(("option '" + a + "' needs a value").c_str());
            if (a == "--export-video")
                video_wanted = v;
            else if (strlen(v) != 1 || *v < '1' || *v > '4')
                return bad_option(
                    ("bad value for '--video-scale': '" + std::string(v) + "' (1 to 4)").c_str());
            else
                video_scale = *v - '0';
        } else if (a == "--host") {
            online_role = ONLINE_HOST;
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                if (!set_from_command_line("online", "port", argv[i + 1]))
                    return bad_option(("bad port for '--host': '" + std::string(argv[i + 1]) + "'").c_str());
                i++;
            }
        } else if (a == "--join") {
            online_role = ONLINE_JOIN;
            join_address[0] = 0;
            if (i + 1 < argc && argv[i + 1][0] != '-')
                snprintf(join_address, sizeof join_address, "%s", argv[++i]);
        } else if (a == "--setup-keys") {
            setup_keys_wanted = true;
        } else if (a == "--config") {
            const char *v = next();
            if (!v || !*v)
                return bad_option("option '--config' needs a file");
            snprintf(settings_file, sizeof settings_file, "%s", v);
            file_given = true;
        } else {
            return bad_option(("unknown option '" + a + "'").c_str());
        }
    }
    if ((replay_verify || replay_force) && replay_wanted.empty())
        return bad_option("'--verify' and '--force' go with '--replay FILE'");
    if ((!video_wanted.empty() && replay_wanted.empty()) || (video_scale != 1 && video_wanted.empty()))
        return bad_option("'--export-video OUT' goes with '--replay FILE', '--video-scale' with both");
    if (!video_wanted.empty() && replay_verify)
        return bad_option("'--export-video' and '--verify' do not go together");
    return -1;
}

void Settings_read()
{
    if (!settings_file[0]) {
        default_path();
        file_given = false;
    }
    if (!settings_file[0])
        return;
    std::string text, why;
    const Found found = read_whole(settings_file, text, why);
    // No file where it is looked for by default, or one the key setup is
    // about to make: the defaults, without a word.
    if (found == MISSING && (!file_given || setup_keys_wanted))
        return;
    if (found == FOUND)
        why = refusal(text);
    if (!why.empty()) {
        fprintf(stderr, "vennaroikka: %s: cannot be read as a settings file (%s), using the defaults\n",
                settings_file, why.c_str());
        return;
    }
    text = for_the_library(text);
    warnings = 0;
    // The library keeps one config of its own (allegro.cfg): ours is read
    // beside it and put away again.
    push_config_state();
    set_config_data(text.data(), int(text.size()));
    const char **sections = nullptr;
    const int n = list_config_sections(&sections);
    for (int i = 0; i < n; i++) {
        std::string name = sections[i];
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            name = name.substr(1, name.size() - 2);
        if (!known_section(name.c_str())) {
            unknown_section(name);
            continue;
        }
        read_section(name.c_str());
    }
    free_config_entries(&sections);
    const char **loose = nullptr;
    const int m = list_config_entries(nullptr, &loose);
    for (int i = 0; i < m; i++)
        warn_line("%s: a setting outside any section, ignored", shown(loose[i]).c_str());
    free_config_entries(&loose);
    pop_config_state();
    if (warnings > MOST_WARNINGS)
        fprintf(stderr, "vennaroikka: %s: %d more warnings not shown\n", settings_file,
                warnings - MOST_WARNINGS);
}

bool Setting_from_command_line(const char *section, const char *name)
{
    const Entry *e = find(section, name);
    return e && e->origin == FROM_COMMAND_LINE;
}

const char *Setting(const char *section, const char *name)
{
    Entry *e = find(section, name);
    if (!e)
        return nullptr;
    return e->origin == FROM_DEFAULT ? e->fallback : e->value.c_str();
}

void Settings_defaults()
{
    for (Entry &e : table()) {
        e.value.clear();
        e.origin = FROM_DEFAULT;
    }
    settings_file[0] = 0;
    file_given = false;
    setup_keys_wanted = false;
    replay_wanted.clear();
    replay_verify = replay_force = false;
    video_wanted.clear();
    video_scale = 1;
    online_role = ONLINE_NONE;
    join_address[0] = 0;
}
