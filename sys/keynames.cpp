// keynames.cpp -- the table of key names.
#include "sys/keynames.h"

#include <allegro.h>
#include <strings.h>

namespace {

struct Key_name {
    int code;
    const char *name;  // the library's constant less its KEY_
    const char *shown; // on the help and the key caps
    const char *x11;   // what the library's scancode_to_name says under X11
};

const Key_name names[] = {
    {KEY_A, "A", "A", "a"},
    {KEY_B, "B", "B", "b"},
    {KEY_C, "C", "C", "c"},
    {KEY_D, "D", "D", "d"},
    {KEY_E, "E", "E", "e"},
    {KEY_F, "F", "F", "f"},
    {KEY_G, "G", "G", "g"},
    {KEY_H, "H", "H", "h"},
    {KEY_I, "I", "I", "i"},
    {KEY_J, "J", "J", "j"},
    {KEY_K, "K", "K", "k"},
    {KEY_L, "L", "L", "l"},
    {KEY_M, "M", "M", "m"},
    {KEY_N, "N", "N", "n"},
    {KEY_O, "O", "O", "o"},
    {KEY_P, "P", "P", "p"},
    {KEY_Q, "Q", "Q", "q"},
    {KEY_R, "R", "R", "r"},
    {KEY_S, "S", "S", "s"},
    {KEY_T, "T", "T", "t"},
    {KEY_U, "U", "U", "u"},
    {KEY_V, "V", "V", "v"},
    {KEY_W, "W", "W", "w"},
    {KEY_X, "X", "X", "x"},
    {KEY_Y, "Y", "Y", "y"},
    {KEY_Z, "Z", "Z", "z"},
    {KEY_0, "0", "0", "0"},
    {KEY_1, "1", "1", "1"},
    {KEY_2, "2", "2", "2"},
    {KEY_3, "3", "3", "3"},
    {KEY_4, "4", "4", "4"},
    {KEY_5, "5", "5", "5"},
    {KEY_6, "6", "6", "6"},
    {KEY_7, "7", "7", "7"},
    {KEY_8, "8", "8", "8"},
    {KEY_9, "9", "9", "9"},
    {KEY_0_PAD, "0_PAD", "Pad0", "KP_0"},
    {KEY_1_PAD, "1_PAD", "Pad1", "KP_1"},
    {KEY_2_PAD, "2_PAD", "Pad2", "KP_2"},
    {KEY_3_PAD, "3_PAD", "Pad3", "KP_3"},
    {KEY_4_PAD, "4_PAD", "Pad4", "KP_4"},
    {KEY_5_PAD, "5_PAD", "Pad5", "KP_5"},
    {KEY_6_PAD, "6_PAD", "Pad6", "KP_6"},
    {KEY_7_PAD, "7_PAD", "Pad7", "KP_7"},
    {KEY_8_PAD, "8_PAD", "Pad8", "KP_8"},
    {KEY_9_PAD, "9_PAD", "Pad9", "KP_9"},
    {KEY_F1, "F1", "F1", "F1"},
    {KEY_F2, "F2", "F2", "F2"},
    {KEY_F3, "F3", "F3", "F3"},
    {KEY_F4, "F4", "F4", "F4"},
    {KEY_F5, "F5", "F5", "F5"},
    {KEY_F6, "F6", "F6", "F6"},
    {KEY_F7, "F7", "F7", "F7"},
    {KEY_F8, "F8", "F8", "F8"},
    {KEY_F9, "F9", "F9", "F9"},
    {KEY_F10, "F10", "F10", "F10"},
    {KEY_F11, "F11", "F11", "F11"},
    {KEY_F12, "F12", "F12", "F12"},
    {KEY_ESC, "ESC", "Escape", "Escape"},
    {KEY_TILDE, "TILDE", "Tilde", "grave"},
    {KEY_MINUS, "MINUS", "Minus", "minus"},
    {KEY_EQUALS, "EQUALS", "Equals", "equal"},
    {KEY_BACKSPACE, "BACKSPACE", "Backspace", "BackSpace"},
    {KEY_TAB, "TAB", "Tab", "Tab"},
    {KEY_OPENBRACE, "OPENBRACE", "OpenBrace", "bracketleft"},
    {KEY_CLOSEBRACE, "CLOSEBRACE", "CloseBrace", "bracketright"},
    {KEY_ENTER, "ENTER", "Enter", "Return"},
    {KEY_COLON, "COLON", "Colon", "semicolon"},
    {KEY_QUOTE, "QUOTE", "Quote", "apostrophe"},
    {KEY_BACKSLASH, "BACKSLASH", "Backslash", "backslash"},
    {KEY_BACKSLASH2, "BACKSLASH2", "Backslash2", "less"},
    {KEY_COMMA, "COMMA", "Comma", "comma"},
    {KEY_STOP, "STOP", "Stop", "period"},
    {KEY_SLASH, "SLASH", "Slash", "slash"},
    {KEY_SPACE, "SPACE", "Space", "space"},
    {KEY_INSERT, "INSERT", "Insert", "Insert"},
    {KEY_DEL, "DEL", "Delete", "Delete"},
    {KEY_HOME, "HOME", "Home", "Home"},
    {KEY_END, "END", "End", "End"},
    {KEY_PGUP, "PGUP", "PageUp", "Prior"},
    {KEY_PGDN, "PGDN", "PageDown", "Next"},
    {KEY_LEFT, "LEFT", "LeftArrow", "Left"},
    {KEY_RIGHT, "RIGHT", "RightArrow", "Right"},
    {KEY_UP, "UP", "UpArrow", "Up"},
    {KEY_DOWN, "DOWN", "DownArrow", "Down"},
    {KEY_SLASH_PAD, "SLASH_PAD", "PadSlash", "KP_Divide"},
    {KEY_ASTERISK, "ASTERISK", "PadStar", "KP_Multiply"},
    {KEY_MINUS_PAD, "MINUS_PAD", "PadMinus", "KP_Subtract"},
    {KEY_PLUS_PAD, "PLUS_PAD", "PadPlus", "KP_Add"},
    {KEY_DEL_PAD, "DEL_PAD", "PadDelete", "KP_Delete"},
    {KEY_ENTER_PAD, "ENTER_PAD", "PadEnter", "KP_Enter"},
    {KEY_PRTSCR, "PRTSCR", "PrintScreen", "Print"},
    {KEY_PAUSE, "PAUSE", "Pause", "Pause"},
    {KEY_LSHIFT, "LSHIFT", "LeftShift", "Shift_L"},
    {KEY_RSHIFT, "RSHIFT", "RightShift", "Shift_R"},
    {KEY_LCONTROL, "LCONTROL", "LeftCtrl", "Control_L"},
    {KEY_RCONTROL, "RCONTROL", "RightCtrl", "Control_R"},
    {KEY_ALT, "ALT", "Alt", "Alt_L"},
    {KEY_ALTGR, "ALTGR", "AltGr", "ISO_Level3_Shift"},
    {KEY_LWIN, "LWIN", "LeftWin", "Super_L"},
    {KEY_RWIN, "RWIN", "RightWin", "Super_R"},
    {KEY_MENU, "MENU", "Menu", "Menu"},
    {KEY_SCRLOCK, "SCRLOCK", "ScrollLock", "Scroll_Lock"},
    {KEY_NUMLOCK, "NUMLOCK", "NumLock", "Num_Lock"},
    {KEY_CAPSLOCK, "CAPSLOCK", "CapsLock", "Caps_Lock"},
};

const Key_name *by_code(int code)
{
    for (const Key_name &k : names)
        if (k.code == code)
            return &k;
    return nullptr;
}

} // namespace

int Sys_Key_code(const char *name)
{
    if (!name)
        return 0;
    for (const Key_name &k : names)
        if (strcasecmp(k.name, name) == 0)
            return k.code;
    for (const Key_name &k : names)
        if (strcasecmp(k.x11, name) == 0)
            return k.code;
    return 0;
}

const char *Sys_Key_name(int code)
{
    const Key_name *k = by_code(code);
    return k ? k->name : nullptr;
}

const char *Sys_Key_shown(int code)
{
    const Key_name *k = by_code(code);
    return k ? k->shown : "?";
}
