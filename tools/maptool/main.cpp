// main.cpp -- vennaroikka-map: reads a player's arena with the game's own map
// reader, draws it with the game's own renderer, and tells what would make
// it play badly. Exit status 0 for a good map, 1 with its faults, 2 when a
// file cannot be read or the picture cannot be written.
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "match/state.h"
#include "sys/filecheck.h"
#include "base/resources.h"
#include "tools/maptool/layout.h"
#include "tools/maptool/picture.h"
#include "tools/maptool/reasons.h"
#include "tools/maptool/starts.h"

namespace {

std::string out_path, textures_path;

int usage()
{
    fprintf(stderr, "usage: vennaroikka-map FILE [-o OUT.png] [--textures Textures.dat]\n");
    return 2;
}

bool read_arguments(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if ((a == "-o" || a == "--textures") && i + 1 < argc)
            (a == "-o" ? out_path : textures_path) = argv[++i];
        else if (a.empty() || a[0] == '-' || !map_path.empty())
            return false;
        else
            map_path = a;
    }
    return !map_path.empty();
}

std::string folder_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

bool exists(const std::string &path)
{
    return access(path.c_str(), R_OK) == 0;
}

// Beside the map; then where an installed copy of the game keeps its files;
// then the data folder of the build this tool came from.
std::string find_textures()
{
    if (!textures_path.empty())
        return textures_path;
    std::string beside = folder_of(map_path) + "/Textures.dat";
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string installed;
    if (n > 0) {
        self[n] = 0;
        installed = folder_of(self) + "/../share/games/vennaroikka/Textures.dat";
    }
    std::string built = std::string(VENNAROIKKA_DATA_DIR) + "/Textures.dat";
    for (const std::string &p : {beside, installed, built})
        if (!p.empty() && exists(p))
            return p;
    return beside;
}

// The walls as a match would have them: the reader, then the renderer.
void load_arena()
{
    The_map = create_bitmap(buf_x, buf_y);
    clear_to_color(The_map, 0);
    MapStruct();
    MAP = fopen(map_path.c_str(), "r");
    LoadMap();
    MapProgram();
}

} // namespace

int main(int argc, char **argv)
{
    if (!read_arguments(argc, argv))
        return usage();
    if (!Read_map_text()) {
        fprintf(stderr, "vennaroikka-map: cannot read %s: %s\n", map_path.c_str(), strerror(errno));
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    std::string tex = find_textures();
    // The library trusts whatever a datafile says of itself: the game's own
    // look over the file comes first.
    if (!(textures = Sys_Datafile_load(tex.c_str(), TEXTURES_LAYOUT))) {
        fprintf(stderr, "vennaroikka-map: cannot read the wall pictures %s (give them with --textures)\n",
                tex.c_str());
        return 2;
    }
    load_arena();
    Check_layout();
    Check_starts();
    if (!out_path.empty() && !Write_picture(out_path, folder_of(tex))) {
        fprintf(stderr, "vennaroikka-map: cannot write %s\n", out_path.c_str());
        return 2;
    }
    Print_reasons();
    return Reason_count() == 0 ? 0 : 1;
}
END_OF_MAIN()
