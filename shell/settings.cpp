// settings.cpp -- the settings table, the command line and the settings file.
#include "shell/settings.h"

#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A key: the library's name or the X11 one (sys/keynames.h).
bool key_name(const char *value) { return Sys_Key_code(value) != 0; }

// One side's settings: its keys, the game's own unless chosen, its pad and rumble.
void add_side(std::vector<Entry> &t, int side, const char *pad)
{
    for (int c = 0; c < CONTROL_COUNT; c++)
        t.push_back({side_names[side], control_names[c], Sys_Key_name(default_keys[side][c]), nullptr, key_name, "",
                     FROM_DEFAULT});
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
        add_side(t, 0, "1");
        add_side(t, 1, "2");
        t.push_back({"bot", "skill", "designed", "designed|easy|normal|hard", nullptr, "", FROM_DEFAULT});
    }
    return t;
}

bool same(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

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

// How many letters to change, add or drop to make one name the other.
size_t distance(const std::string &a, const std::string &b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            const size_t above = row[j];
            const bool same_letter = tolower(a[i - 1]) == tolower(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same_letter ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A section the game does not have: a later version's, or a slip of the
// keyboard when it is a letter or two from one the game has.
void unknown_section(const std::string &name)
{
    for (const Entry &e : table())
        if (distance(name, e.section) <= 2) {
            fprintf(stderr, "vennaroikka: %s: [%s]: no such section (did you mean [%s]?), ignored\n",
                    settings_file, name.c_str(), e.section);
            return;
        }
    fprintf(stderr, "vennaroikka: %s: [%s]: a section this version does not have, ignored\n", settings_file,
            name.c_str());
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
    fprintf(out,
            "Usage: vennaroikka [OPTION]...\n"
            "A duel of two ships on one keyboard.\n"
            "\n"
            "  --window            play in a window\n"
            "  --fullscreen        play on the whole screen\n"
            "  --scale auto|fit|1|2|3|4\n"
            "                      how much the picture is enlarged\n"
            "  --bot designed|easy|normal|hard\n"
            "                      the bot: the designed walker, or one that fights back\n"
            "  --config FILE       read the settings from FILE\n"
            "  --setup-keys        choose both players' keys and try them\n"
            "  --help              show this help and exit\n"
            "  --version           show the version and exit\n"
            "\n"
            "Settings: $XDG_CONFIG_HOME/vennaroikka/settings.cfg (or ~/.config/...).\n");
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

// A settings file is text: no NUL bytes and no other control bytes but tabs
// and line ends.
bool looks_like_text(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    int c;
    bool text = true;
    while ((c = getc(f)) != EOF)
        if (c < 32 && c != '\t' && c != '\n' && c != '\r') {
            text = false;
            break;
        }
    fclose(f);
    return text;
}

void warn(const char *section, const char *key, const char *value, const char *what)
{
    fprintf(stderr, "vennaroikka: %s: [%s] %s = %s: %s\n", settings_file, section, key, value, what);
}

void read_section(const char *section)
{
    const char **keys = nullptr;
    const int n = list_config_entries(section, &keys);
    for (int i = 0; i < n; i++) {
        const std::string value = trimmed(get_config_string(section, keys[i], ""));
        Entry *e = find(section, keys[i]);
        if (!e) {
            warn(section, keys[i], value.c_str(), "no such setting, ignored");
            continue;
        }
        if (e->origin == FROM_COMMAND_LINE)
            continue;
        if (!allowed(*e, value.c_str())) {
            const std::string why = std::string("not one of ") + (e->allowed ? e->allowed : "the names it takes") +
                                    ", using " + (e->fallback[0] ? e->fallback : "the default");
            warn(section, keys[i], value.c_str(), why.c_str());
            continue;
        }
        e->value = value;
        e->origin = FROM_FILE;
    }
    free_config_entries(&keys);
}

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
        } else if (a == "--setup-keys") {
            setup_keys_wanted = true;
        } else if (a == "--config") {
            const char *v = next();
            if (!v || !*v)
                return bad_option("option '--config' needs a file");
            snprintf(settings_file, sizeof settings_file, "%s", v);
        } else {
            return bad_option(("unknown option '" + a + "'").c_str());
        }
    }
    return -1;
}

void Settings_read()
{
    if (!settings_file[0])
        default_path();
    struct stat st;
    if (!settings_file[0] || stat(settings_file, &st) != 0)
        return; // no file: the defaults
    if (!S_ISREG(st.st_mode) || access(settings_file, R_OK) != 0 || !looks_like_text(settings_file)) {
        fprintf(stderr, "vennaroikka: %s: cannot be read as a settings file, using the defaults\n", settings_file);
        return;
    }
    // The library keeps one config of its own (allegro.cfg): ours is read
    // beside it and put away again.
    push_config_state();
    set_config_file(settings_file);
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
        fprintf(stderr, "vennaroikka: %s: %s: a setting outside any section, ignored\n", settings_file, loose[i]);
    free_config_entries(&loose);
    pop_config_state();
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
}
