// loop.h -- the two kinds of match, their passes, the pause and the result screen.
#pragma once

// Two-player match: setup, passes, result screen; called by the menu once
// the setup dialog has stored the selections (a setup closed with Escape
// plays no pass).
int NewGame();
int BotGame(int skill); // bot match against this bot (a Skill)

// One pass of each loop. False when the match is over: Escape was down
// before the pass, or a ship died in it (that frame is not shown).
bool NewGame_pass();
bool BotGame_pass();

// 1: every pass clears the back buffer before the arena is copied over it,
// even where the copy covers it all (tests hold the quick way against it).
extern int background_plain;
// Called at the end of every pass when set: the shell's options dialog on F6.
extern void (*options_hook)();
int WhoWinner();  // the result screen, until Space
