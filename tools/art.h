// art.h -- the makers of the game's content, one per datafile or file group,
// each adding its objects in catalogue order (see shell/resources.h).
#pragma once

void MakePictures(); // pictures.dat
void MakeShips();    // ship.dat
void MakeMissiles(); // Missiles.dat
void MakeTextures(); // Textures.dat
void MakeEffects();  // sound01.dat
void MakeVoices();   // sound02.dat
// The voices' lines as espeak-ng says them, unshaped, for measuring what
// the shaping does to the words; and lines.txt naming them.
void MakePlainVoices();
void MakeMaps();      // Cave.map, Empty.map, Nice.map, Metal.map
void MakePlayerKit(); // OwnShip.bmp, OwnShip.txt, Palette.bmp, vennaroikka.xpm

// Zeroes the unset bytes the dat tool leaves in palettes; 0 on success.
int TidyDatafile(const char *path);
