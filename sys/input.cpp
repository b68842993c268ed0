// input.cpp -- the desktop's events to the game: keys by their place on the
// board into the library's key table, typed text into its key buffer, the
// pointer, the window's size, Alt+Enter and the close button.
#include "sys/input.h"

#include <allegro.h>
#include <SDL.h>

#include "sys/display.h"
#include "sys/keynames.h"
#include "sys/pads.h"
#include "sys/screen.h"
#include "sys/signals.h"

#include <cstring>

namespace {

// A key pressed whose typed text, if any, comes as the next event; it goes
// into the key buffer with that text, else with what the key types itself.
bool pending = false;
int pending_code = 0;
SDL_Keycode pending_sym = 0;

// What the keys that type no text put in the buffer, as the library's
// keyboard gave them.
int control_character(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return '\r';
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return '\t';
    case SDLK_DELETE: return 127;
    default: return 0;
    }
}

void flush_pending()
{
    if (pending)
        simulate_ukeypress(control_character(pending_sym), pending_code);
    pending = false;
}

void note_shifts()
{
    const SDL_Keymod m = SDL_GetModState();
    key_shifts = ((m & KMOD_SHIFT) ? KB_SHIFT_FLAG : 0) | ((m & KMOD_CTRL) ? KB_CTRL_FLAG : 0) |
                 ((m & KMOD_ALT) ? KB_ALT_FLAG : 0) | ((m & KMOD_GUI) ? KB_LWIN_FLAG : 0) |
                 ((m & KMOD_CAPS) ? KB_CAPSLOCK_FLAG : 0) | ((m & KMOD_NUM) ? KB_NUMLOCK_FLAG : 0);
}

// Each character of UTF-8 text into the key buffer, the first with the key that typed it.
void typed(const char *text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        int c = *p++, more = 0;
        if (c >= 0xf0) {
            c &= 0x07;
            more = 3;
        } else if (c >= 0xe0) {
            c &= 0x0f;
            more = 2;
        } else if (c >= 0xc0) {
            c &= 0x1f;
            more = 1;
        } else if (c >= 0x80) {
            continue; // not a character's first byte
        }
        for (; more > 0 && (*p & 0xc0) == 0x80; more--)
            c = c << 6 | (*p++ & 0x3f);
        if (more > 0)
            continue;
        simulate_ukeypress(c, pending ? pending_code : 0);
        pending = false;
    }
    pending = false;
}

void key_event(const SDL_KeyboardEvent &e)
{
    const int code = Sys_Key_of_scancode(e.keysym.scancode);
    const bool down = e.type == SDL_KEYDOWN;
    if (code)
        key[code] = down ? 1 : 0;
    note_shifts();
    if (!down)
        return;
    if ((e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT)) {
        if (!e.repeat)
            Sys_Display_toggle();
        key[code] = 0; // the game never sees Alt+Enter's Enter
        return;
    }
    // As the library's own keyboard did: a modifier or a lock alone is held
    // (key[], key_shifts), not typed.
    if (code >= KEY_MODIFIERS)
        return;
    pending = true;
    pending_code = code;
    pending_sym = e.keysym.sym;
}

int button_bits(Uint32 state)
{
    return ((state & SDL_BUTTON_LMASK) ? 1 : 0) | ((state & SDL_BUTTON_RMASK) ? 2 : 0) |
           ((state & SDL_BUTTON_MMASK) ? 4 : 0);
}

void window_event(const SDL_WindowEvent &e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Sys_Display_resized(e.data1, e.data2);
        Sys_Screen_refresh();
        break;
    case SDL_WINDOWEVENT_EXPOSED: Sys_Screen_refresh(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys let go of elsewhere never come back up here.
        for (int k = 0; k < KEY_MAX; k++)
            key[k] = 0;
        key_shifts = 0;
        break;
    case SDL_WINDOWEVENT_CLOSE: Sys_quit_close(); break;
    default: break;
    }
}

} // namespace

void Sys_Input_read()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type != SDL_TEXTINPUT)
            flush_pending();
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: key_event(e.key); break;
        case SDL_TEXTINPUT: typed(e.text.text); break;
        case SDL_MOUSEMOTION:
            mouse_x = e.motion.x;
            mouse_y = e.motion.y;
            mouse_b = button_bits(e.motion.state);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_x = e.button.x;
            mouse_y = e.button.y;
            mouse_b = button_bits(SDL_GetMouseState(nullptr, nullptr));
            break;
        case SDL_WINDOWEVENT: window_event(e.window); break;
        case SDL_QUIT: Sys_quit_close(); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: Sys_Pads_event(e); break;
        default: break;
        }
    }
    flush_pending();
}
