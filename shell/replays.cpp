// replays.cpp -- --replay: the replay checked headless (--verify) or watched
// in the game's window with its pause, jumps, speeds and overlays, and taken
// over with Enter to be played on.
#include "shell/replays.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "arena/tiles.h"
#include "match/hunter.h"
#include "match/loop.h"
#include "replay/folder.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "shell/export_video.h"
#include "shell/dialogs.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "sys/pace.h"
#include "sys/screen.h"
#include "sys/signals.h"

// Sets up the recorder for the game and runs --replay. Replay_main finds and opens the file, then
// exports a video, verifies or watches. Export and verify load the data through headless_data,
// watching through Init with a window. watch turns keys into pauses, jumps and speeds on the
// shared ReplayPlayer, and Enter hands the match on screen to take_over. Any value of the record
// setting but "off" turns recording on.
void Replays_from_settings()
{
    Recorder_install(strcmp(Setting("replays", "record"), "off") != 0, atoi(Setting("replays", "keep")));
}

namespace {

constexpr uint32_t PASSES_A_SECOND = 100;
// Left and Right move by 1000 passes, which is 10 s.
constexpr uint32_t JUMP = 10 * PASSES_A_SECOND;

// Minutes, seconds and hundredths, at 6000 passes a minute: 7512 passes give 1:15.12.
std::string time_text(uint32_t passes)
{
    char s[32];
    snprintf(s, sizeof s, "%u:%02u.%02u", passes / 6000, passes / 100 % 60, passes % 100);
    return s;
}

// The file named: "last" is the newest in the replays' folder; a relative
// path is the one the player gave where the launcher was started.
bool replay_path(std::string &path)
{
    path = replay_wanted;
    if (path == "last") {
        const std::string folder = Replay_folder();
        // A missing folder and a folder without replays both leave path empty and share the
        // message below.
        path = folder.empty() ? "" : Replay_newest(folder);
        if (path.empty()) {
            fprintf(stderr, "vennaroikka: no replays yet in %s\n",
                    folder.empty() ? "(no folder)" : folder.c_str());
            return false;
        }
        return true;
    }
    const char *from = getenv("VENNAROIKKA_START_DIR");
    // Applied only when the start directory is itself absolute: with /tmp there, a/b becomes
    // /tmp/a/b. Otherwise the path stays relative to the current directory.
    if (path[0] != '/' && from && *from == '/')
        path = std::string(from) + "/" + path;
    return true;
}

// The game's files without a screen or sound: what --verify plays with.
bool headless_data()
{
    // SYSTEM_NONE runs the library without a display; the drawing goes to memory bitmaps.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return false;
    // Must come before the bitmaps are made, as create_bitmap uses the depth set at the time.
    set_color_depth(8);
    if (Load_everything() != 0)
        return false;
    buf = create_bitmap(buf_x, buf_y);
    The_map = create_bitmap(buf_x, buf_y);
    matsi = create_bitmap(buf_x, buf_y);
    Cloaking = create_bitmap(24, 24);
    if (!buf || !The_map || !matsi || !Cloaking)
        return false;
    clear_to_color(Cloaking, 0);
    MapStruct();
    return true;
}

// Any end not listed, such as that of a file that breaks off, counts as cut short.
const char *end_text(ReplayEnd e)
{
    switch (e) {
    case REPLAY_OVER: return "won";
    case REPLAY_ESCAPE: return "left with Escape";
    case REPLAY_STOPPED: return "stopped";
    default: return "cut short";
    }
}

// Returns 0 only when no checksum differed and the match ended as the recording did. A replay that
// differs from this game is only warned about, since the check itself shows whether it matters.
int verify(ReplayPlayer &p, const std::string &path)
{
    const std::string differs = p.differs();
    if (!differs.empty())
        fprintf(stderr, "vennaroikka: %s: %s; checking it all the same\n", path.c_str(), differs.c_str());
    if (!headless_data()) {
        fflush(stdout);
        fprintf(stderr, "vennaroikka: %s: the game's files cannot be loaded\n", path.c_str());
        return 1;
    }
    std::string message;
    if (!p.set_up(message)) {
        fprintf(stderr, "vennaroikka: %s: %s\n", path.c_str(), message.c_str());
        return 1;
    }
    const auto began = std::chrono::steady_clock::now();
    // Runs without waiting for ticks and stops at the first difference, as the passes after it
    // would start from a state already wrong.
    while (p.step(false, false) && p.first_difference() < 0) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const Replay &r = p.replay();
    if (p.first_difference() >= 0) {
        printf("%s: the state differs from the recording at pass %ld (it agreed at pass %ld)\n", path.c_str(),
               p.first_difference(), p.last_agreed());
        return 1;
    }
    // Reached with every compared checksum equal; the match can still end at another point than
    // the recording.
    if (!p.agrees()) {
        printf("%s: the match ends at pass %u, the recording %s at pass %u\n", path.c_str(), p.pass(),
               r.end == REPLAY_OVER ? "ends" : "goes on", r.passes);
        return 1;
    }
    // The scores are those the playback has just reached, not numbers read from the file.
    const int red = ufo1.voitot, green = ufo2.voitot;
    const char *winner = r.end != REPLAY_OVER ? "no winner" : red > green ? "Red wins" : "Green wins";
    static const char *const bots[] = {"the designed bot", "the easy bot", "the normal bot", "the hard bot"};
    // The mask keeps the index within the four names, whatever the file holds.
    const std::string against = r.header.bot ? std::string(" against ") + bots[r.header.bot_skill & 3] : "";
    printf("%s: plays as recorded%s: %s, Red %d Green %d (%s) in %u passes (%s); %d checksums agree; %.0f "
           "passes a second\n",
           path.c_str(), against.c_str(), winner, red, green, end_text(r.end), p.pass(),
           time_text(p.pass()).c_str(), p.checks_compared(), seconds > 0 ? p.pass() / seconds : 0.0);
    return 0;
}

const double speeds[] = {0.25, 0.5, 1, 2, 4, 8};
// SPEEDS must equal the number of entries above; NORMAL_SPEED is the index of speed 1, not a
// speed.
constexpr int SPEEDS = 6, NORMAL_SPEED = 2;

void status_line(const ReplayPlayer &p, int speed, bool paused)
{
    char s[128];
    snprintf(s, sizeof s, " %s / %s  x%g%s   Space Left Right Up Down Enter Esc ",
             time_text(p.pass()).c_str(), time_text(p.total()).c_str(), speeds[speed],
             paused ? "  paused" : "");
    // Background colour 0 is painted behind the letters, so the line covers the picture and its
    // own older text.
    textout_ex(buf, font, s, 0, buf_y - 10, 15, 0);
}

// The match on screen played on by the players (Green by the hunter with
// --bot), recorded as a replay of its own from this state.
void take_over()
{
    if (Setting_from_command_line("bot", "skill")) {
        const int skill = Skill_named(Setting("bot", "skill"));
        // Asked before Boot and Bot_skill change: a hunter already in the replayed match carries
        // on, and only a new one is started. The multiplication spreads the seeds of neighbouring
        // seconds far apart and may wrap, which unsigned arithmetic allows.
        const bool was_hunter = Hunter_match();
        Boot = 1;
        Bot_skill = skill;
        if (Hunter_match() && !was_hunter)
            Hunter_start(Green, skill, unsigned(time(nullptr)) * 2654435761u);
    }
    // Keys left over from watching must not act in the match.
    clear_keybuf();
    options_hook = F6nappi;
    PlayOn();
}

// Enter: true when the match was taken over.
bool watch(ReplayPlayer &p)
{
    int speed = NORMAL_SPEED;
    bool paused = false;
    clear_keybuf();
    p.watch_frame(1, true);
    while (!p.done() || p.pausing()) {
        bool escape = false, enter = false;
        // All waiting keys are handled in one turn. Escape and Enter are only noted here and acted
        // on afterwards, where Escape wins if both were pressed.
        while (keypressed()) {
            // The shift drops the character and leaves the scan code, which the KEY_ names stand
            // for.
            switch (readkey() >> 8) {
            case KEY_ESC: escape = true; break;
            case KEY_ENTER:
            case KEY_ENTER_PAD: enter = true; break;
            case KEY_SPACE: paused = !paused; break;
            case KEY_RIGHT: p.seek(p.pass() + JUMP, true); break;
            // The pass number is unsigned: at pass 400 a plain subtraction of 1000 would wrap to a
            // huge number, so the jump goes to 0.
            case KEY_LEFT: p.seek(p.pass() > JUMP ? p.pass() - JUMP : 0, true); break;
            case KEY_UP: speed = speed < SPEEDS - 1 ? speed + 1 : speed; break;
            case KEY_DOWN: speed = speed > 0 ? speed - 1 : speed; break;
            case KEY_F1: p.flip_view(REPLAY_HELP); break;
            case KEY_F3: p.flip_view(REPLAY_INFO_BOX); break;
            case KEY_F4: p.flip_view(REPLAY_CLOCK); break;
            case KEY_F5: p.flip_view(REPLAY_STATUS_LINE); break;
            }
        }
        if (escape)
            return false;
        if (enter) {
            // What is on screen goes on with the overlays as they are shown.
            const uint8_t v = p.view_flipped();
            // The two arrays go in step, each flag with its bit. A flipped overlay takes the
            // opposite of its value in the match: kello at 1 with the clock flipped becomes 0, and
            // the rest stay.
            int *flags[] = {&info_box, &kello, &tiedot, &F1nappi};
            const uint8_t bits[] = {REPLAY_INFO_BOX, REPLAY_CLOCK, REPLAY_STATUS_LINE, REPLAY_HELP};
            for (int i = 0; i < 4; i++)
                if (v & bits[i])
                    *flags[i] = *flags[i] == 1 ? 0 : 1;
            take_over();
            return true;
        }
        // While paused no passes are played, but the line below is still drawn, so a jump shows
        // its new time.
        if (!paused)
            p.watch_frame(speeds[speed], speeds[speed] <= 1);
        status_line(p, speed, paused);
        Sys_Show(buf);
        Sys_Pace_wait();
    }
    return false;
}

// The window closed or a signal while watching or playing on: the match
// taken over keeps its replay whole.
void quit_watching(int status)
{
    Recorder_stop();
    allegro_exit();
    exit(status);
}

} // namespace

