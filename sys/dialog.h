// dialog.h -- the library's modal dialog and alert, run at the game's pace.
#pragma once
#include <allegro.h>

// Runs a dialog until it closes, its loop paced to the game's frames; the
// pointer shows while it runs. Returns the control that closed it.
int Sys_Do_dialog(DIALOG *dialog, int focus);
// The library's alert box; returns 1 or 2, the button chosen.
int Sys_Alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2, int c1, int c2);

// Stand-ins for the modal calls, for tests; null in the game.
extern int (*Sys_dialog_hook)(DIALOG *dialog, int focus);
extern int (*Sys_alert_hook)(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2,
                             int c1, int c2);
