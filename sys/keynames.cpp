// keynames.cpp -- the table of key names.
#include "sys/keynames.h"

#include <allegro.h>
#include <SDL.h>
#include <strings.h>

#include <cstdio>

namespace {

// Keeps one row for each key and answers lookups over the rows: from a name to the library's code,
// from a code to its name or to a label for the player, and from an SDL scancode to a code. Names
// and codes are found by scanning from the top; scancodes go through an array filled from the same
// rows at the first call, since input.cpp asks for one at each key event. Code 0 means no such
// key, so no row may use it. Labels also depend on the keyboard layout once SDL's video is
// running.
struct Key_name {
    // Also an index into the library's key[] and into the label buffers of Sys_Key_shown, so it
    // must stay between 1 and KEY_MAX - 1.
    int code;
    // Sys_Key_name gives this text out and Sys_Key_code takes it back, so changing it makes names
    // already written down unknown.
    const char *name;      // the library's constant less its KEY_
    const char *shown;     // on the help and the key caps
    const char *x11;       // what the library's scancode_to_name said under X11 (older settings files)
    // Used as an index when the scancode array is filled; if two rows shared one, the later row
    // would win.
    SDL_Scancode scancode; // where the key sits on the board
    // Compared with SDL's keycode, which for letters is the small one: with 'A' here instead of
    // 'a', the key would count as moved even on a US board.
    char us;               // what it types on the designed (US) layout; 0 for keys that type nothing
};

// Codes and names must each be unique, as the scans stop at the first match. Space and the number
// pad have 0 in the last column, so they keep their fixed labels on every layout.
const Key_name names[] = {
    {KEY_A, "A", "A", "a", SDL_SCANCODE_A, 'a'},
    {KEY_B, "B", "B", "b", SDL_SCANCODE_B, 'b'},
    {KEY_C, "C", "C", "c", SDL_SCANCODE_C, 'c'},
    {KEY_D, "D", "D", "d", SDL_SCANCODE_D, 'd'},
    {KEY_E, "E", "E", "e", SDL_SCANCODE_E, 'e'},
    {KEY_F, "F", "F", "f", SDL_SCANCODE_F, 'f'},
    {KEY_G, "G", "G", "g", SDL_SCANCODE_G, 'g'},
    {KEY_H, "H", "H", "h", SDL_SCANCODE_H, 'h'},
    {KEY_I, "I", "I", "i", SDL_SCANCODE_I, 'i'},
    {KEY_J, "J", "J", "j", SDL_SCANCODE_J, 'j'},
    {KEY_K, "K", "K", "k", SDL_SCANCODE_K, 'k'},
    {KEY_L, "L", "L", "l", SDL_SCANCODE_L, 'l'},
    {KEY_M, "M", "M", "m", SDL_SCANCODE_M, 'm'},
    {KEY_N, "N", "N", "n", SDL_SCANCODE_N, 'n'},
    {KEY_O, "O", "O", "o", SDL_SCANCODE_O, 'o'},
    {KEY_P, "P", "P", "p", SDL_SCANCODE_P, 'p'},
    {KEY_Q, "Q", "Q", "q", SDL_SCANCODE_Q, 'q'},
    {KEY_R, "R", "R", "r", SDL_SCANCODE_R, 'r'},
    {KEY_S, "S", "S", "s", SDL_SCANCODE_S, 's'},
    {KEY_T, "T", "T", "t", SDL_SCANCODE_T, 't'},
    {KEY_U, "U", "U", "u", SDL_SCANCODE_U, 'u'},
    {KEY_V, "V", "V", "v", SDL_SCANCODE_V, 'v'},
    {KEY_W, "W", "W", "w", SDL_SCANCODE_W, 'w'},
    {KEY_X, "X", "X", "x", SDL_SCANCODE_X, 'x'},
    {KEY_Y, "Y", "Y", "y", SDL_SCANCODE_Y, 'y'},
    {KEY_Z, "Z", "Z", "z", SDL_SCANCODE_Z, 'z'},
    {KEY_0, "0", "0", "0", SDL_SCANCODE_0, '0'},
    {KEY_1, "1", "1", "1", SDL_SCANCODE_1, '1'},
    {KEY_2, "2", "2", "2", SDL_SCANCODE_2, '2'},
    {KEY_3, "3", "3", "3", SDL_SCANCODE_3, '3'},
    {KEY_4, "4", "4", "4", SDL_SCANCODE_4, '4'},
    {KEY_5, "5", "5", "5", SDL_SCANCODE_5, '5'},
    {KEY_6, "6", "6", "6", SDL_SCANCODE_6, '6'},
    {KEY_7, "7", "7", "7", SDL_SCANCODE_7, '7'},
    {KEY_8, "8", "8", "8", SDL_SCANCODE_8, '8'},
    {KEY_9, "9", "9", "9", SDL_SCANCODE_9, '9'},
    {KEY_0_PAD, "0_PAD", "Pad0", "KP_0", SDL_SCANCODE_KP_0, 0},
    {KEY_1_PAD, "1_PAD", "Pad1", "KP_1", SDL_SCANCODE_KP_1, 0},
    {KEY_2_PAD, "2_PAD", "Pad2", "KP_2", SDL_SCANCODE_KP_2, 0},
    {KEY_3_PAD, "3_PAD", "Pad3", "KP_3", SDL_SCANCODE_KP_3, 0},
    {KEY_4_PAD, "4_PAD", "Pad4", "KP_4", SDL_SCANCODE_KP_4, 0},
    {KEY_5_PAD, "5_PAD", "Pad5", "KP_5", SDL_SCANCODE_KP_5, 0},
    {KEY_6_PAD, "6_PAD", "Pad6", "KP_6", SDL_SCANCODE_KP_6, 0},
    {KEY_7_PAD, "7_PAD", "Pad7", "KP_7", SDL_SCANCODE_KP_7, 0},
    {KEY_8_PAD, "8_PAD", "Pad8", "KP_8", SDL_SCANCODE_KP_8, 0},
    {KEY_9_PAD, "9_PAD", "Pad9", "KP_9", SDL_SCANCODE_KP_9, 0},
    {KEY_F1, "F1", "F1", "F1", SDL_SCANCODE_F1, 0},
    {KEY_F2, "F2", "F2", "F2", SDL_SCANCODE_F2, 0},
    {KEY_F3, "F3", "F3", "F3", SDL_SCANCODE_F3, 0},
    {KEY_F4, "F4", "F4", "F4", SDL_SCANCODE_F4, 0},
    {KEY_F5, "F5", "F5", "F5", SDL_SCANCODE_F5, 0},
    {KEY_F6, "F6", "F6", "F6", SDL_SCANCODE_F6, 0},
    {KEY_F7, "F7", "F7", "F7", SDL_SCANCODE_F7, 0},
    {KEY_F8, "F8", "F8", "F8", SDL_SCANCODE_F8, 0},
    {KEY_F9, "F9", "F9", "F9", SDL_SCANCODE_F9, 0},
    {KEY_F10, "F10", "F10", "F10", SDL_SCANCODE_F10, 0},
    {KEY_F11, "F11", "F11", "F11", SDL_SCANCODE_F11, 0},
    {KEY_F12, "F12", "F12", "F12", SDL_SCANCODE_F12, 0},
    {KEY_ESC, "ESC", "Escape", "Escape", SDL_SCANCODE_ESCAPE, 0},
    {KEY_TILDE, "TILDE", "Tilde", "grave", SDL_SCANCODE_GRAVE, '`'},
    {KEY_MINUS, "MINUS", "Minus", "minus", SDL_SCANCODE_MINUS, '-'},
    {KEY_EQUALS, "EQUALS", "Equals", "equal", SDL_SCANCODE_EQUALS, '='},
    {KEY_BACKSPACE, "BACKSPACE", "Backspace", "BackSpace", SDL_SCANCODE_BACKSPACE, 0},
    {KEY_TAB, "TAB", "Tab", "Tab", SDL_SCANCODE_TAB, 0},
    {KEY_OPENBRACE, "OPENBRACE", "OpenBrace", "bracketleft", SDL_SCANCODE_LEFTBRACKET, '['},
    {KEY_CLOSEBRACE, "CLOSEBRACE", "CloseBrace", "bracketright", SDL_SCANCODE_RIGHTBRACKET, ']'},
    {KEY_ENTER, "ENTER", "Enter", "Return", SDL_SCANCODE_RETURN, 0},
    {KEY_COLON, "COLON", "Colon", "semicolon", SDL_SCANCODE_SEMICOLON, ';'},
    {KEY_QUOTE, "QUOTE", "Quote", "apostrophe", SDL_SCANCODE_APOSTROPHE, '\''},
    {KEY_BACKSLASH, "BACKSLASH", "Backslash", "backslash", SDL_SCANCODE_BACKSLASH, '\\'},
    {KEY_BACKSLASH2, "BACKSLASH2", "Backslash2", "less", SDL_SCANCODE_NONUSBACKSLASH, '<'},
    {KEY_COMMA, "COMMA", "Comma", "comma", SDL_SCANCODE_COMMA, ','},
    {KEY_STOP, "STOP", "Stop", "period", SDL_SCANCODE_PERIOD, '.'},
    {KEY_SLASH, "SLASH", "Slash", "slash", SDL_SCANCODE_SLASH, '/'},
    {KEY_SPACE, "SPACE", "Space", "space", SDL_SCANCODE_SPACE, 0},
    {KEY_INSERT, "INSERT", "Insert", "Insert", SDL_SCANCODE_INSERT, 0},
    {KEY_DEL, "DEL", "Delete", "Delete", SDL_SCANCODE_DELETE, 0},
    {KEY_HOME, "HOME", "Home", "Home", SDL_SCANCODE_HOME, 0},
    {KEY_END, "END", "End", "End", SDL_SCANCODE_END, 0},
    {KEY_PGUP, "PGUP", "PageUp", "Prior", SDL_SCANCODE_PAGEUP, 0},
    {KEY_PGDN, "PGDN", "PageDown", "Next", SDL_SCANCODE_PAGEDOWN, 0},
    {KEY_LEFT, "LEFT", "LeftArrow", "Left", SDL_SCANCODE_LEFT, 0},
    {KEY_RIGHT, "RIGHT", "RightArrow", "Right", SDL_SCANCODE_RIGHT, 0},
    {KEY_UP, "UP", "UpArrow", "Up", SDL_SCANCODE_UP, 0},
    {KEY_DOWN, "DOWN", "DownArrow", "Down", SDL_SCANCODE_DOWN, 0},
    {KEY_SLASH_PAD, "SLASH_PAD", "PadSlash", "KP_Divide", SDL_SCANCODE_KP_DIVIDE, 0},
    {KEY_ASTERISK, "ASTERISK", "PadStar", "KP_Multiply", SDL_SCANCODE_KP_MULTIPLY, 0},
    {KEY_MINUS_PAD, "MINUS_PAD", "PadMinus", "KP_Subtract", SDL_SCANCODE_KP_MINUS, 0},
    {KEY_PLUS_PAD, "PLUS_PAD", "PadPlus", "KP_Add", SDL_SCANCODE_KP_PLUS, 0},
    {KEY_DEL_PAD, "DEL_PAD", "PadDelete", "KP_Delete", SDL_SCANCODE_KP_PERIOD, 0},
    {KEY_ENTER_PAD, "ENTER_PAD", "PadEnter", "KP_Enter", SDL_SCANCODE_KP_ENTER, 0},
    {KEY_PRTSCR, "PRTSCR", "PrintScreen", "Print", SDL_SCANCODE_PRINTSCREEN, 0},
    {KEY_PAUSE, "PAUSE", "Pause", "Pause", SDL_SCANCODE_PAUSE, 0},
    {KEY_LSHIFT, "LSHIFT", "LeftShift", "Shift_L", SDL_SCANCODE_LSHIFT, 0},
    {KEY_RSHIFT, "RSHIFT", "RightShift", "Shift_R", SDL_SCANCODE_RSHIFT, 0},
    {KEY_LCONTROL, "LCONTROL", "LeftCtrl", "Control_L", SDL_SCANCODE_LCTRL, 0},
    {KEY_RCONTROL, "RCONTROL", "RightCtrl", "Control_R", SDL_SCANCODE_RCTRL, 0},
    {KEY_ALT, "ALT", "Alt", "Alt_L", SDL_SCANCODE_LALT, 0},
    {KEY_ALTGR, "ALTGR", "AltGr", "ISO_Level3_Shift", SDL_SCANCODE_RALT, 0},
    {KEY_LWIN, "LWIN", "LeftWin", "Super_L", SDL_SCANCODE_LGUI, 0},
    {KEY_RWIN, "RWIN", "RightWin", "Super_R", SDL_SCANCODE_RGUI, 0},
    {KEY_MENU, "MENU", "Menu", "Menu", SDL_SCANCODE_APPLICATION, 0},
    {KEY_SCRLOCK, "SCRLOCK", "ScrollLock", "Scroll_Lock", SDL_SCANCODE_SCROLLLOCK, 0},
    {KEY_NUMLOCK, "NUMLOCK", "NumLock", "Num_Lock", SDL_SCANCODE_NUMLOCKCLEAR, 0},
    {KEY_CAPSLOCK, "CAPSLOCK", "CapsLock", "Caps_Lock", SDL_SCANCODE_CAPSLOCK, 0},
};

// The row itself, not a copy, or null when no row has the code, which includes 0.
const Key_name *by_code(int code)
{
    for (const Key_name &k : names)
        if (k.code == code)
            return &k;
    return nullptr;
}

} // namespace

