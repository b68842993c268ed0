// mapfile.h -- reading a map file into kehveli.
#pragma once

void LoadMap(); // reads MAP into kehveli and closes it; once per match
