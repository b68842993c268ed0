/* icon.c -- the game's icon, made by the data generator, as the window's icon. */
#include "vennaroikka.xpm"

/* The library's own pointer to the picture it gives the window it makes. */
extern void *allegro_icon;

void Sys_Use_icon(void) { allegro_icon = vennaroikka; }
