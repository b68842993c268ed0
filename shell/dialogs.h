// dialogs.h -- the setup dialogs, the options dialog and the names.
#pragma once
#include <allegro.h>

#include "base/selections.h"

extern DIALOG the_dialog[];  // two-player setup
extern DIALOG the_Bot[];     // bot setup
extern DIALOG the_options[]; // options; entry 13 lists the arenas (arena_choice)

// The names, NAME_SIZE and confirmation_escaped are the players' selections
// (base/selections.h).

const char *listbox_getter(int index, int *list_size); // the twelve ships
const char *musicbox(int index, int *list_size);       // the four voices
const char *levelbox(int index, int *list_size);       // the four maps

// The setups' dialog and confirmation. Each returns once the key that closed
// the confirmation is up (waiting at the game's pace).
void NewGame_dialog(); // two-player setup dialog and confirmation; stores the selections
void BotGame_dialog(); // bot setup dialog and confirmation; stores Red's selections
// An online match's setup: this machine's side of the two-player setup
// dialog only (Red 0, Green 1), storing that side's selections; then, once
// the other side's have come, the confirmation with both. False when it was
// closed with Escape.
void Online_dialog(int side);
bool Online_confirmation();
int Options();      // the options dialog with the option flags; from the menu and F6
void All_options(); // what the All box turns on
void F6nappi();     // the options dialog on F6, returning once its closing key is up; both frame loops
