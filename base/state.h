// state.h -- the match state: everything a match pass reads and writes, in one
// plain struct, and the game's names for its parts. Its rules are the
// match's (match/); it lives down here because the arena's walls and the
// overlays read it too. Saved, restored and checksummed whole (base/snapshot.h).
#pragma once
#include <allegro.h>
#include <cstdint>

// The tile grid: 80 x 60 tiles of 10 x 10 pixels.
constexpr int MAP_ROWS = 60;
constexpr int MAP_COLS = 80;
constexpr int TILE = 10;

// A ship. Fields in the order the game has always kept them; the two spare
// ints fill what would otherwise be padding, so that every byte of the
// state is a value (its checksum is then the same in every process).
struct alus {
    int x, y;            // top-left corner of the picture
    int edel_x, edel_y;  // position before the last step, restored when a move is refused
    int leveys, korkeus; // collision box
    int suunta;          // heading, 0..15
    int angle;           // draw angle, recomputed every pass
    int kesto;           // pain this round
    int energia;         // unused
    int voitot;          // rounds won this match
    int tuotanto;        // unused
    int nopeus;          // step length
    char nimi[12];       // unused; the names live in The_Red_name / The_Green_name
    int pan, pitch;      // how this ship's sounds are played
    int Kuolema;         // a value of Die
    int spare1;          // always 0
    SAMPLE *tuska1;      // hit by a missile
    SAMPLE *tuska2;      // hit by a phaser
    SAMPLE *win;         // won a round
    BITMAP *kuva;        // what is drawn for the ship now
    BITMAP *MissKuva;    // what its missiles look like
    int Special;         // 1 = cloaks instead of firing missiles
    int SpecOn;          // 1 = cloaked
    int CloakingTime;    // passes since the cloak last toggled
    int spare2;          // always 0
};

// A missile slot. tuho, nopeus and ammuttu mean something in element 0 only:
// the side's damage, speed and fired count.
struct missile {
    int x, y, suunta, angle, tuho, lataus, nopeus, viuh, ammuttu, aika;
};

// A phaser slot. ammuttu and nopeus mean something in element 0 only.
struct phasers {
    int x, y, suunta, ammuttu, viuh, lataus, nopeus, aika;
};

enum Die { EiKuolla = 0, Kuolla = 1, Kuollut = 2 };
enum ammuttu { Ei = 0, Joo = 1 };
enum Voittajat { Red = 0, Green = 1 };
enum SijaintiY { Ylhaalla = 0, Alhaalla = 1 };
enum SijaintiX { Oikealla = 0, Vasemmalla = 1 };

// The ship controls of a side (match/controls.h).
enum Control { C_LEFT, C_RIGHT, C_THRUST, C_REVERSE, C_MISSILE, C_PHASER, CONTROL_COUNT };

constexpr int MISSILE_SLOTS = 8;
constexpr int PHASER_SLOTS = 15;
// Phaser slots 0..13 carry shots; slot 14 is only ever cleared by the setup.
constexpr int PHASERS_IN_USE = 14;

// What a hunter knows and has planned (match/hunter.cpp), kept from pass to pass.
struct Hunter {
    int skill;
    unsigned rng;
    int size, off; // the ship's size; where in its node the ship sits
    int lo, hi;    // tiles a node's ship touches, from its own corner tile
    unsigned char open[MAP_ROWS][MAP_COLS];
    unsigned char moves[MAP_ROWS][MAP_COLS]; // bit k: the move of `around[k]` is open
    short dist[MAP_ROWS][MAP_COLS];          // nodes from the other ship
    int field_c, field_r;                    // the other ship's node when dist was made
    // The next dist, made a share a pass so that no pass pays for all of it.
    short fresh[MAP_ROWS][MAP_COLS];
    int queue[MAP_ROWS * MAP_COLS], head, tail, making, make_c, make_r;
    int goal_c, goal_r; // the node it is flying to; -1: none
    int pass, next_look;
    int mode; // what it is doing: approach, aim, dodge or unstick
    int mode_until;
    int aim; // heading it turns to, to fire; -1: none
    int fire_missile, fire_phaser;
    int move_h, move_sign; // a move held through a dodge or an unstick
    int turn_dir;
    int last_x, last_y, moved_for, still, idle;
    int aiming, enemy_pain, no_aim_until; // passes aimed since the other ship was last hurt
    int seen_x, seen_y, seen_vx, seen_vy, seen;
    unsigned judged, dodged; // the other side's shots looked at once, and those it dodges
};

// Which bot a bot match has: the designed random walker, or the hunter at a level.
enum Skill { SKILL_DESIGNED, SKILL_EASY, SKILL_NORMAL, SKILL_HARD };

// glibc's rand() state of the default kind (TYPE_3, 128 bytes): rand() draws
// from this buffer, so the state holds the generator too.
constexpr int RAND_WORDS = 32;

// Every value here is one a match pass reads or writes; all of it lives for
// the whole run and starts as at program start. A match's setup resets only
// part of it. The pictures and samples the ships point at are the loaded
// data's, never the state's: a checksum or a byte copy names them by place.
struct MatchState {
    // The ships and their shots.
    alus ufo1 = {};                      // Red
    alus ufo2 = {};                      // Green, or the bot
    missile kaveri1[MISSILE_SLOTS] = {}; // Red's missiles
    missile kaveri2[MISSILE_SLOTS] = {}; // Green's missiles
    phasers laser1[PHASER_SLOTS] = {};   // Red's phasers
    phasers laser2[PHASER_SLOTS] = {};   // Green's phasers
    int Missiles1 = 5, Missiles2 = 5;    // missile capacities, 5 at start

