// icon.h -- the game's icon (the picture the data generator draws for the
// desktop) on the game's window.
#pragma once

struct SDL_Window;
void Sys_Window_icon(SDL_Window *window);
