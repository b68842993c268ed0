// notice.h -- a message for a player who started the game from the desktop,
// where nobody reads its terminal output.
#pragma once

// When none of standard input, output and error is a terminal and there is
// a display: starts program (the game's own, by its path) as `program
// --notice TEXT` in a session of its own, its standard streams on /dev/null
// and none of the caller's descriptors, and returns at once. The text goes
// as an argument, never through a shell. Otherwise does nothing.
void Sys_Notice(const char *program, const char *text);

// The notice's side: shows the text in a small window until it is
// dismissed; 0 when it was shown.
int Sys_Notice_show(const char *text);
