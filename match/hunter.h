// hunter.h -- the bot that fights back. It flies a ship only by pressing that
// side's controls, so the turn gate, the steps, the walls, the fire cadence
// and the capacities hold for it as for a player.
#pragma once

#include "base/state.h"

// Which bot a bot match has is a Skill, Bot_skill in the match state
// (base/state.h); the shell reads it from the settings ([bot] skill) and
// hands it to BotGame.

// The skill of a name ("designed", "easy", "normal", "hard", any case);
// designed for anything else.
int Skill_named(const char *name);

// Readies a hunter for a side (Red 0, Green 1) at a level, for the walls and
// ships the match has now. Its own generator is seeded here: rand() is never used.
void Hunter_start(int side, int skill, unsigned seed);

// This pass's controls of the side, written into its row of controls_held.
// Looks only at what a player sees: the ships, the shots in flight, the walls.
void Hunter_press(int side);
