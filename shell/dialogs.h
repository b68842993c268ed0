// dialogs.h -- the setup dialogs, the options dialog and the names.
#pragma once
#include <allegro.h>

extern DIALOG the_dialog[];  // two-player setup
extern DIALOG the_Bot[];     // bot setup
extern DIALOG the_options[]; // options; entry 13's d1 is the map choice

// A name holds up to 31 characters; in the library's text encoding (UTF-8)
// one character takes up to 4 bytes.
constexpr int NAME_CHARS = 31;
constexpr int NAME_SIZE = (NAME_CHARS + 1) * 4;
// A "Name: " line of the result screen or the info box with the longest name.
constexpr int NAME_LINE_SIZE = 6 + NAME_SIZE;

extern char The_Red_name[NAME_SIZE];
extern char The_Green_name[NAME_SIZE];

// 1 when the last setup's confirmation was closed with Escape: that match
// ends before its first pass, the way back to the menu.
extern int confirmation_escaped;

const char *listbox_getter(int index, int *list_size); // the twelve ships
const char *musicbox(int index, int *list_size);       // the four voices
const char *levelbox(int index, int *list_size);       // the four maps

// The setups' dialog and confirmation. Each returns once the key that closed
// the confirmation is up (waiting at the game's pace).
void NewGame_dialog(); // two-player setup dialog and confirmation; stores the selections
void BotGame_dialog(); // bot setup dialog and confirmation; stores Red's selections
int Options();         // the options dialog with the option flags; from the menu and F6
void All_options();    // what the All box turns on
void F6nappi();        // the options dialog on F6, returning once its closing key is up; both frame loops
