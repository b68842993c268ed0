// notice.h -- a message for a player who started the game from the desktop,
// where nobody reads its terminal output.
#pragma once

// Shows the text in a small window and waits until it is dismissed, when
// there is a display and stderr is not a terminal; otherwise does nothing.
// The text reaches the window as data, never through a shell.
void Sys_Notice(const char *text);
