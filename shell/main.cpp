// main.cpp -- the game from start-up to the exit banner.
#include "shell/keysetup.h"
#include "shell/menu.h"
#include "shell/online.h"
#include "shell/options.h"
#include "shell/replays.h"
#include "replay/recorder.h"
#include "sys/notice.h"
#include "sys/screen.h"
#include "sys/pace.h"
#include "sys/pads.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sys/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

// The pictures reach the screen through the back buffer, like every frame.
static void show_picture(int object, int x, int y, int w, int h)
{
    blit(Bmp(data, object), buf, 0, 0, x, y, w, h);
    Sys_Show(buf);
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

// The game ended from outside, by SIGTERM, SIGINT, SIGHUP or SIGQUIT or by the
// window's close button: the same shutdown as Quit's, without the exit
// picture. A close is the player's own quit and ends with the banner.
static void quit_at_once(int status)
{
    Recorder_stop();
    release();
    allegro_exit();
    if (!Sys_quit_signal() && !setup_keys_wanted)
        Banner();
    exit(status);
}

// A standard stream the game was started without would be taken by the
// next file opened (the X connection, a data file), and the console lines
// written into it.
static void open_closed_streams()
{
    for (int fd = 0; fd < 3; fd++) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

int main(int argc, char **argv)
{
    open_closed_streams();
    if (argc == 3 && !strcmp(argv[1], "--notice"))
        return Sys_Notice_show(argv[2]);
    Sys_signals_start();
    const int status = Settings_command_line(argc, argv);
    if (status >= 0)
        return status;
    if (!replay_wanted.empty())
        return Replay_main();
    if (Init() != 0) {
        fflush(stdout);
        // By its name, so that the notice's process is called as the game is.
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        self[n > 0 ? n : 0] = 0;
        Sys_Notice(self, failure_text);
        return 1;
    }
    Sys_quit_hook = quit_at_once;
    Sys_signals_install();
    Replays_from_settings();
    if (setup_keys_wanted) {
        const int result = Setup_keys();
        release();
        allegro_exit();
        return result;
    }
    clear_keybuf();
    clear_to_color(buf, 0);
    show_picture(PIC_SPLASH, 200, 100, 400, 400);
    Sys_Wait_key();
    clear_keybuf();
    clear_to_color(buf, 0);
    show_picture(PIC_SPLASH2, 0, 0, buf_x, buf_y);
    Sys_Wait_key();
    clear_keybuf();
    tormays = 2;
    info_box = 1;
    if (online_role != ONLINE_NONE)
        Online_game();
    Valikko();
    clear_keybuf();
    // The last menu frame is still in the back buffer, around the picture.
    show_picture(PIC_EXIT, 200, 100, 400, 400);
    Sys_Wait_key();
    release();
    allegro_exit();
    Banner();
    return Sys_quit_signal() ? 128 + Sys_quit_signal() : 0;
}
END_OF_MAIN()
