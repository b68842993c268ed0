// virtual_pad.h -- a game pad SDL believes in, with every button and axis of
// a standard pad: tests and benchmarks drive pads with it, no hardware needed.
#pragma once

#include <SDL.h>

#include <cstring>

// Attaches a pad and opens it; nullptr, with SDL_GetError saying why, when
// SDL will not. A rumble asked of the pad reaches rumble with userdata.
inline SDL_Joystick *Attach_virtual_pad(void *userdata = nullptr,
                                        int (*rumble)(void *, Uint16, Uint16) = nullptr)
{
    SDL_VirtualJoystickDesc d;
    memset(&d, 0, sizeof d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    d.userdata = userdata;
    d.Rumble = rumble;
    const int device = SDL_JoystickAttachVirtualEx(&d);
    return device < 0 ? nullptr : SDL_JoystickOpen(device);
}
