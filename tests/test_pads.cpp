// Game pads through SDL's own virtual game controllers: every pad input of
// both sides, pads beside the keys, pads coming and going in a match, a bot
// match, Start as the pause, and the rumble of a hit.
#include <SDL.h>

#include <cstring>
#include <utility>
#include <vector>

#include "match/controls.h"
#include "match/hits.h"
#include "match/loop.h"
#include "match/state.h"
#include "match/weapons.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "sys/pace.h"
#include "sys/pads.h"
#include "tests/files.h"
#include "tests/fixture.h"
#include "tests/replay.h"
#include "tests/virtual_pad.h"

namespace {

// A pad SDL believes in: every button and axis of a standard pad.
struct VirtualPad {
    SDL_JoystickID id = -1;
    SDL_Joystick *js = nullptr;
    std::vector<std::pair<int, int>> rumbles; // (low, high) as the pad was asked

    static int rumble(void *self, Uint16 low, Uint16 high)
    {
        static_cast<VirtualPad *>(self)->rumbles.push_back({low, high});
        return 0;
    }
    void Attach()
    {
        js = Attach_virtual_pad(this, rumble);
        ASSERT_NE(js, nullptr) << SDL_GetError();
        id = SDL_JoystickInstanceID(js);
    }
    void Detach()
    {
        if (!js)
            return;
        for (int d = 0; d < SDL_NumJoysticks(); d++)
            if (SDL_JoystickGetDeviceInstanceID(d) == id) {
                SDL_JoystickClose(js);
                SDL_JoystickDetachVirtual(d);
                break;
            }
        js = nullptr;
    }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(js, b, down ? 1 : 0); }
    void Axis(SDL_GameControllerAxis a, int v) { SDL_JoystickSetVirtualAxis(js, a, Sint16(v)); }
    void Release()
    {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
            Button(SDL_GameControllerButton(b), false);
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++)
            Axis(SDL_GameControllerAxis(a), 0);
    }
};

class Pads : public GameTest {
protected:
    VirtualPad pad[2];
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(Sys_Pads_start()) << SDL_GetError();
        Sys_Pads_poll();
        for (int n = 0; n < PAD_SLOTS; n++)
            ASSERT_FALSE(Sys_Pad_connected(n)) << "a pad left over in slot " << n;
    }
    void TearDown() override
    {
        for (VirtualPad &p : pad)
            p.Detach();
        Sys_Pads_poll();
        GameTest::TearDown();
    }
    void AttachBoth()
    {
        pad[0].Attach();
        pad[1].Attach();
    }
    // The controls of a side held after one reading, as a string such as "--T---".
    static std::string HeldOf(int side)
    {
        std::string s;
        for (int c = 0; c < CONTROL_COUNT; c++)
            s += controls_held[side][c] ? "LRTBMP"[c] : '-';
        return s;
    }
};

TEST_F(Pads, EveryInputOfEitherSidesPadIsItsControl)
{
    struct Case {
        int button; // -1: the axis below
        SDL_GameControllerAxis axis;
        int value;
        const char *held;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {}, 0, "L-----"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {}, 0, "-R----"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {}, 0, "--T---"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}, 0, "---B--"},
        {SDL_CONTROLLER_BUTTON_A, {}, 0, "----M-"},
        {SDL_CONTROLLER_BUTTON_X, {}, 0, "-----P"},
        {SDL_CONTROLLER_BUTTON_B, {}, 0, "-----P"},
        {SDL_CONTROLLER_BUTTON_Y, {}, 0, "------"},
        {SDL_CONTROLLER_BUTTON_BACK, {}, 0, "------"},
        {SDL_CONTROLLER_BUTTON_START, {}, 0, "------"},
        // The stick counts once past half way.
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -32768, "L-----"},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -16385, "L-----"},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, -16384, "------"},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, 16384, "------"},
        {-1, SDL_CONTROLLER_AXIS_LEFTX, 20000, "-R----"},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, -20000, "--T---"},
        {-1, SDL_CONTROLLER_AXIS_LEFTY, 32767, "---B--"},
        {-1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, "------"},
        {-1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "------"},
    };
    AttachBoth();
    for (int side = 0; side < 2; side++) {
        for (const Case &c : cases) {
            SCOPED_TRACE("side " + std::to_string(side) + ", button " + std::to_string(c.button) + ", axis " +
                         std::to_string(int(c.axis)) + " at " + std::to_string(c.value));
            if (c.button >= 0)
                pad[side].Button(SDL_GameControllerButton(c.button), true);
            else
                pad[side].Axis(c.axis, c.value);
            Read_controls();
            EXPECT_EQ(HeldOf(side), c.held);
            EXPECT_EQ(HeldOf(1 - side), "------") << "the other side's ship answered";
            EXPECT_EQ(Pause_held(), c.button == SDL_CONTROLLER_BUTTON_START);
            pad[side].Release();
            Read_controls();
            EXPECT_EQ(HeldOf(side), "------") << "still held after the pad let go";
        }
    }
}

