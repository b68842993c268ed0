// fuzz_bmp.cpp -- any bytes at all as OwnShip.bmp, through the game's own
// reader of the player's ship: nothing may crash; a picture it takes is an
// 8-bit bitmap of 1 x 1 up to 64 x 64 that reads the same every time, and
// one it refuses is named with its rule on one line.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/input_file.h"
#include "sys/bmp.h"

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_bmp: %s\n", what);
        abort();
    }
}

// A game palette of greys, a few colours repeated, as the real one has.
PALETTE game;

void start()
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    for (int i = 0; i < PAL_SIZE; i++)
        game[i].r = game[i].g = game[i].b = static_cast<unsigned char>(i * 63 / 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static bool started = (start(), true);
    (void)started;
    const std::string &path = Input_file(bytes, size);

    char why[512];
    std::memset(why, 'x', sizeof why);
    BITMAP *b = Sys_Bmp_load(path.c_str(), game, why, sizeof why);
    check(std::memchr(why, 0, sizeof why) != nullptr, "the rule is not a string");
    check(std::strchr(why, '\n') == nullptr, "the rule is more than one line");
    if (!b) {
        check(std::strncmp(why, path.c_str(), path.size()) == 0 && why[path.size()] == ' ' &&
                  why[path.size() + 1],
              "a refused picture without its name and rule");
        return 0;
    }
    check(why[0] == 0, "a rule given for a picture that was read");
    check(bitmap_color_depth(b) == 8, "not an 8-bit bitmap");
    check(b->w >= 1 && b->w <= 64 && b->h >= 1 && b->h <= 64, "a size outside 1 x 1 .. 64 x 64");
    // Every pixel comes from the file, never from memory left as it was.
    BITMAP *again = Sys_Bmp_load(path.c_str(), game, nullptr, 0);
    check(again && again->w == b->w && again->h == b->h, "read differently the second time");
    for (int y = 0; y < b->h; y++)
        check(std::memcmp(b->line[y], again->line[y], b->w) == 0, "pixels differ the second time");
    destroy_bitmap(again);
    destroy_bitmap(b);
    return 0;
}
