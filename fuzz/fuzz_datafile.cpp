// fuzz_datafile.cpp -- any bytes at all as each of the game's datafiles,
// through the check that stands before the library's reader: nothing may
// crash; a file the check lets through must load whole with the right kind
// of object at each position the game reads, and the same file stored as it
// is and cut short must not pass.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/input_file.h"
#include "shell/resources.h"
#include "sys/filecheck.h"

namespace {

const char *const LAYOUTS[] = {PICTURES_LAYOUT, SHIP_LAYOUT,    MISSILES_LAYOUT,
                               TEXTURES_LAYOUT, SOUND01_LAYOUT, SOUND02_LAYOUT};

void check(bool ok, const char *what, const char *layout)
{
    if (!ok) {
        fprintf(stderr, "fuzz_datafile: %s (layout \"%s\")\n", what, layout);
        abort();
    }
}

void expect_loads(const char *path, const char *layout)
{
    DATAFILE *df = Sys_Datafile_load(path, layout);
    check(df != nullptr, "passed the check but did not load", layout);
    for (int i = 0; layout[i]; i++) {
        check(df[i].type != DAT_END, "fewer objects than the layout", layout);
        if (layout[i] == 'B')
            check(df[i].type == DAT_BITMAP && bitmap_color_depth(static_cast<BITMAP *>(df[i].dat)) == 8,
                  "no 8-bit bitmap where one is read", layout);
        if (layout[i] == 'P')
            check(df[i].type == DAT_PALETTE, "no palette where one is read", layout);
        if (layout[i] == 'S')
            check(df[i].type == DAT_SAMPLE, "no sample where one is read", layout);
    }
    unload_datafile(df);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static bool started = (install_allegro(SYSTEM_NONE, &errno, atexit), set_color_depth(8), true);
    (void)started;
    const char *path = Input_file(bytes, size).c_str();

    // A layout only adds demands to the file's own soundness.
    bool sound = Sys_Datafile_ok(path, "");
    if (sound)
        expect_loads(path, "");
    for (const char *layout : LAYOUTS) {
        bool ok = Sys_Datafile_ok(path, layout);
        check(sound || !ok, "passed with a layout but not without", layout);
        if (ok)
            expect_loads(path, layout);
    }
    // A sound file stored as it is, cut short, is refused: at its last byte,
    // and at a place its own bytes choose. (A file compressed whole may end
    // in a flag byte with no codes after it, which unpacks to nothing.)
    if (sound && memcmp(bytes, "slh.", 4) == 0) {
        check(!Sys_Datafile_ok(Input_file(bytes, size - 1).c_str(), ""), "passed with its last byte cut", "");
        size_t cut = size * bytes[size / 2] / 256;
        check(!Sys_Datafile_ok(Input_file(bytes, cut).c_str(), ""), "passed cut short", "");
        Input_file(bytes, size);
    }
    // What fails the check is never handed to the library.
    const char *layout = LAYOUTS[size % 6];
    if (!Sys_Datafile_ok(path, layout))
        check(Sys_Datafile_load(path, layout) == nullptr, "loaded though the check failed", layout);
    return 0;
}
