// setup.cpp -- what a match does before its first pass: resets, the ship,
// voice and map tables, the map load and the start positions, from the
// selections the shell's setup dialog has stored.
#include "match/setup.h"

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "match/hits.h"
#include "match/hunter.h"
#include "match/starts.h"
#include "match/state.h"
#include "base/resources.h"

#include <ctime>
#include <initializer_list>

static void Mika_alus(); // the ship table

namespace {

struct ShipRow {
    int picture;  // ship.dat object, or -1 for the player-made ship
    int tuho;     // missile damage, or -1 to leave it
    int capacity; // or -1 to leave it
    int missile;  // Missiles.dat object, or -1 to leave the default
    int special;
};

const ShipRow ship_rows[] = {
    {SHIP_RED_UFO, 5, -1, -1, 0},       // Red_Ufo
    {SHIP_GREEN_UFO, 5, -1, -1, 0},     // Green_Ufo
    {SHIP_TANK, 5, -1, MIS_TANK, 0},    // Tank
    {SHIP_CAR, 5, -1, -1, 0},           // Car
    {SHIP_YELLOW, 5, -1, -1, 0},        // Yellow
    {SHIP_BIKESHIP, 5, -1, -1, 0},      // BikeShip
    {SHIP_POLICE, 4, 6, MIS_POLICE, 0}, // Police
    {SHIP_BLUE_UFO, 5, -1, -1, 0},      // Blue_Ufo
    {SHIP_BLACK, -1, -1, -1, 1},        // Black: cloaks, fires no missiles
    {SHIP_KILLER, 4, 7, MIS_KILLER, 0}, // Killer
    {-1, 5, -1, -1, 0},                 // Yqu, OwnMade and anything else
};

void apply_ship(int index, alus &ufo, missile &group, int &capacity)
{
    const ShipRow &row = ship_rows[(index >= 0 && index <= 9) ? index : 10];
    ufo.kuva = row.picture >= 0 ? Bmp(ship, row.picture) : Own;
    ufo.leveys = ufo.korkeus = row.picture >= 0 ? SHIP_SIZES[row.picture] : OWN_SHIP_SIZE;
    if (row.tuho >= 0)
        group.tuho = row.tuho;
    if (row.capacity >= 0)
        capacity = row.capacity;
    if (row.missile >= 0)
        ufo.MissKuva = Bmp(missiles, row.missile);
    if (row.special)
        ufo.Special = 1;
}

void apply_voice(int v, alus &ufo)
{
    if (v < 0 || v >= VOICE_COUNT)
        v = 0; // the voice list has four entries; nothing else reaches here
    ufo.tuska1 = Smp(sound02, 3 * v);
    ufo.tuska2 = Smp(sound02, 3 * v + 1);
    ufo.win = Smp(sound02, 3 * v + 2);
}

// A match left with Escape may have stopped part-way through an explosion or
// with a ship cloaked: neither goes on into the next.
void reset_rounds()
{
    ufo1.voitot = 0;
    ufo2.voitot = 0;
    ufo1.Kuolema = EiKuolla;
    ufo2.Kuolema = EiKuolla;
    deadtime1 = 0;
    deadtime2 = 0;
    ufo1.SpecOn = 0;
    ufo2.SpecOn = 0;
}

void reset_sound_and_speeds()
{
    ufo1.pan = 128;
    ufo1.pitch = 1000;
    ufo2.pan = 128;
    ufo2.pitch = 1000;
    kaveri1[0].nopeus = 3;
    kaveri2[0].nopeus = 3;
    laser1[0].nopeus = 4;
    laser2[0].nopeus = 4;
}

void default_missiles()
{
    ufo1.MissKuva = Bmp(missiles, MIS_STANDARD);
    ufo2.MissKuva = Bmp(missiles, MIS_STANDARD);
}

// The last steps of both setups: the ship and voice tables, the map load,
// and both ships unhurt at their speed.
void ships_and_arena()
{
    Mika_alus();
    Mika_aani();
    LoadMap();
    MapProgram();
    ufo1.kesto = 0;
    ufo2.kesto = 0;
    ufo1.nopeus = 2;
    ufo2.nopeus = 2;
}

void place(alus &ufo, int x, int y, int suunta)
{
    ufo.edel_x = ufo.x = x;
    ufo.edel_y = ufo.y = y;
    ufo.suunta = suunta;
}

} // namespace

static void Mika_alus()
{
    ufo1.Special = 0;
    ufo2.Special = 0;
    apply_ship(red_alus, ufo1, kaveri1[0], Missiles1);
    apply_ship(green_alus, ufo2, kaveri2[0], Missiles2);
}

void Mika_aani()
{
    apply_voice(red_voc, ufo1);
    apply_voice(green_voc, ufo2);
}

void Mika_Rata()
{
    switch (arena_choice) {
    case 0: MAP = map00; break;
    case 2: MAP = map02; break;
    case 3: MAP = map03; break;
    default: MAP = map01; break;
    }
}

void NewGame_setup()
{
    Boot = 0;
    reset_rounds();
    reset_sound_and_speeds();
    Clear_slots();
    default_missiles();
    Mika_Rata();
    ships_and_arena();
    place(ufo1, RED_START_RIGHT - ufo1.leveys, RED_START_Y, 8);
    place(ufo2, GREEN_START_X, GREEN_START_BOTTOM - ufo2.korkeus, 0);
}

void BotGame_setup(int skill)
{
    Boot = 1;
    Bot_skill = skill;
    reset_rounds();
    place(ufo1, BOT_RED_X, BOT_RED_Y, 8);
    place(ufo2, BOT_GREEN_X, BOT_GREEN_Y, 0);
    reset_sound_and_speeds();
    Clear_slots();
    green_alus = 7; // Blue_Ufo
    green_voc = 0;  // Mad
    default_missiles();
    // The designed bot's match is always played on Empty; a bot that finds
    // its way plays on the arena the options choose.
    if (Hunter_match())
        Mika_Rata();
    else
        MAP = map01;
    ships_and_arena();
    if (Hunter_match()) {
        static unsigned matches = 0;
        Hunter_start(Green, Bot_skill, unsigned(time(nullptr)) * 2654435761u + ++matches);
    }
}
