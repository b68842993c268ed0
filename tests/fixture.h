// fixture.h -- a headless library, small stand-in resources, a log of every
// sound and pause, and matches started by the game's own setup, for tests
// that drive the game pass by pass.
#pragma once
#include <allegro.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "match/state.h"

struct SoundCall {
    SAMPLE *spl;
    int vol, pan, freq;
};

extern std::vector<SoundCall> sounds; // every Sys_PlaySample since the fixture's SetUp
extern std::vector<unsigned> rests;   // every Sys_Rest, in milliseconds

// Called for each wait for a tick (pause loop, result screen, dialogs...).
// Tests use it to change key[] while the game waits. Unset: the wait returns.
extern std::function<void()> on_wait;

// The library without a display, 8 bits per pixel, and the tile corners.
// Safe to call any number of times.
void Headless();

// Stand-in datafiles: every bitmap of the catalogue at its size, filled with
// a colour of its own (FakeColour), every sample distinct; Own 24 x 24;
// buf, The_map, matsi, Cloaking and a memory screen. Made once per process.
void FakeResources();

// The colour that fills fake object i of a datafile (pictures 100+i,
// ships 20+i, missiles 60+i, textures 130+i, Own 250).
int FakeColour(DATAFILE *df, int i);

// The match state and every other global of the game back to its value at
// program start, all keys up,
// the hooks pointing at the logs above, MAP and map00..map03 closed.
void ResetGame();

// Fixture for most tests: Headless, FakeResources, ResetGame.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Opens a temporary stream holding text, for LoadMap and the map choice.
FILE *TextStream(const std::string &text);
// map00..map03 (Cave, Empty, Nice, Metal) opened on these texts; the four
// streams in that order.
std::array<FILE *, 4> MapStreams(const std::string &cave = "", const std::string &empty = "",
                                 const std::string &nice = "", const std::string &metal = "");

// A two-player match as NewGame_setup leaves it with these ships stored as
// the selections (voices as stored, Mad unless set), on an arena without
// walls: Red at (770 - size, 30) heading down, Green at (30, 570 - size)
// heading up.
void StartTwoPlayer(int red_ship = 0, int green_ship = 1);

// A bot match as BotGame_setup leaves it: Red on red_ship at (740, 70)
// heading down, the bot Blue_Ufo at (50, 500) heading up, no walls.
void StartBot(int red_ship = 0);

// The bot the settings choose ([bot] skill, or --bot), as the menu hands it
// to a bot match.
int Chosen_skill();

// Puts a ship somewhere, with no step behind it.
void Place(alus &ufo, int x, int y, int suunta);

// A shot already in flight.
template <typename Slot> void Flying(Slot &shot, int x, int y, int suunta, int aika = 0)
{
    shot.x = x;
    shot.y = y;
    shot.suunta = suunta;
    shot.viuh = 1;
    shot.aika = aika;
}

// A wall tile, without drawing it.
void Wall(int row, int col);

// The sounds of one sample in the log.
int Count(SAMPLE *spl);
// sound01.dat's object, as the log holds it.
SAMPLE *Effect(int object);
