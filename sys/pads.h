// pads.h -- game pads through SDL's game-controller layer: up to four pads in
// the order they were connected, taken and dropped as they come and go.
#pragma once

constexpr int PAD_SLOTS = 4;

// The pad inputs the game knows, by their place on the pad (south is A on
// most pads, east B, west X, north Y).
enum Pad_input {
    PAD_DPAD_UP,
    PAD_DPAD_DOWN,
    PAD_DPAD_LEFT,
    PAD_DPAD_RIGHT,
    PAD_SOUTH,
    PAD_EAST,
    PAD_WEST,
    PAD_NORTH,
    PAD_START,
    PAD_BACK,
    PAD_INPUTS
};
enum Pad_axis { PAD_STICK_X, PAD_STICK_Y, PAD_AXES }; // the left stick, -32768 .. 32767, y down

// Starts SDL's game controllers (no video, no signal handlers of its own) and
// takes the pads already connected. False when there are none to be had: the
// game plays on with the keys.
bool Sys_Pads_start();
void Sys_Pads_stop();
// Takes in what SDL has heard since the last call: pads connected or pulled
// out, buttons and sticks. Once a pass, before the pads are read.
void Sys_Pads_poll();
// A pad plugged in or out, among the events the window's reading takes.
union SDL_Event;
void Sys_Pads_event(const SDL_Event &e);
// Whether pad slot n (0 .. PAD_SLOTS-1) holds a connected pad; a pad pulled
// out leaves its slot empty and the next pad connected takes the first empty one.
bool Sys_Pad_connected(int n);
// The state of slot n as of the last poll; false and 0 for an empty slot.
bool Sys_Pad_held(int n, Pad_input input);
int Sys_Pad_axis(int n, Pad_axis axis);
// A rumble of the given strength (0 .. 65535 for the low and the high motor)
// for ms milliseconds, where the pad has one.
void Sys_Pad_rumble(int n, int low, int high, int ms);
