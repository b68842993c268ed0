// init.cpp -- start-up: the library, the screen, sound, every file the game
// reads, the palette and the off-screen bitmaps.
#include "shell/resources.h"

#include "arena/tiles.h"
#include "match/controls.h"
#include "shell/control_settings.h"
#include "sys/display.h"
#include "sys/filecheck.h"
#include "sys/library.h"
#include "sys/pace.h"
#include "sys/pads.h"
#include "sys/renderer.h"
#include "sys/sound.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sys/bmp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// The messages of Say_failure joined in order, cut at 1023 characters.
char failure_text[1024] = "";

// Prints the message and also appends it to failure_text, so several calls build one text. The
// argument list is started a second time because vprintf uses it up. The text stays terminated, so
// at least one byte of room is left for vsnprintf, and a message that does not fit is cut.
void Say_failure(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    const size_t used = strlen(failure_text);
    va_start(args, format);
    vsnprintf(failure_text + used, sizeof failure_text - used, format, args);
    va_end(args);
}

// The rule OwnShip.bmp broke, for its message.
static char own_rule[160];

// In the game palette; without pictures.dat the game stops anyway.
static BITMAP *load_own(const char *name)
{
    // data must have been loaded, or have failed to load, before this is called; on failure the
    // library's default palette stands in, so that the picture can still be checked.
    const RGB *game = data ? static_cast<const RGB *>(data[PIC_PALETTE].dat) : default_palette;
    return Sys_Bmp_load(name, game, own_rule, sizeof own_rule);
}

// Tries every file before it tests any, then reports only the first one missing in the order of
// the table. Returns 0 when all are there, 1 otherwise. The names are relative, so the working
// folder must already be the game's. The four maps are left open on success.
int Load_everything()
{
    sound01 = Sys_Datafile_load("sound01.dat", SOUND01_LAYOUT);
    sound02 = Sys_Datafile_load("sound02.dat", SOUND02_LAYOUT);
    data = Sys_Datafile_load("pictures.dat", PICTURES_LAYOUT);
    ship = Sys_Datafile_load("ship.dat", SHIP_LAYOUT);
    textures = Sys_Datafile_load("Textures.dat", TEXTURES_LAYOUT);
    missiles = Sys_Datafile_load("Missiles.dat", MISSILES_LAYOUT);
    Own = load_own("OwnShip.bmp"); // its colours go into the palette of pictures.dat
    map00 = fopen("Cave.map", "r");
    map01 = fopen("Empty.map", "r");
    map02 = fopen("Nice.map", "r");
    map03 = fopen("Metal.map", "r");

    struct {
        const void *loaded;
        const char *message;
    } const tests[] = {
        {Own, "Error reading OwnShip.bmp\nRead OwnShip.txt\n"},
        {sound01, "Error reading sound01.dat\n"},
        {sound02, "Error reading sound02.dat\n"},
        {data, "Error reading pictures.dat\n"},
        {ship, "Error reading ship.dat\n"},
        {textures, "Error reading Textures.dat\n"},
        {missiles, "Error reading Missiles.dat\n"},
        {map00, "Error reading Cave.map\n"},
        {map01, "Error reading Empty.map\n"},
        {map02, "Error reading Nice.map\n"},
        {map03, "Error reading Metal.map\n"},
    };
    for (const auto &t : tests) {
        if (!t.loaded) {
            allegro_exit();
            Say_failure("%s", t.message);
            // Tells the entry by its address, so OwnShip.bmp has to stay first in the table.
            if (&t == tests && own_rule[0]) // OwnShip.bmp: the rule its picture broke
                Say_failure("%s\n", own_rule);
            return 1;
        }
    }
    return 0;
}

// The screen the settings ask for; with none, the whole desktop.
static int open_screen()
{
    const char *mode = Setting("display", "mode");
    const char *scale = Setting("display", "scale");
    const char *present = Setting("display", "present");
    // Case does not matter in these three settings. An unknown mode or present falls back to auto;
    // a scale that is neither word is read as a number, and text without one gives 0.
    const int m = !strcasecmp(mode, "window")       ? SYS_MODE_WINDOW
                  : !strcasecmp(mode, "fullscreen") ? SYS_MODE_FULLSCREEN
                                                    : SYS_MODE_AUTO;
    const int n = !strcasecmp(scale, "auto")  ? SYS_SCALE_AUTO
                  : !strcasecmp(scale, "fit") ? SYS_SCALE_FIT
                                              : atoi(scale);
    const int p = !strcasecmp(present, "surface")    ? SYS_PRESENT_SURFACE
                  : !strcasecmp(present, "renderer") ? SYS_PRESENT_RENDERER
                                                     : SYS_PRESENT_AUTO;
    // The default scale turns into auto only when full screen was asked for by name; with an
    // automatic mode it is passed on as it is.
    return Sys_Display_open(m, n == SYS_SCALE_DEFAULT && m == SYS_MODE_FULLSCREEN ? SYS_SCALE_AUTO : n, p);
}

// A name or value from outside, on one line of the console: control
// characters shown as '?', cut to a readable length.
static std::string printable(const char *s)
{
    std::string out;
    // The cast matters where char is signed: without it bytes above 127 would count as below 32,
    // and accented letters would turn into '?'.
    for (; *s && out.size() < 200; s++)
        out += static_cast<unsigned char>(*s) < 32 || *s == 127 ? '?' : *s;
    // The dots are added only if something was left over: a text of exactly 200 characters ends
    // without them.
    return *s ? out + "..." : out;
}

