// overlays.cpp -- the match overlays and their hotkeys: help (F1), info box
// (F3), clock (F4) and status line (F5), drawn into the back buffer.
#include "hud/overlays.h"

#include <cstdio>

#include "base/controls.h"
#include "base/output.h"
#include "base/resources.h"
#include "base/selections.h"
#include "base/state.h"
#include "sys/keynames.h"
#include "sys/pace.h"

static char score_buf[NAME_LINE_SIZE]; // one formatted overlay line

namespace {

constexpr int RED_TEXT = 192;
constexpr int GREEN_TEXT = 92;
constexpr int NEUTRAL_TEXT = 255;

void text(const char *s, int x, int y, int colour)
{
    if (!match_output.drawing)
        return;
    textout_ex(buf, font, s, x, y, colour, -1);
}

void line(int x, int y, int colour)
{
    text(score_buf, x, y, colour);
}

// A flag that is anything but 1 (the options dialog writes only 0 and 1)
// counts as off.
void toggle(int &flag)
{
    flag = flag == 1 ? 0 : 1;
}

// F1, F4 and F5 pause before they toggle; F3 toggles first.
void hotkey(int k, int &flag)
{
    if (key[k]) {
        Sys_Rest(250);
        toggle(flag);
    }
}

void side_box(int x, int colour, const char *name, const alus &ufo, int charge, const char *missile_label,
              int fired, int capacity)
{
    snprintf(score_buf, sizeof score_buf, "Name: %s", name);
    line(x, 0, colour);
    snprintf(score_buf, sizeof score_buf, "Pain: %d", ufo.kesto);
    line(x, 8, colour);
    snprintf(score_buf, sizeof score_buf, "Charging: %d", charge);
    line(x, 16, colour);
    // Counted against the side's own capacity: Police carries 6, Killer 7.
    snprintf(score_buf, sizeof score_buf, "%s: %d/%d", missile_label, fired, capacity);
    line(x, 24, colour);
    snprintf(score_buf, sizeof score_buf, "Wins: %d", ufo.voitot);
    line(x, 32, colour);
}

void info_lines()
{
    side_box(650, RED_TEXT, The_Red_name, ufo1, laskuri, "Missiles", kaveri1[0].ammuttu, Missiles1);
    side_box(0, GREEN_TEXT, The_Green_name, ufo2, laskuri2, "Missile", kaveri2[0].ammuttu, Missiles2);
}

void clock_lines()
{
    snprintf(score_buf, sizeof score_buf, "Time: %d", minute);
    line(280, 0, GREEN_TEXT);
    snprintf(score_buf, sizeof score_buf, ".%d", seconds);
    line(340, 0, GREEN_TEXT);
    snprintf(score_buf, sizeof score_buf, ".%d", minisecond);
    line(360, 0, GREEN_TEXT);
}

void leader()
{
    if (ufo1.voitot != ufo2.voitot)
        johdolla = ufo1.voitot > ufo2.voitot ? 1 : 2;
    else if (ufo1.kesto != ufo2.kesto)
        johdolla = ufo1.kesto < ufo2.kesto ? 1 : 2; // the one with less pain
    else
        johdolla = 0;
}

void status_lines()
{
    // The three leader texts are padded to one length.
    switch (johdolla) {
    case 1: text("Winner: Red   ", 0, 60, RED_TEXT); break;
    case 2: text("Winner: Green ", 0, 60, GREEN_TEXT); break;
    default: text("Winner: Nobody", 0, 60, NEUTRAL_TEXT); break;
    }
    if (tormays == 2)
        text("Colision: On", 0, 68, NEUTRAL_TEXT);
    else if (tormays == 0)
        text("Colision: Off", 0, 68, NEUTRAL_TEXT);
    if (Boot == 0)
        text("Bot: Off", 0, 76, NEUTRAL_TEXT);
    else if (Boot == 1)
        text("Bot: On", 0, 76, NEUTRAL_TEXT);
}

// One side's block of the help, with the keys in use.
void help_block(int side, const char *title, int y, int colour)
{
    struct Line {
        const char *label;
        int control;
    };
    static const Line lines[] = {
        {"Up", C_THRUST}, {"Left", C_LEFT}, {"Right", C_RIGHT}, {"Phaser", C_PHASER}, {"Missile", C_MISSILE},
    };
    text(title, 0, y, colour);
    for (const Line &l : lines) {
        y += 8;
        snprintf(score_buf, sizeof score_buf, "%s = %s", l.label,
                 Sys_Key_shown(control_keys[side][l.control]));
        line(0, y, colour);
    }
}

} // namespace

// The twelve help lines: each player's six, a line every 8 pixels, with
// the keys in use.
static void Key_F1()
{
    help_block(0, "Red Player", 130, RED_TEXT);
    help_block(1, "Green Player", 180, GREEN_TEXT);
}

// The help is drawn before F1 is read, so a press shows from the next pass.
void Nayta_F1()
{
    if (F1nappi == 1)
        Key_F1();
    hotkey(KEY_F1, F1nappi);
}

void Info()
{
    if (key[KEY_F3]) {
        toggle(info_box);
        Sys_Rest(250);
    }
    if (info_box == 1)
        info_lines();
    hotkey(KEY_F4, kello);
    if (kello == 1)
        clock_lines();
}

void Tilanne()
{
    leader();
    hotkey(KEY_F5, tiedot);
    if (tiedot == 1)
        status_lines();
}
