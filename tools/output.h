// output.h -- where the generator puts what it makes: the sources of the six
// datafiles (pictures, samples) with a packing list for the dat tool, and the
// loose files the game and the player read.
#pragma once
#include <allegro.h>

#include <string>
#include <vector>

void SetOutput(const std::string &stage_dir, const std::string &data_dir);

// The next object of a datafile: writes its source file into the stage folder
// and its line "datafile kind file" to the packing list. Takes the bitmap.
void AddBitmap(const std::string &datafile, const std::string &name, BITMAP *b);
void AddPalette(const std::string &datafile, const std::string &name);
// Mono samples at 22050 Hz, each value within -1..1.
void AddSample(const std::string &datafile, const std::string &name, const std::vector<float> &s);
// Writes the packing list; call once at the end.
void FinishPacking();

// Loose files in the data folder.
void SaveDataBitmap(const std::string &file, BITMAP *b);
void SaveDataText(const std::string &file, const std::string &text);

constexpr int RATE = 22050;
