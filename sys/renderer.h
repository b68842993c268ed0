// renderer.h -- SDL's renderer on the game's window, where the machine draws
// with a GPU: the 800 x 600 frame goes up as a texture and the GPU enlarges
// it. Where only a software renderer is there, the window surface (screen.cpp
// enlarging by itself) is faster, and the renderer is not used.
#pragma once

struct SDL_Window;
struct SDL_Renderer;

// How frames are presented: [display] present.
enum { SYS_PRESENT_AUTO, SYS_PRESENT_SURFACE, SYS_PRESENT_RENDERER };

// The window flags a window presenting that way is made with.
unsigned Sys_Renderer_window_flags(int present);

// The renderer for the window, as present asks: auto keeps it only where a
// GPU draws, renderer keeps any renderer SDL can make (one line when it can
// make none: the window surface then), surface makes none.
void Sys_Renderer_start(SDL_Window *window, int present);

// The renderer in use; null when frames go through the window surface.
SDL_Renderer *Sys_Renderer();

// A renderer draws in software: SDL's own software renderer, or OpenGL
// through Mesa's llvmpipe, softpipe or swrast (gl_renderer, GL_RENDERER's
// string; null when not OpenGL).
bool Sys_Renderer_software(const char *name, bool software_flag, const char *gl_renderer);
