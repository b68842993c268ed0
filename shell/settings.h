// settings.h -- what the players choose beyond the game as it is made: the
// command line and the settings file. With neither, every value is the
// game's own and the game plays as it always has.
#pragma once

#include <string>

// The file read: --config FILE, else $XDG_CONFIG_HOME/vennaroikka/settings.cfg,
// else ~/.config/vennaroikka/settings.cfg.
extern char settings_file[4096];
// The most a settings file may hold; a larger one is refused.
constexpr unsigned SETTINGS_MOST_BYTES = 64 * 1024;
// An open settings file's bytes into text, stopping a block past the most it
// may hold. False (errno set) when a read failed.
bool Settings_read_fd(int fd, std::string &text);
// --setup-keys: the key setup screen in place of the game.
extern bool setup_keys_wanted;
// --replay FILE (or "last"), with --verify and --force: a replay watched or
// checked in place of the game.
extern std::string replay_wanted;
extern bool replay_verify, replay_force;
// --export-video OUT with --replay: the replay made into a video file, each
// pixel --video-scale N times N.
extern std::string video_wanted;
extern int video_scale;
// --host [PORT] or --join [ADDRESS[:PORT]]: an online match after the splash
// screens, then the menu. join_address "" looks on the local network.
enum OnlineRole { ONLINE_NONE, ONLINE_HOST, ONLINE_JOIN };
extern int online_role;
extern char join_address[256];

// Reads the command line. -1 when the game goes on; otherwise the status to
// exit with at once: 0 after --help or --version, 2 after a bad option (one
// line on stderr). Called by main before anything opens.
int Settings_command_line(int argc, char **argv);

// Reads the settings file, warning on stderr of anything it cannot use. A
// value given on the command line wins. Needs the library (its config reader):
// called by Init after the library is up, before the screen opens.
void Settings_read();

// The value in force, as text: the command line's, else the file's, else the
// default. Null for a setting the game does not have. Values are checked when
// read: a bad one has already been warned of and replaced by the default.
const char *Setting(const char *section, const char *name);

// Whether the value in force was given on the command line.
bool Setting_from_command_line(const char *section, const char *name);

// Every setting back to its default, no file chosen and no key setup wanted,
// as before the command line was read.
void Settings_defaults();
