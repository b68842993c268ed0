// loop.cpp -- the frame loops of both kinds of match, the pause and the result
// screen. One pass is one frame; the pace keeps 100 passes to the second.
#include "match/loop.h"

#include "arena/walls.h"
#include "hud/overlays.h"
#include "match/bot.h"
#include "match/clock.h"
#include "match/controls.h"
#include "match/hits.h"
#include "match/hunter.h"
#include "match/movement.h"
#include "base/output.h"
#include "match/setup.h"
#include "match/state.h"
#include "match/weapons.h"
#include "base/selections.h"
#include "sys/screen.h"
#include "sys/pace.h"
#include "sys/pads.h"
#include "base/resources.h"

int background_plain = 0;
void (*options_hook)() = nullptr;
MatchHooks match_hooks;

static void Paused(); // P: the pause; called by both loops

namespace {

void count_passes_two_player()
{
    kaantya++;
    kaantya2++;
    laskuri++;
    laskuri2++;
    laskuri3++;
    laskuri4++;
    ufo1.CloakingTime++;
    ufo2.CloakingTime++;
}

void count_passes_bot()
{
    kaantya++;
    laskuri++;
    laskuri3++;
    ufo1.CloakingTime++;
}

// Clear, then copy the arena over it. The arena picture is made the size of
// the back buffer and covers every pixel the clear would set, so the clear is skipped.
void background()
{
    if (!match_output.drawing)
        return;
    if (background_plain)
        clear_bitmap(buf);
    blit(The_map, buf, 0, 0, 0, 0, 800, 600);
}

bool ship_dead()
{
    return ufo1.Kuolema == Kuollut || ufo2.Kuolema == Kuollut;
}

void show_frame()
{
    if (match_output.drawing)
        Sys_Show(buf);
}

void match_end()
{
    WhoWinner();
    Mika_Rata();
}

// The passes of a match until one returns false; a pass that ran and ended
// the match leaves a ship dead, one that Escape stopped leaves none.
void play(bool (*pass)())
{
    if (!confirmation_escaped && match_hooks.set_up)
        match_hooks.set_up();
    Sys_Pace_wait();
    if (confirmation_escaped)
        return;
    bool going_on = true;
    while (going_on && !confirmation_escaped) {
        going_on = pass();
        if ((going_on || ship_dead()) && match_hooks.played)
            match_hooks.played();
        if (going_on)
            Sys_Pace_wait();
    }
    if (match_hooks.ended)
        match_hooks.ended(ship_dead() ? MATCH_OVER : MATCH_ESCAPED);
}

} // namespace

bool NewGame_pass()
{
    if (key[KEY_ESC])
        return false;
    Read_controls();
    count_passes_two_player();
    background();
    Draw_everything();
    Nappaimet();
    Ampua();
    Laser();
    Draw_Map();
    Any_winners();
    Varma();
    Paused();
    Kuolleva();
    Nayta_F1();
    Info();
    F2_jippo();
    Timing();
    Tilanne();
    if (options_hook)
        options_hook();
    if (ship_dead())
        return false;
    show_frame();
    return true;
}

bool BotGame_pass()
{
    // The hunter flies Green by the players' rules: its match is played by
    // the two-player pass.
    if (Hunter_match())
        return NewGame_pass();
    if (key[KEY_ESC])
        return false;
    Read_controls();
    count_passes_bot();
    background();
    Draw_everything();
    Nappaimet();
    Kun_Bootti_Pelaa();
    Ampua();
    Laser();
    Draw_Map();
    Any_winners();
    Varma();
    Paused();
    Kuolleva();
    Nayta_F1();
    F2_jippo();
    Timing();
    Tilanne();
    if (options_hook)
        options_hook();
    if (ship_dead())
        return false;
    show_frame();
    return true;
}

int NewGame()
{
    NewGame_setup();
    play(NewGame_pass);
    match_end();
    return 0;
}

int BotGame(int skill)
{
    BotGame_setup(skill);
    play(BotGame_pass);
    match_end();
    return 0;
}

int PlayOn()
{
    play(Boot ? BotGame_pass : NewGame_pass);
    match_end();
    return 0;
}

// A pad's Start pauses as P does.
static void Paused()
{
    if (!Pause_held())
        return;
    Sys_Rest(250);
    if (match_output.drawing)
        draw_sprite(buf, Bmp(data, PIC_PAUSE), 800 / 2 - 42, 600 / 2);
    Sys_Pads_poll();
    int frames = 0;
    while (!Pause_held()) {
        show_frame();
        Sys_Pace_wait();
        Sys_Pads_poll();
        frames++;
    }
    Sys_Rest(250);
    if (match_hooks.paused)
        match_hooks.paused(frames);
}

int WhoWinner()
{
    char line[NAME_LINE_SIZE];
    clear_bitmap(matsi);
    blit(Bmp(data, PIC_RESULT), matsi, 0, 0, 200, 100, 400, 400);
    snprintf(line, sizeof line, "Name: %s", The_Red_name);
    textout_ex(matsi, font, line, 240, 180, 0, -1);
    snprintf(line, sizeof line, "Name: %s", The_Green_name);
    textout_ex(matsi, font, line, 240, 220, 0, -1);
    snprintf(line, sizeof line, "Wins: %d", ufo1.voitot);
    textout_ex(matsi, font, line, 240, 188, 0, -1);
    snprintf(line, sizeof line, "Wins: %d", ufo2.voitot);
    textout_ex(matsi, font, line, 240, 228, 0, -1);
    clear_keybuf();
    while (!key[KEY_SPACE]) {
        Sys_Show(matsi);
        Sys_Pace_wait();
    }
    return 0;
}