TEST_F(Pads, PadNumbersChooseThePadAndZeroNone)
{
    AttachBoth();
    control_pads[0] = 2; // Red on the second pad, Green on none
    control_pads[1] = 0;
    pad[0].Button(SDL_CONTROLLER_BUTTON_A, true);
    pad[1].Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Read_controls();
    EXPECT_EQ(HeldOf(0), "--T---");
    EXPECT_EQ(HeldOf(1), "------");
    control_pads[0] = 4; // nothing in the fourth slot
    Read_controls();
    EXPECT_EQ(HeldOf(0), "------");
}

// Keys and pads add up, through real passes: the key turns the ship while
// the pad thrusts it, and the pad's fire launches beside a held key.
TEST_F(Pads, KeysKeepWorkingBesideThePad)
{
    AttachBoth();
    StartTwoPlayer();
    laskuri = laskuri2 = 100;
    kaantya = 100;
    key[KEY_RIGHT] = 1;                                 // Red turns by key
    pad[0].Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true); // and thrusts by pad
    key[KEY_W] = 1;                                     // Green thrusts by key
    pad[1].Button(SDL_CONTROLLER_BUTTON_A, true);       // and fires by pad
    const int red_y = ufo1.y, green_y = ufo2.y;
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo1.suunta, 9) << "the key's turn";
    EXPECT_NE(ufo1.y, red_y) << "the pad's thrust";
    EXPECT_EQ(ufo2.y, green_y - 2) << "the key's thrust";
    EXPECT_EQ(kaveri2[0].ammuttu, 1) << "the pad's missile";
}

// A pad is taken or dropped at the first pass after it comes or goes, and a
// pad pulled out leaves its slot empty: the other side's pad does not move up.
TEST_F(Pads, PadsComeAndGoMidMatchWithNoPassLate)
{
    StartTwoPlayer();
    const int x0 = ufo2.x, y0 = ufo2.y;
    ASSERT_TRUE(NewGame_pass());
    pad[0].Attach();
    pad[1].Attach();
    pad[1].Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo2.y, y0 - 2) << "Green's pad was not flying in the pass after it came";
    pad[0].Detach();
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo2.y, y0 - 4) << "pulling out Red's pad stopped Green's";
    EXPECT_FALSE(Sys_Pad_connected(0));
    EXPECT_TRUE(Sys_Pad_connected(1));
    const int red_y = ufo1.y;
    pad[1].Detach();
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo2.y, y0 - 4) << "Green kept flying in the pass after its pad went";
    EXPECT_EQ(ufo2.x, x0);
    // A new pad takes the first empty slot: Red's.
    pad[0].Attach();
    pad[0].Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo1.y, red_y + 2) << "the pad that came last did not fly Red"; // Red heads down
    EXPECT_EQ(ufo2.y, y0 - 4);
}

// In a bot match Green's pad does nothing: the bot walks exactly as it does
// with no pad at all, down to the rand() draws, and Red's pad still flies Red.
TEST_F(Pads, InABotMatchGreensPadDoesNothing)
{
    struct Track {
        std::vector<int> green, red;
        int next_rand;
    };
    auto play = [&](bool press_green) {
        ResetGame();
        srand(7);
        StartBot();
        laskuri2 = 100;
        Read_controls();
        pad[0].Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
        pad[0].Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                       SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_START})
            pad[1].Button(b, press_green);
        Track t;
        for (int i = 0; i < 300; i++) {
            EXPECT_TRUE(BotGame_pass());
            t.green.insert(t.green.end(), {ufo2.x, ufo2.y, ufo2.suunta});
            t.red.insert(t.red.end(), {ufo1.x, ufo1.y, ufo1.suunta});
        }
        EXPECT_EQ(kaveri2[0].ammuttu, 0);
        EXPECT_EQ(laser2[0].ammuttu, 0);
        t.next_rand = rand();
        pad[0].Release();
        pad[1].Release();
        return t;
    };
    AttachBoth();
    const Track quiet = play(false);
    EXPECT_TRUE(rests.empty()) << "Green's Start paused the bot match";
    const Track pressed = play(true);
    EXPECT_TRUE(rests.empty()) << "Green's Start paused the bot match";
    EXPECT_EQ(pressed.green, quiet.green);
    EXPECT_EQ(pressed.next_rand, quiet.next_rand);
    EXPECT_EQ(pressed.red, quiet.red);
    const size_t last = quiet.red.size() - 3;
    EXPECT_TRUE(quiet.red[last] != 740 || quiet.red[last + 1] != 70) << "Red's pad did not fly Red";
    EXPECT_NE(quiet.red[last + 2], 8) << "Red's stick did not turn Red";
}

