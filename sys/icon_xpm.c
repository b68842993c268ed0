/* icon_xpm.c -- the XPM text of the desktop's icon, as the data generator writes it. */
#include "vennaroikka.xpm"

const char *const *Sys_icon_xpm(void)
{
    return (const char *const *)vennaroikka;
}
