// input.h -- what the desktop sends the game's window: keys into the
// library's table of held keys (by where they sit on the board) and its key
// buffer (what they type), the pointer and its buttons, the window's size,
// Alt+Enter and the close button.
#pragma once

// Reads everything the desktop has sent so far; called at each tick of the pace.
void Sys_Input_read();
