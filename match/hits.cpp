// hits.cpp -- hits on ships, rounds, the explosion and ship-to-ship collision.
#include "match/hits.h"

int deadtime1 = 0, deadtime2 = 0;

void Green_Pam() {}
void Red_Pam() {}
void Green_Pum() {}
void Red_Pum() {}
void Any_winners() {}
void Kuolleva() {}
void F2_jippo() {}
