// setup.h -- what a match does before its first pass.
#pragma once

// The selections (base/selections.h) are the setup dialog's, which the shell
// has run before.
void NewGame_setup();          // two-player match
void BotGame_setup(int skill); // bot match against this bot (a Skill)
void Mika_aani();              // voice table
void Mika_Rata();              // map choice: points MAP at the stream of arena_choice