    // The options the pass reads, and may toggle.
    int Boot = 0;                   // 1 in a bot match
    int Bot_skill = SKILL_DESIGNED; // the bot of bot matches
    int tormays = 0;                // ship-to-ship collision: 2 on, 0 off
    int info_box = 0;               // info box: 1 on
    int kello = 0;                  // clock: 1 on
    int tiedot = 0;                 // status line: 1 on
    int F1nappi = 0;                // help shown
    int johdolla = 0;               // leader: 0 nobody, 1 Red, 2 Green

    // Frame counters; none is reset by a match's setup.
    int laskuri = 0, laskuri2 = 0;               // passes since Red's / Green's last missile
    int laskuri3 = 0, laskuri4 = 0;              // passes since Red's / Green's last phaser
    int kaantya = 0, kaantya2 = 0;               // passes since Red's / Green's last turn
    int deadtime1 = 0, deadtime2 = 0;            // explosion counters of Red and Green
    int minute = 0, seconds = 0, minisecond = 0; // the match clock

    // The shared step (match/movement.h): the mover's heading, x, y and speed.
    int S = 0, X = 0, Y = 0, N = 0;
    // Last slot handed to each group's flight step, and the loop index of the
    // shot stages and of the wall test of shots (match/weapons.h).
    int red = 0, green = 0, red2 = 0, green2 = 0;
    int Kalle = 0;

    // The designed bot's walk (match/bot.cpp).
    int BootMoveTime = 0;  // passes since the last timer draw
    int BMT = 50;          // period between timer draws
    int BootLiikkumis = 0; // movement mode, selects BMT

    // What is held in this pass, by side; written by Read_controls only.
    int controls_held[2][CONTROL_COUNT] = {};

    // The walls of the arena as the rules see them: 1 = wall (made from the
    // map by arena/tiles.h).
    int palikka[MAP_ROWS][MAP_COLS] = {};

    // The hunters of both sides; Green's flies in a hunter match.
    Hunter hunters[2] = {};

    // rand()'s state; word 0 says where in the table the generator is, as
    // glibc's setstate() reads it.
    int32_t rand_state[RAND_WORDS] = {};

    int spare = 0; // always 0, in place of padding after the last value
};

extern MatchState the_match;

// The game's names of the state's parts.
inline constexpr alus &ufo1 = the_match.ufo1;
inline constexpr alus &ufo2 = the_match.ufo2;
inline constexpr missile (&kaveri1)[MISSILE_SLOTS] = the_match.kaveri1;
inline constexpr missile (&kaveri2)[MISSILE_SLOTS] = the_match.kaveri2;
inline constexpr phasers (&laser1)[PHASER_SLOTS] = the_match.laser1;
inline constexpr phasers (&laser2)[PHASER_SLOTS] = the_match.laser2;
inline constexpr int &Missiles1 = the_match.Missiles1;
inline constexpr int &Missiles2 = the_match.Missiles2;
inline constexpr int &Boot = the_match.Boot;
inline constexpr int &Bot_skill = the_match.Bot_skill;
inline constexpr int &tormays = the_match.tormays;
inline constexpr int &info_box = the_match.info_box;
inline constexpr int &kello = the_match.kello;
inline constexpr int &tiedot = the_match.tiedot;
inline constexpr int &F1nappi = the_match.F1nappi;
inline constexpr int &johdolla = the_match.johdolla;
inline constexpr int &laskuri = the_match.laskuri;
inline constexpr int &laskuri2 = the_match.laskuri2;
inline constexpr int &laskuri3 = the_match.laskuri3;
inline constexpr int &laskuri4 = the_match.laskuri4;
inline constexpr int &kaantya = the_match.kaantya;
inline constexpr int &kaantya2 = the_match.kaantya2;
inline constexpr int &deadtime1 = the_match.deadtime1;
inline constexpr int &deadtime2 = the_match.deadtime2;
inline constexpr int &minute = the_match.minute;
inline constexpr int &seconds = the_match.seconds;
inline constexpr int &minisecond = the_match.minisecond;
inline constexpr int &S = the_match.S;
inline constexpr int &X = the_match.X;
inline constexpr int &Y = the_match.Y;
inline constexpr int &N = the_match.N;
inline constexpr int &red = the_match.red;
inline constexpr int &green = the_match.green;
inline constexpr int &red2 = the_match.red2;
inline constexpr int &green2 = the_match.green2;
inline constexpr int &Kalle = the_match.Kalle;
inline constexpr int &BootMoveTime = the_match.BootMoveTime;
inline constexpr int &BMT = the_match.BMT;
inline constexpr int &BootLiikkumis = the_match.BootLiikkumis;
inline constexpr int (&controls_held)[2][CONTROL_COUNT] = the_match.controls_held;
inline constexpr int (&palikka)[MAP_ROWS][MAP_COLS] = the_match.palikka;

// A side's fired count (ammuttu of slot 0) less one shot, never below 0.
// Called wherever a shot leaves flight: hits, walls, expiry.
inline void Lower_count(int &ammuttu)
{
    if (ammuttu > 0)
        ammuttu--;
}

// A bot match whose Green is flown by the hunter, or by the designed random walker.
inline bool Hunter_match()
{
    return Boot == 1 && Bot_skill != SKILL_DESIGNED;
}
inline bool Designed_bot()
{
    return Boot == 1 && Bot_skill == SKILL_DESIGNED;
}