// Case does not matter. "esc" is found among the library's names, while "Prior" matches none of
// them and is found in the X11 column as KEY_PGUP. A null or unknown name gives 0.
int Sys_Key_code(const char *name)
{
    if (!name)
        return 0;
    for (const Key_name &k : names)
        if (strcasecmp(k.name, name) == 0)
            return k.code;
    // A second pass, not a second test in the loop above: a library name anywhere in the table
    // thus comes before an X11 name in an earlier row.
    for (const Key_name &k : names)
        if (strcasecmp(k.x11, name) == 0)
            return k.code;
    return 0;
}

// Null for an unknown code, unlike Sys_Key_shown, so a caller must test it before using it as
// text. The string belongs to the table and is not to be freed.
const char *Sys_Key_name(int code)
{
    const Key_name *k = by_code(code);
    return k ? k->name : nullptr;
}

// Never null: an unknown code gives "?", and a key gets its fixed label when SDL's video is not up
// or the layout offers nothing better. The text may sit in a static buffer that a later call for
// the same code rewrites.
const char *Sys_Key_shown(int code)
{
    const Key_name *k = by_code(code);
    if (!k)
        return "?";
    // A key that types something else on the player's layout (A on an
    // AZERTY board's Q, Ö on a Finnish one's semicolon) is shown by that.
    if (k->us && SDL_WasInit(SDL_INIT_VIDEO)) {
        // The key's plain character on the current layout, without Shift. For KEY_Q on an AZERTY
        // board this is 'a', not the table's 'q', so the label becomes "A".
        const SDL_Keycode typed = SDL_GetKeyFromScancode(k->scancode);
        // Being above a space leaves out 0 (no key) and control characters; the mask bit marks
        // keycodes that stand for a scancode and have no character.
        if (typed != k->us && typed > ' ' && !(typed & SDLK_SCANCODE_MASK)) {
            // One buffer for each code, so labels of several keys can be held at once. The copy is
            // needed because SDL may reuse its own name buffer at the next SDL_GetKeyName.
            static char on_layout[KEY_MAX][16];
            snprintf(on_layout[code], sizeof on_layout[code], "%s", SDL_GetKeyName(typed));
            // An empty name from SDL falls through to the fixed label.
            if (on_layout[code][0])
                return on_layout[code];
        }
    }
    return k->shown;
}

// Takes the key's place on the board, not what it types, so a binding stays in the same spot on
// every layout. 0 means the table has no such key.
int Sys_Key_of_scancode(int scancode)
{
    // Static storage starts as zeros, so scancodes without a row already read as no key.
    static int code_of[SDL_NUM_SCANCODES];
    static bool made = false;
    if (!made) {
        for (const Key_name &k : names)
            code_of[k.scancode] = k.code;
        made = true;
    }
    // The range is tested before the array is read; 0, SDL's unknown scancode, and anything out of
    // range give 0.
    return scancode > 0 && scancode < SDL_NUM_SCANCODES ? code_of[scancode] : 0;
}
