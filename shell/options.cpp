// options.cpp -- the option flags.
#include "shell/options.h"

int tormays = 0;
int info_box = 0;
int kello = 0;
int tiedot = 0;