// Returns the exit status. A video export takes precedence over --verify when both are asked for,
// and neither opens the game's window.
int Replay_main()
{
    std::string path;
    if (!replay_path(path))
        return 1;
    ReplayPlayer p;
    std::string message;
    if (!p.open(path, message)) {
        fprintf(stderr, "vennaroikka: %s\n", message.c_str());
        return 1;
    }
    if (!message.empty()) // a file cut short plays up to where it ends
        fprintf(stderr, "vennaroikka: %s\n", message.c_str());
    // headless_data runs before the call, as its argument, and hands its success or failure on to
    // the export.
    if (!video_wanted.empty())
        return Export_video_main(p, path, headless_data());
    if (replay_verify)
        return verify(p, path);
    const std::string differs = p.differs();
    // Only watching refuses a replay that differs, unless forced; verify goes on after a warning.
    if (!differs.empty() && !replay_force) {
        fprintf(stderr, "vennaroikka: %s: %s (--force plays it all the same)\n", path.c_str(),
                differs.c_str());
        return 1;
    }
    if (Init() != 0)
        return 1;
    Sys_quit_hook = quit_watching;
    Sys_signals_install();
    Replays_from_settings();
    // As in verify, the match is set up only after the game's data has been loaded.
    if (!p.set_up(message)) {
        allegro_exit();
        fprintf(stderr, "vennaroikka: %s: %s\n", path.c_str(), message.c_str());
        return 1;
    }
    // False means that the replay ran out or was left with Escape, so the result is shown here; a
    // match taken over skips this.
    if (!watch(p))
        WhoWinner();
    allegro_exit();
    // After a signal the status follows the shells' custom: SIGTERM, number 15, gives 143.
    return Sys_quit_signal() ? 128 + Sys_quit_signal() : 0;
}
