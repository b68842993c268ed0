// picture.h -- the arena as the game draws it, with the start boxes marked.
#pragma once
#include <string>

// Writes The_map, with every start box outlined, as a PNG; the colours come
// from pictures.dat in data_dir. False when the file cannot be written.
bool Write_picture(const std::string &png, const std::string &data_dir);
