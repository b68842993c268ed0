// dialog.cpp -- modal dialogs and alerts, paced and with test stand-ins.
#include "sys/dialog.h"

#include "sys/pace.h"
#include "sys/screen.h"
#include "sys/signals.h"

int (*Sys_dialog_hook)(DIALOG *, int) = nullptr;
int (*Sys_alert_hook)(const char *, const char *, const char *, const char *, const char *, int, int) = nullptr;

// The library's do_dialog, its loop paced to the game's frames instead of
// spinning. Every dialog opens with the pointer hidden (the menu and the
// match keep it off the screen), so it is shown for the dialog and hidden after.
int Sys_Do_dialog(DIALOG *dialog, int focus)
{
    int closed;
    if (Sys_dialog_hook) {
        closed = Sys_dialog_hook(dialog, focus);
    } else {
        show_mouse(screen);
        DIALOG_PLAYER *player = init_dialog(dialog, focus);
        while (update_dialog(player))
            Sys_Pace_wait();
        show_mouse(nullptr);
        closed = shutdown_dialog(player);
    }
    Sys_Screen_changed();
    return closed;
}

// The alert runs the library's own loop, which looks at the mouse button on
// every round: a signal that ends the game is seen there too.
static int (*library_mouse_b)() = nullptr;
static int mouse_b_or_quit()
{
    Sys_quit_check();
    return library_mouse_b();
}

int Sys_Alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2, int c1, int c2)
{
    int chosen;
    if (Sys_alert_hook) {
        chosen = Sys_alert_hook(s1, s2, s3, b1, b2, c1, c2);
    } else {
        library_mouse_b = gui_mouse_b;
        gui_mouse_b = mouse_b_or_quit;
        chosen = alert(s1, s2, s3, b1, b2, c1, c2);
        gui_mouse_b = library_mouse_b;
    }
    Sys_Screen_changed();
    return chosen;
}
