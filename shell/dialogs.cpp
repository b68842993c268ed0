// dialogs.cpp -- the two setup dialogs with their confirmation, the options
// dialog and its check boxes against the option flags, and the players' names.
#include "shell/dialogs.h"

#include <cstdio>

#include "match/controls.h"
#include "match/state.h"
#include "shell/options.h"
#include "sys/dialog.h"
#include "sys/keynames.h"
#include "sys/pace.h"

// The confirmation's second and third lines.
static char buf2[80];
static char buf3[80];

namespace {

void *text(const char *s)
{
    return const_cast<char *>(s);
}
void *list(const char *(*getter)(int, int *))
{
    return reinterpret_cast<void *>(getter);
}

const char *pick(const char *const *names, int count, int index, int *list_size)
{
    if (index < 0) {
        *list_size = count;
        return nullptr;
    }
    return index < count ? names[index] : nullptr;
}

// Dialogs and alerts draw white (255) on black, like the controls of the tables.
void gui_colours()
{
    gui_fg_color = 255;
    gui_bg_color = 0;
}

// Modal over the whole screen, no control focused.
void show(DIALOG *dialog)
{
    gui_colours();
    Sys_Do_dialog(dialog, -1);
}

// 1 when confirmed with OK; Escape gives the alert's second button.
int confirm()
{
    gui_colours();
    return Sys_Alert("*---------*", buf2, buf3, "OK", nullptr, 0, 0);
}

// The keys that close a dialog or an alert.
const int closing_keys[] = {KEY_ESC, KEY_ENTER, KEY_ENTER_PAD, KEY_SPACE};
constexpr int CLOSING_KEYS = sizeof closing_keys / sizeof closing_keys[0];

struct ClosingKeys {
    bool down[CLOSING_KEYS];
};

ClosingKeys closing_keys_held()
{
    ClosingKeys h;
    for (int i = 0; i < CLOSING_KEYS; i++)
        h.down[i] = key[closing_keys[i]] != 0;
    return h;
}

// A closing key that went down while the dialog was open closed it; still
// held in the match it would act there (Enter fires Red's missile, Escape
// ends the match), so the match waits at its pace for it to be up. A key held
// since before the dialog acts in the match as before.
void closing_key_up(const ClosingKeys &before)
{
    for (;;) {
        bool held = false;
        for (int i = 0; i < CLOSING_KEYS; i++)
            held = held || (key[closing_keys[i]] && !before.down[i]);
        if (!held)
            return;
        Sys_Pace_wait();
    }
}

// The setups' "Phaser:" and "Missile:" lines name the keys in use: the
// game's own texts for the game's own keys, the chosen key's name otherwise.
struct KeyText {
    DIALOG *dialog;
    int index, side, control;
    const char *label;
    char text[32];
    void *own; // the text the table is made with
};
KeyText key_texts[] = {
    {the_dialog, 13, 1, C_PHASER, "Phaser:  ", "", nullptr},
    {the_dialog, 14, 1, C_MISSILE, "Missile: ", "", nullptr},
    {the_dialog, 15, 0, C_PHASER, "Phaser:  ", "", nullptr},
    {the_dialog, 16, 0, C_MISSILE, "Missile: ", "", nullptr},
    {the_Bot, 7, 0, C_PHASER, "Phaser:  ", "", nullptr},
    {the_Bot, 8, 0, C_MISSILE, "Missile: ", "", nullptr},
};

void show_keys_in_use(DIALOG *dialog)
{
    for (KeyText &k : key_texts) {
        if (k.dialog != dialog)
            continue;
        DIALOG &d = dialog[k.index];
        if (!k.own)
            k.own = d.dp;
        const int code = control_keys[k.side][k.control];
        if (code == default_keys[k.side][k.control]) {
            d.dp = k.own;
            continue;
        }
        snprintf(k.text, sizeof k.text, "%s%s", k.label, Sys_Key_shown(code));
        d.dp = k.text;
    }
}

int box(int selected)
{
    return selected ? D_SELECTED : 0;
}
// The dialog manager also leaves focus and mouse bits in the flags.
bool ticked(const DIALOG &d)
{
    return (d.flags & D_SELECTED) != 0;
}

} // namespace

