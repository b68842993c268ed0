// hunter.h -- the bot that fights back. It flies a ship only by pressing that
// side's controls, so the turn gate, the steps, the walls, the fire cadence
// and the capacities hold for it as for a player.
#pragma once

#include "arena/tiles.h"

// Which bot a bot match has: the designed random walker, or the hunter at a level.
enum Skill { SKILL_DESIGNED, SKILL_EASY, SKILL_NORMAL, SKILL_HARD };

// The bot of bot matches (Bot_skill, in match/state.h); BotGame_setup takes
// it from the settings ([bot] skill).

// What a hunter knows and has planned, kept from pass to pass in the match state.
struct Hunter {
    int skill;
    unsigned rng;
    int size, off;            // the ship's size; where in its node the ship sits
    int lo, hi;               // tiles a node's ship touches, from its own corner tile
    unsigned char open[MAP_ROWS][MAP_COLS];
    unsigned char moves[MAP_ROWS][MAP_COLS]; // bit k: the move of `around[k]` is open
    short dist[MAP_ROWS][MAP_COLS]; // nodes from the other ship
    int field_c, field_r;     // the other ship's node when dist was made
    // The next dist, made a share a pass so that no pass pays for all of it.
    short fresh[MAP_ROWS][MAP_COLS];
    int queue[MAP_ROWS * MAP_COLS], head, tail, making, make_c, make_r;
    int goal_c, goal_r;       // the node it is flying to; -1: none
    int pass, next_look;
    int mode;                 // what it is doing: approach, aim, dodge or unstick
    int mode_until;
    int aim;                  // heading it turns to, to fire; -1: none
    int fire_missile, fire_phaser;
    int move_h, move_sign;    // a move held through a dodge or an unstick
    int turn_dir;
    int last_x, last_y, moved_for, still, idle;
    int aiming, enemy_pain, no_aim_until; // passes aimed since the other ship was last hurt
    int seen_x, seen_y, seen_vx, seen_vy, seen;
    unsigned judged, dodged; // the other side's shots looked at once, and those it dodges
};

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
