// main.cpp -- the game from start-up to the exit banner.
#include "shell/keysetup.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "sys/screen.h"
#include "sys/pace.h"
#include "sys/pads.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sys/signals.h"

#include <initializer_list>

static void show_picture(int object, int x, int y, int w, int h)
{
    blit(Bmp(data, object), screen, 0, 0, x, y, w, h);
    Sys_Screen_changed();
}

static void release()
{
    show_mouse(nullptr);
    destroy_bitmap(buf);
    unload_datafile(data);
    unload_datafile(textures);
    unload_datafile(sound01);
    unload_datafile(sound02);
    unload_datafile(ship);
    for (FILE *f : {map00, map01, map02, map03})
        if (f)
            fclose(f);
    map00 = map01 = map02 = map03 = nullptr;
    Sys_Pads_stop();
}

// SIGTERM, SIGINT or SIGHUP: the same shutdown as Quit's, without the exit picture and the banner.
static void quit_on_signal(int status)
{
    release();
    allegro_exit();
    exit(status);
}

int main(int argc, char **argv)
{
    const int status = Settings_command_line(argc, argv);
    if (status >= 0)
        return status;
    Sys_signals_hold();
    if (Init() != 0)
        return 1;
    Sys_quit_hook = quit_on_signal;
    Sys_signals_install();
    if (setup_keys_wanted) {
        const int result = Setup_keys();
        release();
        allegro_exit();
        return result;
    }
    clear_keybuf();
    clear_to_color(screen, 0);
    show_picture(PIC_SPLASH, 200, 100, 400, 400);
    Sys_Wait_key();
    clear_keybuf();
    clear_to_color(screen, 0);
    show_picture(PIC_SPLASH2, 0, 0, SCREEN_W, SCREEN_H);
    Sys_Wait_key();
    clear_keybuf();
    tormays = 2;
    info_box = 1;
    Valikko();
    clear_keybuf();
    show_picture(PIC_EXIT, 200, 100, 400, 400);
    Sys_Wait_key();
    release();
    allegro_exit();
    Banner();
    return Sys_quit_signal() ? 128 + Sys_quit_signal() : 0;
}
END_OF_MAIN()