DIALOG the_dialog[19] = {
    {d_clear_proc, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_edit_proc, 584, 70, 100, 48, 255, 0, 0, 0, NAME_CHARS, 0, The_Red_name, nullptr, nullptr},
    {d_edit_proc, 190, 70, 100, 48, 255, 0, 0, 0, NAME_CHARS, 0, The_Green_name, nullptr, nullptr},
    {d_text_proc, 494, 70, 50, 10, 255, 0, 0, 0, 0, 0, text("Red Name:"), nullptr, nullptr},
    {d_text_proc, 100, 70, 50, 10, 255, 0, 0, 0, 0, 0, text("Green Name:"), nullptr, nullptr},
    {d_text_proc, 494, 92, 100, 10, 255, 0, 0, 0, 0, 0, text("Red Ship"), nullptr, nullptr},
    {d_text_proc, 100, 92, 100, 10, 255, 0, 0, 0, 0, 0, text("Green Ship"), nullptr, nullptr},
    {d_list_proc, 100, 100, 206, 206, 255, 0, 0, 0, 0, 0, list(listbox_getter), nullptr, nullptr},
    {d_list_proc, 494, 100, 206, 206, 255, 0, 0, 0, 0, 0, list(listbox_getter), nullptr, nullptr},
    {d_text_proc, 100, 392, 100, 10, 255, 0, 0, 0, 0, 0, text("Green Voice"), nullptr, nullptr},
    {d_text_proc, 494, 392, 100, 10, 255, 0, 0, 0, 0, 0, text("Red Voice"), nullptr, nullptr},
    {d_list_proc, 100, 400, 206, 60, 255, 0, 0, 0, 0, 0, list(musicbox), nullptr, nullptr},
    {d_list_proc, 494, 400, 206, 60, 255, 0, 0, 0, 0, 0, list(musicbox), nullptr, nullptr},
    {d_text_proc, 100, 350, 100, 10, 255, 0, 0, 0, 0, 0, text("Phaser:  Q"), nullptr, nullptr},
    {d_text_proc, 100, 358, 100, 10, 255, 0, 0, 0, 0, 0, text("Missile: Tab"), nullptr, nullptr},
    {d_text_proc, 494, 350, 100, 10, 255, 0, 0, 0, 0, 0, text("Phaser:  L"), nullptr, nullptr},
    {d_text_proc, 494, 358, 100, 10, 255, 0, 0, 0, 0, 0, text("Missile: Enter"), nullptr, nullptr},
    {d_button_proc, 320, 500, 160, 48, 255, 0, 0, D_EXIT, 0, 0, text("OK"), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

DIALOG the_Bot[11] = {
    {d_clear_proc, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_edit_proc, 584, 70, 100, 48, 255, 0, 0, 0, NAME_CHARS, 0, The_Red_name, nullptr, nullptr},
    {d_text_proc, 494, 70, 50, 10, 255, 0, 0, 0, 0, 0, text("Red Name:"), nullptr, nullptr},
    {d_text_proc, 494, 92, 100, 10, 255, 0, 0, 0, 0, 0, text("Red Ship"), nullptr, nullptr},
    {d_list_proc, 494, 100, 206, 206, 255, 0, 0, 0, 0, 0, list(listbox_getter), nullptr, nullptr},
    {d_text_proc, 494, 392, 100, 10, 255, 0, 0, 0, 0, 0, text("Red Voice"), nullptr, nullptr},
    {d_list_proc, 494, 400, 206, 60, 255, 0, 0, 0, 0, 0, list(musicbox), nullptr, nullptr},
    {d_text_proc, 494, 350, 100, 10, 255, 0, 0, 0, 0, 0, text("Phaser:  L"), nullptr, nullptr},
    {d_text_proc, 494, 358, 100, 10, 255, 0, 0, 0, 0, 0, text("Missile: Enter"), nullptr, nullptr},
    {d_button_proc, 320, 500, 160, 48, 255, 0, 0, D_EXIT, 0, 0, text("OK"), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

// The check-box texts are padded to nine characters to line up with the
// hotkey labels at x 110.
DIALOG the_options[16] = {
    {d_clear_proc, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    {d_check_proc, 20, 30, 88, 12, 255, 0, 0, 0, 0, 0, text("Collision"), nullptr, nullptr},
    {d_check_proc, 20, 42, 88, 12, 255, 0, 0, 0, 0, 0, text("Infobox  "), nullptr, nullptr},
    {d_check_proc, 20, 54, 88, 12, 255, 0, 't', 0, 0, 0, text("Time     "), nullptr, nullptr},
    {d_check_proc, 20, 66, 88, 12, 255, 0, 't', 0, 0, 0, text("Status   "), nullptr, nullptr},
    {d_check_proc, 20, 78, 88, 12, 255, 0, 't', 0, 0, 0, text("All      "), nullptr, nullptr},
    {d_text_proc, 20, 18, 88, 12, 255, 0, 0, 0, 0, 0, text("Help     "), nullptr, nullptr},
    {d_text_proc, 110, 18, 100, 10, 255, 0, 0, 0, 0, 0, text(" = F1 "), nullptr, nullptr},
    {d_text_proc, 110, 30, 100, 10, 255, 0, 0, 0, 0, 0, text(" = F2 "), nullptr, nullptr},
    {d_text_proc, 110, 42, 100, 10, 255, 0, 0, 0, 0, 0, text(" = F3 "), nullptr, nullptr},
    {d_text_proc, 110, 54, 100, 10, 255, 0, 0, 0, 0, 0, text(" = F4 "), nullptr, nullptr},
    {d_text_proc, 110, 66, 100, 10, 255, 0, 0, 0, 0, 0, text(" = F5 "), nullptr, nullptr},
    {d_text_proc, 494, 18, 100, 10, 255, 0, 0, 0, 0, 0, text("Choose Map"), nullptr, nullptr},
    {d_list_proc, 494, 30, 206, 60, 255, 0, 0, 0, 0, 0, list(levelbox), nullptr, nullptr},
    {d_button_proc, 320, 500, 206, 48, 255, 0, 0, D_EXIT, 0, 0, text("Done"), nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

const char *listbox_getter(int index, int *list_size)
{
    static const char *const ships[] = {"Red_Ufo", "Green_Ufo", "Tank",  "Car",    "Yellow", "BikeShip",
                                        "Police",  "Blue_Ufo",  "Black", "Killer", "Yqu",    "OwnMade"};
    return pick(ships, 12, index, list_size);
}

const char *musicbox(int index, int *list_size)
{
    static const char *const voices[] = {"Mad", "Happy", "Odd", "Kid"};
    return pick(voices, 4, index, list_size);
}

const char *levelbox(int index, int *list_size)
{
    static const char *const maps[] = {"Cave", "Empty", "Nice", "Metal"};
    return pick(maps, 4, index, list_size);
}

// Closing with Escape goes on just as OK does: the dialog's result is not used.
void NewGame_dialog()
{
    const ClosingKeys before = closing_keys_held();
    show_keys_in_use(the_dialog);
    show(the_dialog);
    snprintf(buf2, sizeof buf2, "Green selection is %d", the_dialog[7].d1);
    snprintf(buf3, sizeof buf3, "Red selection is %d", the_dialog[8].d1);
    confirmation_escaped = confirm() != 1;
    closing_key_up(before);
    green_alus = the_dialog[7].d1;
    red_alus = the_dialog[8].d1;
    green_voc = the_dialog[11].d1;
    red_voc = the_dialog[12].d1;
}

void Online_dialog(int side)
{
    // The other side's name, ship, voice and keys.
    static const int entries[2][8] = {{2, 4, 6, 7, 9, 11, 13, 14}, {1, 3, 5, 8, 10, 12, 15, 16}};
    const ClosingKeys before = closing_keys_held();
    show_keys_in_use(the_dialog);
    for (int i : entries[side])
        the_dialog[i].flags |= D_HIDDEN;
    show(the_dialog);
    for (int i : entries[side])
        the_dialog[i].flags &= ~D_HIDDEN;
    closing_key_up(before);
    if (side == 0) {
        red_alus = the_dialog[8].d1;
        red_voc = the_dialog[12].d1;
    } else {
        green_alus = the_dialog[7].d1;
        green_voc = the_dialog[11].d1;
    }
}

bool Online_confirmation()
{
    const ClosingKeys before = closing_keys_held();
    snprintf(buf2, sizeof buf2, "Green selection is %d", green_alus);
    snprintf(buf3, sizeof buf3, "Red selection is %d", red_alus);
    const bool confirmed = confirm() == 1;
    closing_key_up(before);
    return confirmed;
}

// Green is the bot; its ship and voice are the setup's own.
void BotGame_dialog()
{
    const ClosingKeys before = closing_keys_held();
    show_keys_in_use(the_Bot);
    show(the_Bot);
    snprintf(buf2, sizeof buf2, "Bot is BlueUfo");
    snprintf(buf3, sizeof buf3, "Red selection is %d", the_Bot[4].d1);
    confirmation_escaped = confirm() != 1;
    closing_key_up(before);
    red_alus = the_Bot[4].d1;
    red_voc = the_Bot[6].d1;
}

// The All box is never cleared by the game: while it stays ticked, every
// closing turns its options on again after the other boxes have been applied.
int Options()
{
    the_options[1].flags = box(tormays == 2);
    the_options[2].flags = box(info_box == 1);
    the_options[3].flags = box(kello == 1);
    the_options[4].flags = box(tiedot == 1);
    the_options[13].d1 = arena_choice;
    show(the_options);
    arena_choice = the_options[13].d1;
    tormays = ticked(the_options[1]) ? 2 : 0;
    info_box = ticked(the_options[2]) ? 1 : 0;
    kello = ticked(the_options[3]) ? 1 : 0;
    tiedot = ticked(the_options[4]) ? 1 : 0;
    if (ticked(the_options[5]))
        All_options();
    return 0;
}

void All_options()
{
    kello = 1;
    tiedot = 1;
    tormays = 2;
}

// Opens again in the next pass if F6 is still held when the dialog closes.
void F6nappi()
{
    if (!key[KEY_F6])
        return;
    const ClosingKeys before = closing_keys_held();
    Options();
    closing_key_up(before);
}
