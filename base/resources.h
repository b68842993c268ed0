// resources.h -- every datafile, bitmap and map stream of the game, and the
// catalogue of which object of which file is used for what. Loaded by the
// start-up (shell/init.cpp), valid until shutdown; read by every game folder.
#pragma once
#include <allegro.h>
#include <cstdio>

extern int buf_x, buf_y; // requested screen size, 800 x 600
extern char versio[32];  // shown in the exit banner

extern DATAFILE *data;     // pictures.dat
extern DATAFILE *ship;     // ship.dat
extern DATAFILE *missiles; // Missiles.dat
extern DATAFILE *textures; // Textures.dat
extern DATAFILE *sound01;  // sound01.dat, effects
extern DATAFILE *sound02;  // sound02.dat, voices
extern BITMAP *Own;        // OwnShip.bmp, the player-made ship

extern BITMAP *buf;      // back buffer of the menu and of every match
extern BITMAP *The_map;  // rendered arena background
extern BITMAP *matsi;    // result screen
extern BITMAP *Cloaking; // 24 x 24 of colour 0: a cloaked ship

extern FILE *map00, *map01, *map02, *map03; // Cave, Empty, Nice, Metal
// The stream the next map load reads (one of map00..map03, or null).
extern FILE *MAP;

// pictures.dat
enum {
    PIC_SPLASH = 0,  // first splash, 400 x 400 at (200, 100)
    PIC_PHASER = 1,  // phaser shot
    PIC_CREDITS = 2, // 800 x 600
    PIC_PALETTE = 3, // the game palette
    PIC_PAUSE = 4,   // at (358, 300)
    PIC_UNUSED = 5,
    PIC_EXIT = 6,    // 400 x 400 at (200, 100)
    PIC_BUTTONS = 7, // 300 x 100 button sheet
    PIC_RESULT = 8,  // 400 x 400 at (200, 100) of matsi
    PIC_SPLASH2 = 9, // 800 x 600
    PIC_COUNT = 10
};

// ship.dat
enum {
    SHIP_BIKESHIP = 0,
    SHIP_BLACK = 1,
    SHIP_TANK = 2,
    SHIP_BLUE_UFO = 3,
    SHIP_CAR = 4,
    SHIP_GREEN_UFO = 5,
    SHIP_KILLER = 6,
    SHIP_POLICE = 7,
    SHIP_RED_UFO = 8,
    SHIP_YELLOW = 9,
    SHIP_UNUSED = 10,
    SHIP_BOOM_FIRST = 11,
    SHIP_BOOM_LAST = 17, // explosion frames 1..7
    SHIP_COUNT = 18
};

// Each ship's square size in pixels, by ship.dat object; the player's own
// ship is as big as the smallest.
constexpr int SHIP_SIZES[SHIP_UNUSED] = {24, 26, 28, 26, 30, 24, 26, 30, 24, 24};
constexpr int OWN_SHIP_SIZE = 24;
constexpr int SHIP_SIZE_MAX = 30;

// Missiles.dat
enum { MIS_UNUSED = 0, MIS_STANDARD = 1, MIS_POLICE = 2, MIS_KILLER = 3, MIS_TANK = 4, MIS_COUNT = 5 };

// Textures.dat: objects 0..17 are the walls of codes 1..18, 18 the empty cell.
enum { TEX_EMPTY = 18, TEX_COUNT = 19 };

// sound01.dat
enum { SND_SHOT_END = 0, SND_MISSILE = 1, SND_UNUSED2 = 2, SND_UNUSED3 = 3, SND_PHASER = 4, SND_COUNT = 5 };

// sound02.dat: voice v uses 3v (hit by missile), 3v + 1 (hit by phaser), 3v + 2 (round won).
enum { VOICE_COUNT = 4, VOICE_SAMPLES = 12 };

// What the game reads of each datafile, by position: B bitmap, P palette,
// S sample, - not read (any object will do; see sys/filecheck.h).
constexpr const char PICTURES_LAYOUT[] = "BBBPB-BBBB";
constexpr const char SHIP_LAYOUT[] = "BBBBBBBBBB-BBBBBBB";
constexpr const char MISSILES_LAYOUT[] = "-BBBB";
constexpr const char TEXTURES_LAYOUT[] = "BBBBBBBBBBBBBBBBBBB";
constexpr const char SOUND01_LAYOUT[] = "SS--S";
constexpr const char SOUND02_LAYOUT[] = "SSSSSSSSSSSS";

inline BITMAP *Bmp(DATAFILE *df, int i)
{
    return static_cast<BITMAP *>(df[i].dat);
}
inline SAMPLE *Smp(DATAFILE *df, int i)
{
    return static_cast<SAMPLE *>(df[i].dat);
}
