// headless.cpp -- the game made ready to play passes without a screen.
#include "bench/headless.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "arena/tiles.h"
#include "base/resources.h"
#include "sys/dialog.h"
#include "sys/pace.h"
#include "sys/sound.h"

namespace {
void quiet(SAMPLE *, int, int, int) {}
void no_rest(unsigned) {}
void no_wait() {}
int no_dialog(DIALOG *, int)
{
    // Allegro's do_dialog gives -1 when Esc closes it, so a caller sees a dialog left without a
    // choice.
    return -1;
}
int no_alert(const char *, const char *, const char *, const char *, const char *, int, int)
{
    // Allegro's alert gives 1 for its first button.
    return 1;
}
} // namespace

bool Headless_game(const char *data_dir)
{
    // The names below are relative, so the directory changes first. It stays changed for the
    // process, and the benchmarks open their maps by bare name from it.
    if (chdir(data_dir) != 0)
        return false;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // Must come before the loads and the create_bitmap calls, which use the depth in force.
    set_color_depth(8);
    data = load_datafile("pictures.dat");
    ship = load_datafile("ship.dat");
    missiles = load_datafile("Missiles.dat");
    textures = load_datafile("Textures.dat");
    sound01 = load_datafile("sound01.dat");
    sound02 = load_datafile("sound02.dat");
    Own = load_bitmap("OwnShip.bmp", nullptr);
    if (!data || !ship || !missiles || !textures || !sound01 || !sound02 || !Own)
        return false;
    buf = create_bitmap(800, 600);
    The_map = create_bitmap(800, 600);
    matsi = create_bitmap(800, 600);
    Cloaking = create_bitmap(24, 24);
    // create_bitmap leaves its pixels undefined.
    clear_to_color(Cloaking, 0);
    MapStruct();
    Sys_sound_hook = quiet;
    Sys_rest_hook = no_rest;
    Sys_wait_hook = no_wait;
    Sys_dialog_hook = no_dialog;
    Sys_alert_hook = no_alert;
    return true;
}
