// dialogs.cpp -- setup dialogs, options dialog and the players' names.
#include "shell/dialogs.h"

char The_Red_name[32] = "RedPlayer";
char The_Green_name[32] = "GreenPlayer";

DIALOG the_dialog[19] = {};
DIALOG the_Bot[11] = {};
DIALOG the_options[16] = {};

const char *listbox_getter(int, int *) { return nullptr; }
const char *musicbox(int, int *) { return nullptr; }
const char *levelbox(int, int *) { return nullptr; }

void NewGame_dialog() {}
void BotGame_dialog() {}
int Options() { return 0; }
void All_options() {}
void F6nappi() {}
