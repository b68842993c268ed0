// dialog.cpp -- modal dialogs and the alert box, drawn into a frame that
// reaches the screen like every other, paced, with test stand-ins.
#include "sys/dialog.h"

#include "sys/pace.h"
#include "sys/screen.h"

#include <initializer_list>

int (*Sys_dialog_hook)(DIALOG *, int) = nullptr;
int (*Sys_alert_hook)(const char *, const char *, const char *, const char *, const char *, int,
                      int) = nullptr;

namespace {

// The library's dialog manager over the dialog page, one update a tick of
// the game's pace, the page and the pointer shown after each. The pointer
// goes when the dialog closes, as it does from the screen.
int run(DIALOG *dialog, int focus)
{
    BITMAP *page = Sys_Dialog_page();
    if (!page)
        return -1;
    gui_set_screen(page);
    DIALOG_PLAYER *player = init_dialog(dialog, focus);
    while (update_dialog(player)) {
        Sys_Show_with_pointer(page);
        Sys_Pace_wait();
    }
    const int closed = shutdown_dialog(player);
    Sys_Show(page);
    gui_set_screen(nullptr);
    return closed;
}

// The library's alert box: a shadowed box of three centred lines over a
// button, in the middle of the frame, its button focused so that Enter and
// Space press it; Escape closes it too.
enum { A_BOX, A_S1, A_S2, A_S3, A_B1, A_B2, A_END };
DIALOG alert_box[A_END + 1] = {
    {d_shadow_box_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_ctext_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_ctext_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_ctext_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_button_proc, 0, 0, 0, 0, 0, 0, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},
    {d_button_proc, 0, 0, 0, 0, 0, 0, 0, D_EXIT, 0, 0, nullptr, nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};
char no_text[] = "";

void *text(const char *s)
{
    return const_cast<char *>(s ? s : no_text);
}

int width(const char *s)
{
    return s ? text_length(font, s) : 0;
}

void lay_out_alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2, int c1,
                   int c2)
{
    const int space = text_length(font, " "), line = text_height(font);
    int longest = width(s1);
    for (const char *s : {s2, s3})
        longest = width(s) > longest ? width(s) : longest;
    const int buttons = b2 ? 2 : 1;
    const int button_w = (width(b1) > width(b2) ? width(b1) : width(b2)) + space * 3;
    if (button_w * buttons > longest)
        longest = button_w * buttons;
    const int w = longest + space * 4, h = line * 8;
    const int x = (800 - w) / 2, y = (600 - h) / 2;
    alert_box[A_BOX] = {d_shadow_box_proc, x,       y,      w, h, gui_fg_color, gui_bg_color, 0, 0, 0, 0,
                        nullptr,           nullptr, nullptr};
    const char *lines[] = {s1, s2, s3};
    for (int i = 0; i < 3; i++) {
        DIALOG &d = alert_box[A_S1 + i];
        d.x = x + w / 2;
        d.y = y + line * (i + 1);
        d.w = d.h = 0;
        d.fg = gui_fg_color;
        d.bg = -1;
        d.dp = text(lines[i]);
    }
    struct {
        const char *label;
        int key;
    } const b[] = {{b1, c1}, {b2, c2}};
    for (int i = 0; i < 2; i++) {
        DIALOG &d = alert_box[A_B1 + i];
        d.x = x + w / 2 - button_w / 2;
        if (buttons == 2)
            d.x = i == 0 ? x + w / 2 - button_w - space : x + w / 2 + space;
        d.y = y + line * 5;
        d.w = button_w;
        d.h = line * 2;
        d.fg = gui_fg_color;
        d.bg = gui_bg_color;
        d.key = b[i].key;
        d.dp = text(b[i].label);
        d.flags = D_EXIT | (b[i].label ? 0 : D_HIDDEN);
    }
}

} // namespace

int Sys_Do_dialog(DIALOG *dialog, int focus)
{
    // Keys typed before it, in a match or on another screen, are not its.
    clear_keybuf();
    const int closed = Sys_dialog_hook ? Sys_dialog_hook(dialog, focus) : run(dialog, focus);
    Sys_Screen_changed();
    return closed;
}

int Sys_Alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2, int c1, int c2)
{
    int chosen;
    // Like the library's: keys typed before it and a button still held from
    // the click that opened it do not answer it.
    clear_keybuf();
    if (Sys_alert_hook) {
        chosen = Sys_alert_hook(s1, s2, s3, b1, b2, c1, c2);
    } else {
        lay_out_alert(s1, s2, s3, b1, b2, c1, c2);
        while (mouse_b)
            Sys_Pace_wait();
        // Escape counts as the second button, as in the library's alert.
        chosen = run(alert_box, A_B1) == A_B1 ? 1 : 2;
    }
    Sys_Screen_changed();
    return chosen;
}
