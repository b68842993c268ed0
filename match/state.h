// state.h -- the ships, the shot slots, the capacities, the frame counters and
// the selections that every match shares. Defined in state.cpp; they live for
// the whole run and a match's setup resets only part of them.
#pragma once
#include <allegro.h>
#include <cstdio>

// A ship. Fields in the order the game has always kept them.
struct alus {
    int x, y;            // top-left corner of the picture
    int edel_x, edel_y;  // position before the last step, restored when a move is refused
    int leveys, korkeus; // collision box
    int suunta;          // heading, 0..15
    int angle;           // draw angle, recomputed every pass
    int kesto;           // pain this round
    int energia;         // unused
    int voitot;          // rounds won this match
    int tuotanto;        // unused
    int nopeus;          // step length
    char nimi[12];       // unused; the names live in The_Red_name / The_Green_name
    int pan, pitch;      // how this ship's sounds are played
    int Kuolema;         // a value of Die
    SAMPLE *tuska1;      // hit by a missile
    SAMPLE *tuska2;      // hit by a phaser
    SAMPLE *win;         // won a round
    BITMAP *kuva;        // what is drawn for the ship now
    BITMAP *MissKuva;    // what its missiles look like
    int Special;         // 1 = cloaks instead of firing missiles
    int SpecOn;          // 1 = cloaked
    int CloakingTime;    // passes since the cloak last toggled
};

// A missile slot. tuho, nopeus and ammuttu mean something in element 0 only:
// the side's damage, speed and fired count.
struct missile {
    int x, y, suunta, angle, tuho, lataus, nopeus, viuh, ammuttu, aika;
};

// A phaser slot. ammuttu and nopeus mean something in element 0 only.
struct phasers {
    int x, y, suunta, ammuttu, viuh, lataus, nopeus, aika;
};

enum Die { EiKuolla = 0, Kuolla = 1, Kuollut = 2 };
enum ammuttu { Ei = 0, Joo = 1 };
enum Voittajat { Red = 0, Green = 1 };
enum SijaintiY { Ylhaalla = 0, Alhaalla = 1 };
enum SijaintiX { Oikealla = 0, Vasemmalla = 1 };

constexpr int MISSILE_SLOTS = 8;
constexpr int PHASER_SLOTS = 15;
// Phaser slots 0..13 carry shots; slot 14 is only ever cleared by the setup.
constexpr int PHASERS_IN_USE = 14;

extern alus ufo1;                     // Red
extern alus ufo2;                     // Green, or the bot
extern missile kaveri1[MISSILE_SLOTS]; // Red's missiles
extern missile kaveri2[MISSILE_SLOTS]; // Green's missiles
extern phasers laser1[PHASER_SLOTS];   // Red's phasers
extern phasers laser2[PHASER_SLOTS];   // Green's phasers
extern int Missiles1, Missiles2;       // missile capacities, 5 at start
extern int Boot;                       // 1 in a bot match

// Every shot slot of both sides free and parked at (-20, -20), the fired
// counts 0; at the start of every match.
void Clear_slots();
// A side's fired count (ammuttu of slot 0) less one shot, never below 0.
// Called wherever a shot leaves flight: hits, walls, expiry.
void Lower_count(int &ammuttu);

// Selections stored by the setup dialogs.
extern int red_alus, green_alus, red_voc, green_voc;

// The stream the next map load reads (one of map00..map03, or null).
extern FILE *MAP;

// Frame counters; none is reset by a match's setup.
extern int laskuri, laskuri2;   // passes since Red's / Green's last missile
extern int laskuri3, laskuri4;  // passes since Red's / Green's last phaser
extern int kaantya, kaantya2;   // passes since Red's / Green's last turn