VirtualPad *starter = nullptr;
// The pause's first rest: the player lets Start go.
void let_go_of_start(unsigned ms)
{
    rests.push_back(ms);
    if (rests.size() == 1)
        starter->Button(SDL_CONTROLLER_BUTTON_START, false);
}

// Start on a pad pauses as P does: the pause starts, and Start pressed again ends it.
TEST_F(Pads, StartPausesAndStartAgainGoesOn)
{
    AttachBoth();
    StartTwoPlayer();
    pad[1].Button(SDL_CONTROLLER_BUTTON_START, true);
    starter = &pad[1];
    Sys_rest_hook = let_go_of_start;
    int waits = 0;
    on_wait = [&] {
        waits++;
        if (waits == 5)
            pad[1].Button(SDL_CONTROLLER_BUTTON_START, true);
    };
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(waits, 5) << "the pause did not wait for Start again";
    EXPECT_EQ(rests, (std::vector<unsigned>{250, 250}));
}

// While a replay is watched the pads are the watcher's, not the ships':
// Start held does not pause a pass, whose frame is the one drawn without it.
TEST_F(Pads, StartDoesNotPauseAReplayWatched)
{
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
    TempDir home;
    std::string message;
    const Recording r =
        ReadRecording(std::string(VENNAROIKKA_SOURCE_DIR) + "/tests/replays/cave_fight.replay", message);
    ASSERT_EQ(message, "");
    ReplayPlayer p;
    ASSERT_TRUE(p.open(RecordMatch(r, home / "replays"), message)) << message;
    Recorder_install(false, 0);
    ASSERT_TRUE(p.set_up(message)) << message;
    p.seek(200, true);
    BITMAP *unpaused = create_bitmap(p.frame()->w, p.frame()->h);
    blit(p.frame(), unpaused, 0, 0, 0, 0, unpaused->w, unpaused->h);

    AttachBoth();
    pad[0].Button(SDL_CONTROLLER_BUTTON_START, true);
    pad[1].Button(SDL_CONTROLLER_BUTTON_START, true);
    Sys_Pads_poll();
    p.seek(199, false);
    p.step(true, false);
    int differ = 0;
    for (int y = 0; y < unpaused->h; y++)
        differ += memcmp(unpaused->line[y], p.frame()->line[y], size_t(unpaused->w)) != 0;
    destroy_bitmap(unpaused);
    EXPECT_EQ(differ, 0) << "Start paused the pass watched";
    EXPECT_EQ(p.first_difference(), -1);
}

// A hit rumbles the pad of the ship hit, a missile harder than a phaser;
// rumble = off keeps it still.
TEST_F(Pads, AHitRumblesThePadOfTheShipHit)
{
    AttachBoth();
    StartTwoPlayer();
    Read_controls();
    auto strength = [](const std::pair<int, int> &r) { return r.first + r.second; };

    Flying(kaveri2[0], ufo1.x + 3, ufo1.y + 3, 0);
    kaveri2[0].ammuttu = 1;
    green = 0;
    Red_Pam();
    ASSERT_EQ(pad[0].rumbles.size(), 1u) << "a missile on Red did not rumble Red's pad";
    EXPECT_TRUE(pad[1].rumbles.empty()) << "Green's pad rumbled for Red's hit";

    Flying(laser1[0], ufo2.x + 3, ufo2.y + 3, 0);
    laser1[0].ammuttu = 1;
    red2 = 0;
    Green_Pum();
    ASSERT_EQ(pad[1].rumbles.size(), 1u) << "a phaser on Green did not rumble Green's pad";
    EXPECT_GT(strength(pad[0].rumbles[0]), strength(pad[1].rumbles[0]))
        << "a phaser shook as hard as a missile";
    EXPECT_GT(strength(pad[1].rumbles[0]), 0);

    control_rumble[0] = 0;
    Flying(laser2[0], ufo1.x + 3, ufo1.y + 3, 0);
    laser2[0].ammuttu = 1;
    green2 = 0;
    Red_Pum();
    EXPECT_EQ(ufo1.kesto, 6) << "both hits on Red counted";
    EXPECT_EQ(pad[0].rumbles.size(), 1u) << "rumble = off rumbled";

    // In a bot match a hit on the bot shakes no pad.
    Boot = 1;
    Flying(kaveri1[0], ufo2.x + 3, ufo2.y + 3, 0);
    kaveri1[0].ammuttu = 1;
    red = 0;
    Green_Pam();
    EXPECT_EQ(ufo2.kesto, 1 + 5) << "the hit on the bot did not count";
    EXPECT_EQ(pad[1].rumbles.size(), 1u) << "Green's pad shook for the bot";
}

} // namespace
