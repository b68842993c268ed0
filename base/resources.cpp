// resources.cpp -- the loaded data, empty until the start-up loads it.
#include "base/resources.h"

int buf_x = 800, buf_y = 600;
char versio[32] = "1.2";

DATAFILE *data = nullptr;
DATAFILE *ship = nullptr;
DATAFILE *missiles = nullptr;
DATAFILE *textures = nullptr;
DATAFILE *sound01 = nullptr;
DATAFILE *sound02 = nullptr;
BITMAP *Own = nullptr;

BITMAP *buf = nullptr;
BITMAP *The_map = nullptr;
BITMAP *matsi = nullptr;
BITMAP *Cloaking = nullptr;

FILE *map00 = nullptr, *map01 = nullptr, *map02 = nullptr, *map03 = nullptr;
FILE *MAP = nullptr;
