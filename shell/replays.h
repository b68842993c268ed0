// replays.h -- a replay watched in the game's window or checked without one
// (--replay FILE [--verify] [--force]), and every match recorded.
#pragma once

// The settings' [replays]: recording on or off, and how many are kept.
// Called once the settings are read.
void Replays_from_settings();

// --replay: watches or checks replay_wanted as the options say; the
// status to exit with. Called by main in place of the game.
int Replay_main();
