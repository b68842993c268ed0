// pads.cpp -- the pad slots over SDL's game-controller layer.
#include "sys/pads.h"

#include <SDL.h>

#include "sys/display.h"
#include "sys/input.h"

namespace {

bool started = false;
SDL_GameController *slot[PAD_SLOTS] = {};
SDL_JoystickID slot_id[PAD_SLOTS] = {};

const SDL_GameControllerButton button_of[PAD_INPUTS] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,          SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,
};
const SDL_GameControllerAxis axis_of[PAD_AXES] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY};

bool taken(SDL_JoystickID id)
{
    for (int n = 0; n < PAD_SLOTS; n++)
        if (slot[n] && slot_id[n] == id)
            return true;
    return false;
}

// Device index to the first empty slot, unless it is taken already or no slot is empty.
void take(int device)
{
    if (!SDL_IsGameController(device) || taken(SDL_JoystickGetDeviceInstanceID(device)))
        return;
    for (int n = 0; n < PAD_SLOTS; n++) {
        if (slot[n])
            continue;
        slot[n] = SDL_GameControllerOpen(device);
        if (slot[n])
            slot_id[n] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot[n]));
        return;
    }
}

void take_all()
{
    const int count = SDL_NumJoysticks();
    for (int d = 0; d < count; d++)
        take(d);
}

void drop(SDL_JoystickID id)
{
    for (int n = 0; n < PAD_SLOTS; n++)
        if (slot[n] && slot_id[n] == id) {
            SDL_GameControllerClose(slot[n]);
            slot[n] = nullptr;
        }
    // A fifth pad waiting gets the slot.
    take_all();
}

bool in_range(int n)
{
    return started && n >= 0 && n < PAD_SLOTS && slot[n];
}

} // namespace

bool Sys_Pads_start()
{
    if (started)
        return true;
    // The library handles the signals and the window; SDL is here for the pads alone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    started = true;
    take_all();
    return true;
}

void Sys_Pads_stop()
{
    if (!started)
        return;
    for (SDL_GameController *&c : slot)
        if (c) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
    started = false;
}

void Sys_Pads_poll()
{
    if (!started)
        return;
    // Polling pumps SDL's events, which updates every open pad as well.
    // With the window open its events are the window's reading's, which
    // hands the pads theirs: a key read here would be lost to the game.
    if (Sys_Window()) {
        Sys_Input_read();
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Sys_Pads_event(e);
}

void Sys_Pads_event(const SDL_Event &e)
{
    if (!started)
        return;
    if (e.type == SDL_CONTROLLERDEVICEADDED)
        take(e.cdevice.which);
    else if (e.type == SDL_CONTROLLERDEVICEREMOVED)
        drop(e.cdevice.which);
}

bool Sys_Pad_connected(int n)
{
    return in_range(n);
}

bool Sys_Pad_held(int n, Pad_input input)
{
    return in_range(n) && SDL_GameControllerGetButton(slot[n], button_of[input]) != 0;
}

int Sys_Pad_axis(int n, Pad_axis axis)
{
    return in_range(n) ? SDL_GameControllerGetAxis(slot[n], axis_of[axis]) : 0;
}

void Sys_Pad_rumble(int n, int low, int high, int ms)
{
    if (in_range(n))
        SDL_GameControllerRumble(slot[n], Uint16(low), Uint16(high), Uint32(ms));
}