// One file is enough, so a folder with an incomplete set is still chosen and Load_everything then
// names what is missing. The list has to match the files opened there.
static bool holds_game_files(const std::string &folder)
{
    static const char *const names[] = {"OwnShip.bmp", "sound01.dat",  "sound02.dat",  "pictures.dat",
                                        "ship.dat",    "Textures.dat", "Missiles.dat", "Cave.map",
                                        "Empty.map",   "Nice.map",     "Metal.map"};
    struct stat st;
    for (const char *name : names)
        if (stat((folder + "/" + name).c_str(), &st) == 0)
            return true;
    return false;
}

// "/usr/lib" gives "/usr"; "/usr", "/" and a name without a slash all give "/", so repeated calls
// stop at the root.
static std::string parent(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Tries the working folder, then those around the program, and returns the first that holds game
// files. An empty result means either the working folder or none at all; looked_in tells them
// apart, as it is written only when none was found. The caller must therefore pass it in empty.
std::string Game_folder(const std::string &exe, std::string *looked_in)
{
    char here[4096];
    std::vector<std::string> folders = {getcwd(here, sizeof here) ? here : "."};
    // Without an absolute program path there is nothing to search from but the working folder. For
    // /usr/lib/vennaroikka/vennaroikka the last folder added is /usr/share/games/vennaroikka.
    if (!exe.empty() && exe[0] == '/') {
        const std::string beside = parent(exe);
        folders.push_back(beside);
        folders.push_back(beside + "/data");
        // Installed, the program is <prefix>/lib/vennaroikka/vennaroikka.
        folders.push_back(parent(parent(beside)) + "/share/games/vennaroikka");
    }
    std::string list;
    for (size_t i = 0; i < folders.size(); i++) {
        if (holds_game_files(folders[i]))
            return i == 0 ? "" : folders[i];
        // A program started from its own folder would otherwise have that folder listed twice in
        // the message.
        bool again = false;
        for (size_t j = 0; j < i; j++)
            again = again || folders[j] == folders[i];
        if (!again)
            list += (list.empty() ? "" : ", ") + printable(folders[i].c_str());
    }
    if (looked_in)
        *looked_in = list;
    return "";
}

// The game's files are looked for where it is started first; a player
// who runs the program from elsewhere plays from the folder that has them.
// Returns false when none has them, with the folders looked in.
static bool find_game_files(std::string *looked_in)
{
    char exe[4096];
    // readlink does not terminate what it writes, so the string below is built from the length n.
    // A failure gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string looked;
    const std::string folder = Game_folder(n > 0 ? std::string(exe, size_t(n)) : "", &looked);
    if (!folder.empty()) {
        // A settings file named from here is still the same file there.
        char here[4096];
        // Has to come before chdir, after which a relative name would point into the game's
        // folder. A joined path too long for settings_file is not stored, rather than cut.
        if (settings_file[0] && settings_file[0] != '/' && getcwd(here, sizeof here)) {
            const std::string whole = std::string(here) + "/" + settings_file;
            if (whole.size() < sizeof settings_file)
                snprintf(settings_file, sizeof settings_file, "%s", whole.c_str());
        }
        if (chdir(folder.c_str()) == 0)
            return true;
    }
    *looked_in = looked;
    return looked.empty(); // empty: the files are here
}

int Init()
{
    std::string looked_in;
    // False does not stop the start-up here; the folders are named only if loading fails further
    // down.
    const bool files_found = find_game_files(&looked_in);
    if (Sys_Library_start() != 0) {
        Say_failure("Error initialising Allegro\n");
        if (allegro_error[0])
            Say_failure("%s\n", allegro_error);
        return 1;
    }
    if (Sys_Display_start() != 0) {
        Say_failure("Error initialising Allegro\n");
        const char *display = getenv("DISPLAY");
        Say_failure("No X display could be opened (%s)\n",
                    display ? ("DISPLAY=" + printable(display)).c_str() : "DISPLAY is not set");
        return 1;
    }
    // Comes before the screen is opened, since open_screen takes its mode, scale and presentation
    // from the settings.
    Settings_read();
    Controls_from_settings();
    Sys_Pads_start();
    if (open_screen() != 0) {
        char why[ALLEGRO_ERROR_SIZE];
        // Copied before allegro_exit, so that the reason does not depend on what shutting down
        // leaves in allegro_error.
        snprintf(why, sizeof why, "%s", allegro_error);
        allegro_exit();
        Say_failure("Error setting graphics mode\n%s\n", why);
        return 1;
    }
    if (Sys_Sound_open() != 0) {
        Say_failure("Error initialising sound system\n%s\n", allegro_error);
        return 1;
    }

    if (Load_everything() != 0) {
        if (!files_found)
            Say_failure("The game's files are in none of these folders: %s\n", looked_in.c_str());
        return 1;
    }

    // data cannot be null here, because Load_everything has returned 0.
    set_palette(static_cast<RGB *>(data[PIC_PALETTE].dat));
    buf = create_bitmap(buf_x, buf_y);
    The_map = create_bitmap(buf_x, buf_y);
    matsi = create_bitmap(buf_x, buf_y);
    Cloaking = create_bitmap(24, 24);
    if (!buf || !The_map || !matsi || !Cloaking) {
        allegro_exit();
        Say_failure("Error creating bitmaps\n");
        return 1;
    }
    // create_bitmap leaves the pixels undefined, so these two are blanked before use.
    clear_to_color(The_map, 0);
    clear_to_color(Cloaking, 0);
    MapStruct();
    Sys_Pace_start();
    return 0;
}
