// gamedata.cpp -- makes every file the game reads: the sources of the six
// datafiles (pictures and samples, with a packing list for the dat tool) in
// the stage folder, and the maps, OwnShip.bmp and the player's files in the
// data folder. Usage: vennaroikka_gamedata STAGE_DIR DATA_DIR ESPEAK_NG
// (the espeak-ng program that speaks the voices)
// After packing: vennaroikka_gamedata --tidy FILE.dat (see tidy.cpp)
// vennaroikka_gamedata --plain-voices DIR ESPEAK_NG writes the voices' lines
// unshaped into DIR (see tools/voices_check.py)
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/art.h"
#include "tools/output.h"
#include "tools/speech.h"

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--tidy")
        return TidyDatafile(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--plain-voices") {
        SetOutput(argv[2], argv[2]);
        SetSpeaker(argv[3]);
        MakePlainVoices();
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s STAGE_DIR DATA_DIR ESPEAK_NG\n", argv[0]);
        return 2;
    }
    // the library without a display: memory bitmaps, the font and BMP saving
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    SetOutput(argv[1], argv[2]);
    SetSpeaker(argv[3]);
    MakePictures();
    MakeShips();
    MakeMissiles();
    MakeTextures();
    MakeEffects();
    MakeVoices();
    MakeMaps();
    MakePlayerKit();
    FinishPacking();
    return 0;
}
