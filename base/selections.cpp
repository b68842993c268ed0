// selections.cpp -- the players' choices as the program starts.
#include "base/selections.h"

int red_alus = 0, green_alus = 0, red_voc = 0, green_voc = 0;
int arena_choice = 0;

char The_Red_name[NAME_SIZE] = "RedPlayer";
char The_Green_name[NAME_SIZE] = "GreenPlayer";

int confirmation_escaped = 0;
