// fuzz_map.cpp -- any bytes at all as a map file, through the map reader and
// the wall builder: nothing may crash, nothing outside the grids may change,
// and the walls, their pictures and the background must follow the codes.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "base/state.h"
#include "base/resources.h"

namespace {

int corner_x[MAP_ROWS][MAP_COLS], corner_y[MAP_ROWS][MAP_COLS];

// Stand-ins for the other map slots: only ever compared, never read.
int slot_marks[4];
FILE *mark(int i)
{
    return reinterpret_cast<FILE *>(&slot_marks[i]);
}
FILE **slots[4] = {&map00, &map01, &map02, &map03};

// Stand-in walls: 10 x 10 of one colour each, 130 + object.
int wall_colour(int object)
{
    return 130 + object;
}

void start()
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    textures = static_cast<DATAFILE *>(calloc(TEX_COUNT + 1, sizeof(DATAFILE)));
    for (int i = 0; i < TEX_COUNT; i++) {
        BITMAP *b = create_bitmap(TILE, TILE);
        clear_to_color(b, wall_colour(i));
        textures[i].dat = b;
        textures[i].type = DAT_BITMAP;
    }
    textures[TEX_COUNT].type = DAT_END;
    The_map = create_bitmap(800, 600);
    MapStruct();
    memcpy(corner_x, Px, sizeof Px);
    memcpy(corner_y, Py, sizeof Py);
}

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_map: %s\n", what);
        abort();
    }
}

void check_grids()
{
    check(memcmp(corner_x, Px, sizeof Px) == 0 && memcmp(corner_y, Py, sizeof Py) == 0,
          "tile corners changed");
    for (int row = 0; row < MAP_ROWS; row++) {
        for (int col = 0; col < MAP_COLS; col++) {
            int code = kehveli[row][col];
            // A signed byte less "0", or the end-of-text -49.
            check(code >= -128 - '0' && code <= 127 - '0', "tile code out of range");
            bool solid = code >= 1 && code <= 18;
            check(palikka[row][col] == (solid ? 1 : 0), "palikka does not follow kehveli");
            if (solid)
                check(palik[row][col] == Bmp(textures, code - 1), "wrong wall picture");
            if (code == 0)
                check(palik[row][col] == Bmp(textures, TEX_EMPTY), "wrong empty picture");
            int shown = getpixel(The_map, Px[row][col] + 5, Py[row][col] + 5);
            check(shown == (solid ? wall_colour(code - 1) : 0), "background does not follow the walls");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static bool started = (start(), true);
    (void)started;

    // An empty file through a real stream too: fmemopen refuses size 0.
    FILE *f = size ? fmemopen(const_cast<uint8_t *>(bytes), size, "r") : fopen("/dev/null", "r");
    check(f != nullptr, "cannot open the input as a stream");
    int slot = static_cast<int>(size % 4);
    for (int i = 0; i < 4; i++)
        *slots[i] = i == slot ? f : mark(i);
    MAP = f;

    LoadMap();
    check(MAP == nullptr, "MAP left set");
    for (int i = 0; i < 4; i++)
        check(*slots[i] == (i == slot ? nullptr : mark(i)), "map slots wrong after the load");

    MapProgram();
    check_grids();

    for (FILE **s : slots)
        *s = nullptr;
    return 0;
}
