// keysetup.cpp -- the key setup screen: the twelve ship controls asked in
// turn, then the check page that shows which held keys the keyboard reports.
#include "shell/keysetup.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "match/controls.h"
#include "shell/keyfile.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "sys/keynames.h"
#include "sys/pace.h"
#include "sys/pads.h"
#include "sys/screen.h"

namespace {

constexpr int RED_TEXT = 192;
constexpr int GREEN_TEXT = 92;
constexpr int NEUTRAL_TEXT = 255;
constexpr int side_colour[2] = {RED_TEXT, GREEN_TEXT};
const char *const side_titles[2] = {"Red", "Green"};

int keys[2][CONTROL_COUNT];
char was_down[KEY_MAX];

// The built-in 8 x 8 font, enlarged: each pixel of the text as a square.
void big_text(const char *s, int x, int y, int colour, int scale, bool centred = false)
{
    const int w = text_length(font, s), h = text_height(font);
    static BITMAP *line = nullptr;
    if (w <= 0)
        return;
    if (!line || line->w < w || line->h < h) {
        if (line)
            destroy_bitmap(line);
        line = create_bitmap(w > 800 ? w : 800, h);
        if (!line)
            return;
    }
    clear_to_color(line, 0);
    textout_ex(line, font, s, 0, 0, 1, -1);
    if (centred)
        x -= w * scale / 2;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (line->line[j][i])
                rectfill(buf, x + i * scale, y + j * scale, x + (i + 1) * scale - 1, y + (j + 1) * scale - 1,
                         colour);
}

void cap(int x, int y, int w, int h, const char *name, int colour, bool lit)
{
    if (lit)
        rectfill(buf, x, y, x + w - 1, y + h - 1, colour);
    rect(buf, x, y, x + w - 1, y + h - 1, colour);
    rect(buf, x + 1, y + 1, x + w - 2, y + h - 2, colour);
    const int scale = text_length(font, name) * 2 <= w - 8 ? 2 : 1;
    big_text(name, x + w / 2, y + (h - 8 * scale) / 2, lit ? 0 : colour, scale, true);
}

// The key that went down since the last look, 0 for none.
int key_pressed()
{
    int pressed = 0;
    for (int k = 1; k < KEY_MAX; k++) {
        const char down = key[k] ? 1 : 0;
        if (down && !was_down[k] && !pressed)
            pressed = k;
        was_down[k] = down;
    }
    return pressed;
}

void show()
{
    Sys_Show(buf);
    Sys_Pace_wait();
}

void ask_page(int step, const char *note)
{
    const int side = step / CONTROL_COUNT, c = step % CONTROL_COUNT;
    clear_to_color(buf, 0);
    char line[64];
    snprintf(line, sizeof line, "Key setup %d / %d", step + 1, 2 * CONTROL_COUNT);
    big_text(line, 400, 60, NEUTRAL_TEXT, 2, true);
    snprintf(line, sizeof line, "%s: %s", side_titles[side], control_labels[c]);
    big_text(line, 400, 200, side_colour[side], 4, true);
    snprintf(line, sizeof line, "now: %s", Sys_Key_shown(keys[side][c]));
    big_text(line, 400, 280, side_colour[side], 2, true);
    if (note)
        big_text(note, 400, 360, NEUTRAL_TEXT, text_length(font, note) * 2 <= 780 ? 2 : 1, true);
    big_text("A key sets it. Escape keeps it, Backspace goes back one.", 400, 520, NEUTRAL_TEXT, 1, true);
}

// Said when the key just set is another control's too: it stays allowed, as
// in the settings file, and both controls take it. Null when it is not.
const char *shared_key(int side, int control)
{
    static char said[96];
    for (int s = 0; s < 2; s++)
        for (int c = 0; c < CONTROL_COUNT; c++)
            if ((s != side || c != control) && keys[s][c] == keys[side][control]) {
                snprintf(said, sizeof said, "%s is also %s's %s; both keep it", Sys_Key_shown(keys[s][c]),
                         side_titles[s], control_labels[c]);
                return said;
            }
    return nullptr;
}

// The twelve questions in turn; Escape keeps a key and goes on, it does not
// leave. What the last answer gave to say, null for nothing.
const char *ask_all()
{
    int step = 0;
    const char *note = nullptr;
    static char refused[64];
    key_pressed();
    while (step < 2 * CONTROL_COUNT) {
        ask_page(step, note);
        show();
        const int k = key_pressed();
        if (!k)
            continue;
        note = nullptr;
        if (k == KEY_ESC) {
            step++;
        } else if (k == KEY_BACKSPACE) {
            if (step > 0)
                step--;
        } else if (Hotkey(k)) {
            snprintf(refused, sizeof refused, "%s is a hotkey of the game", Sys_Key_shown(k));
            note = refused;
        } else if (Sys_Key_name(k)) {
            keys[step / CONTROL_COUNT][step % CONTROL_COUNT] = k;
            note = shared_key(step / CONTROL_COUNT, step % CONTROL_COUNT);
            step++;
        }
    }
    return note;
}

bool pad_lit(int n, Pad_input input, Pad_axis axis, int sign)
{
    return Sys_Pad_held(n, input) || (sign && Sys_Pad_axis(n, axis) * sign > 16384);
}

void check_page(const std::string &message)
{
    clear_to_color(buf, 0);
    big_text("Hold keys together: a key the keyboard drops stays dark.", 400, 16, NEUTRAL_TEXT, 1, true);
    for (int side = 0; side < 2; side++) {
        const int x = side == 0 ? 30 : 420;
        big_text(side_titles[side], x, 50, side_colour[side], 3);
        for (int c = 0; c < CONTROL_COUNT; c++) {
            const int y = 90 + c * 46;
            big_text(control_labels[c], x, y + 12, side_colour[side], 2);
            cap(x + 180, y, 170, 38, Sys_Key_shown(keys[side][c]), side_colour[side],
                key[keys[side][c]] != 0);
        }
    }
    struct Button {
        const char *name;
        Pad_input input;
        Pad_axis axis;
        int sign; // the stick direction that counts with the button, 0 none
    };
    static const Button buttons[] = {
        {"Up", PAD_DPAD_UP, PAD_STICK_Y, -1},     {"Down", PAD_DPAD_DOWN, PAD_STICK_Y, 1},
        {"Left", PAD_DPAD_LEFT, PAD_STICK_X, -1}, {"Right", PAD_DPAD_RIGHT, PAD_STICK_X, 1},
        {"South", PAD_SOUTH, PAD_STICK_X, 0},     {"West", PAD_WEST, PAD_STICK_X, 0},
        {"East", PAD_EAST, PAD_STICK_X, 0},       {"Start", PAD_START, PAD_STICK_X, 0},
    };
    int row = 0;
    for (int n = 0; n < PAD_SLOTS; n++) {
        if (!Sys_Pad_connected(n))
            continue;
        const int y = 372 + row++ * 36;
        char title[16];
        snprintf(title, sizeof title, "Pad %d", n + 1);
        big_text(title, 30, y + 7, NEUTRAL_TEXT, 2);
        int x = 140;
        for (const Button &b : buttons) {
            cap(x, y, 76, 30, b.name, NEUTRAL_TEXT, pad_lit(n, b.input, b.axis, b.sign));
            x += 80;
        }
    }
    if (!row)
        big_text("No pad connected.", 400, 400, NEUTRAL_TEXT, 1, true);
    // The message in lines of at most 98 characters, the last at y 520.
    const size_t per_line = 98;
    const int lines = int((message.size() + per_line - 1) / per_line);
    for (int i = 0; i < lines; i++)
        big_text(message.substr(i * per_line, per_line).c_str(), 400, 520 - (lines - 1 - i) * 10, RED_TEXT, 1,
                 true);
    big_text("Enter saves and ends,", 400, 540, NEUTRAL_TEXT, 2, true);
    big_text("Escape ends without saving.", 400, 566, NEUTRAL_TEXT, 2, true);
}

// Enter saves when no other ship key is held, so that Enter can be tried
// with the others when it is a ship key itself.
bool other_ship_key_held()
{
    for (auto &side : keys)
        for (int k : side)
            if (k != KEY_ENTER && key[k])
                return true;
    return false;
}

} // namespace

int Setup_keys()
{
    memcpy(keys, control_keys, sizeof keys);
    memset(was_down, 0, sizeof was_down);
    const char *said = ask_all();
    std::string message = said ? said : "";
    bool failed = false;
    for (;;) {
        Sys_Pads_poll();
        check_page(message);
        show();
        const int k = key_pressed();
        if (k == KEY_ESC)
            return failed ? 1 : 0;
        if (k != KEY_ENTER || other_ship_key_held())
            continue;
        std::string why = "no place for it (neither XDG_CONFIG_HOME nor HOME is set)";
        if (settings_file[0] && Save_keys(settings_file, keys, why)) {
            printf("Keys saved in %s\n", settings_file);
            return 0;
        }
        failed = true;
        fprintf(stderr, "vennaroikka: cannot save the keys in %s: %s\n", settings_file, why.c_str());
        message = "Cannot save the keys in " + std::string(settings_file) + ": " + why;
    }
}
