// setup.h -- what a match does before its first pass.
#pragma once

void NewGame_setup(); // two-player match
void BotGame_setup(); // bot match
void Mika_aani();     // voice table
void Mika_Rata();     // map choice: points MAP at the selected stream
