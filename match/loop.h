// loop.h -- the two kinds of match, their passes, the pause and the result screen.
#pragma once

// Two-player match: setup, passes, result screen; called by the menu once
// the setup dialog has stored the selections (a setup closed with Escape
// plays no pass).
int NewGame();
int BotGame(int skill); // bot match against this bot (a Skill)
// The match as it stands (a replay's state taken over), played on by the
// pass of its kind to its end, then the result screen.
int PlayOn();

// One pass of each loop. False when the match is over: Escape was down
// before the pass, or a ship died in it (that frame is not shown).
bool NewGame_pass();
bool BotGame_pass();

// 1: every pass clears the back buffer before the arena is copied over it,
// even where the copy covers it all (tests hold the quick way against it).
extern int background_plain;
// Called at the end of every pass when set: the shell's options dialog on F6.
extern void (*options_hook)();
int WhoWinner(); // the result screen, until Space

// How a match ended, for match_hooks.ended.
enum MatchEnd { MATCH_OVER = 1, MATCH_ESCAPED = 2 };
// Called when set, by both kinds of match, for the recording of replays:
// set_up after the setup (not when its confirmation was escaped), played
// after each pass that ran (not the one Escape ends before it begins),
// paused with the frames a pause was shown, ended before the result screen.
// They read the match and change nothing of it.
struct MatchHooks {
    void (*set_up)() = nullptr;
    void (*played)() = nullptr;
    void (*paused)(int frames) = nullptr;
    void (*ended)(MatchEnd how) = nullptr;
};
extern MatchHooks match_hooks;
