// hunter.h -- the bot that fights back. It flies a ship only by pressing that
// side's controls, so the turn gate, the steps, the walls, the fire cadence
// and the capacities hold for it as for a player.
#pragma once

// Which bot a bot match has: the designed random walker, or the hunter at a level.
enum Skill { SKILL_DESIGNED, SKILL_EASY, SKILL_NORMAL, SKILL_HARD };

// The bot of bot matches; BotGame_setup takes it from the settings ([bot] skill).
extern int Bot_skill;

// The skill of a name ("designed", "easy", "normal", "hard", any case);
// designed for anything else.
int Skill_named(const char *name);

// A bot match whose Green is flown by the hunter.
bool Hunter_match();
// A bot match whose Green is the designed random walker.
bool Designed_bot();

// Readies a hunter for a side (Red 0, Green 1) at a level, for the walls and
// ships the match has now. Its own generator is seeded here: rand() is never used.
void Hunter_start(int side, int skill, unsigned seed);

// This pass's controls of the side, written into its row of controls_held.
// Looks only at what a player sees: the ships, the shots in flight, the walls.
void Hunter_press(int side);
