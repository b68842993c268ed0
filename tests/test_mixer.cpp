// The game's sound: the mixer's pitch, pan, volume, voice slots and sum, and
// the sound device through SDL with no device, a refused ALSA device and
// SDL's disk driver.
#include <allegro.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sys/mixer.h"
#include "sys/sound.h"
#include "tests/fixture.h"

namespace {

// A 16-bit mono sample holding one value (-32768 .. 32767) throughout.
struct Constant {
    std::vector<unsigned short> data;
    SAMPLE spl{};
    Constant(int value, unsigned long len, int freq = 22050, int priority = 128)
        : data(len, static_cast<unsigned short>(value + 32768))
    {
        spl.bits = 16;
        spl.freq = freq;
        spl.priority = priority;
        spl.len = len;
        spl.data = data.data();
    }
};

std::vector<int16_t> Render(Mixer &m, int frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    m.render(out.data(), frames);
    return out;
}

// Frames from the first until the last that is not silent, on either side.
int Sounding(const std::vector<int16_t> &out)
{
    int last = -1;
    for (size_t i = 0; i < out.size(); i++)
        if (out[i])
            last = int(i / 2);
    return last + 1;
}

TEST(Mixer, PitchIsRelativeToTheSamplesOwnRate)
{
    struct Case {
        int freq;
        int frames;
    } cases[] = {
        {1000, 2000}, // 22050 Hz into 44100: each sample twice, as the library played it
        {2000, 1000},
        {500, 4000},
        {1500, 1334},
    };
    for (const Case &c : cases) {
        Mixer m(44100);
        Constant s(10000, 1000);
        ASSERT_GE(m.play(&s.spl, 255, 0, c.freq), 0);
        const auto out = Render(m, 6000);
        EXPECT_EQ(Sounding(out), c.frames) << "freq " << c.freq;
        EXPECT_EQ(m.playing(), 0) << "freq " << c.freq;
    }
    Mixer m(44100);
    Constant s(10000, 1000);
    EXPECT_EQ(m.play(&s.spl, 255, 128, 0), -1) << "a voice at no pitch would hold its slot for ever";
    EXPECT_EQ(m.play(&s.spl, 255, 128, -1000), -1);
}

// The levels the library's own mixer wrote for a constant 16384 (measured
// through ALSA's file plugin): the pan shares volume linearly, each side
// capped at the sample's own level.
TEST(Mixer, VolumeAndPanGiveTheLibrarysLevels)
{
    struct Case {
        int vol, pan, master;
        int left, right;
    } cases[] = {
        {255, 128, 255, 8159, 8224}, // centred: half on each side
        {255, 0, 255, 16384, 0},     // pan 0 is the left only
        {255, 255, 255, 0, 16384},      {255, 64, 255, 12272, 4112}, {128, 128, 255, 4096, 4128},
        {500, 128, 255, 15998, 16126},  // the game's shots: close to full level
        {5000, 128, 255, 16384, 16384}, // a round win: capped at full level
        {5000, 0, 255, 16384, 0},       {0, 128, 255, 0, 0},         {-5, 128, 255, 0, 0},
        {255, -20, 255, 16384, 0},                              // pan held to 0 .. 255
        {255, 300, 255, 0, 16384},      {255, 0, 128, 8224, 0}, // digi_volume scales before the cap
        {5000, 128, 128, 16384, 16384},
    };
    for (const Case &c : cases) {
        Mixer m(22050);
        m.set_volume(c.master);
        Constant s(16384, 100);
        ASSERT_GE(m.play(&s.spl, c.vol, c.pan, 1000), 0);
        const auto out = Render(m, 10);
        EXPECT_NEAR(out[10], c.left, 4) << "vol " << c.vol << " pan " << c.pan << " master " << c.master;
        EXPECT_NEAR(out[11], c.right, 4) << "vol " << c.vol << " pan " << c.pan << " master " << c.master;
    }
    Mixer m(22050);
    m.set_flip_pan(true);
    Constant s(16384, 100);
    m.play(&s.spl, 255, 0, 1000);
    const auto out = Render(m, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[1], 16384, 4) << "flip_pan sends pan 0 to the right";
}

TEST(Mixer, SamplesOfEitherWidthAreReadAsSigned)
{
    unsigned char bytes[4] = {0xc0, 0x40, 0x80, 0x00};
    SAMPLE spl{};
    spl.bits = 8;
    spl.freq = 1000;
    spl.priority = 128;
    spl.len = 4;
    spl.data = bytes;
    Mixer m(1000);
    m.play(&spl, 255, 0, 1000);
    const auto out = Render(m, 5);
    EXPECT_EQ((std::vector<int16_t>{out[0], out[2], out[4], out[6], out[8]}),
              (std::vector<int16_t>{16384, -16384, 0, -32768, 0}));
}

TEST(Mixer, BetweenTheSamplesPointsAreInterpolated)
{
    Constant s(0, 3, 1000);
    s.data = {32768, 32768 + 10000, 32768 - 10000};
    s.spl.data = s.data.data();
    Mixer m(2000);
    m.play(&s.spl, 255, 0, 1000);
    const auto out = Render(m, 7);
    std::vector<int> left;
    for (int k = 0; k < 7; k++)
        left.push_back(out[2 * k]);
    EXPECT_EQ(left, (std::vector<int>{0, 5000, 10000, 0, -10000, -5000, 0})) << "the end leads into silence";
}

TEST(Mixer, RenderedInPiecesIsTheSameAsAtOnce)
{
    Constant a(12000, 3001), b(-7000, 1777);
    auto start = [&](Mixer &m) {
        m.play(&a.spl, 500, 30, 1370);
        m.play(&b.spl, 200, 200, 730);
    };
    Mixer whole(44100), pieces(44100);
    start(whole);
    start(pieces);
    const auto once = Render(whole, 9000);
    std::vector<int16_t> parts;
    for (int n : {1, 255, 256, 257, 700, 7531}) {
        const auto p = Render(pieces, n);
        parts.insert(parts.end(), p.begin(), p.end());
    }
    EXPECT_EQ(parts, once);
}

TEST(Mixer, ManyVoicesAreHeldTo16Bits)
{
    for (int value : {32767, -32768}) {
        Mixer m(22050, 16);
        Constant s(value, 50);
        for (int i = 0; i < 16; i++)
            ASSERT_GE(m.play(&s.spl, 5000, 0, 1000), 0);
        const auto out = Render(m, 10);
        EXPECT_EQ(out[0], value) << "16 voices of " << value << " wrapped round";
        EXPECT_EQ(out[1], 0);
    }
}

TEST(Mixer, VoicesEndAndFreeTheirSlots)
{
    Mixer m(22050);
    std::vector<Constant> s;
    for (int k = 0; k < Mixer::DEFAULT_VOICES; k++)
        s.emplace_back(1000, 100 * (k + 1));
    for (auto &c : s)
        ASSERT_GE(m.play(&c.spl, 255, 0, 1000), 0);
    EXPECT_EQ(m.playing(), 8);
    Render(m, 250);
    EXPECT_EQ(m.playing(), 6);
    Render(m, 550);
    EXPECT_EQ(m.playing(), 0);
    for (auto &c : s)
        EXPECT_GE(m.play(&c.spl, 255, 0, 1000), 0) << "a slot was not given back";
    EXPECT_EQ(m.playing(), 8);
    m.stop_all();
    EXPECT_EQ(m.playing(), 0);
    EXPECT_EQ(Sounding(Render(m, 100)), 0);
}

// As the library did (measured as above): with all eight voices sounding, the
// oldest makes way, and one of a higher priority is never taken by a lower.
TEST(Mixer, AFullMixerTakesTheOldestVoice)
{
    Mixer m(22050);
    std::vector<Constant> s;
    for (int k = 0; k < 10; k++)
        s.emplace_back(100 * (k + 1), 1000);
    for (int k = 0; k < 8; k++)
        m.play(&s[k].spl, 255, 0, 1000);
    EXPECT_EQ(Render(m, 1)[0], 3600);
    EXPECT_GE(m.play(&s[8].spl, 255, 0, 1000), 0);
    EXPECT_EQ(Render(m, 1)[0], 3600 - 100 + 900);
    EXPECT_GE(m.play(&s[9].spl, 255, 0, 1000), 0);
    EXPECT_EQ(Render(m, 1)[0], 4400 - 200 + 1000);

    Mixer high(22050, 1);
    Constant important(1000, 100, 22050, 200), plain(2000, 100);
    high.play(&important.spl, 255, 0, 1000);
    EXPECT_EQ(high.play(&plain.spl, 255, 0, 1000), -1);
    EXPECT_EQ(Render(high, 1)[0], 1000);
}

TEST(Mixer, ASampleFreedWhilePlayingPlaysOn)
{
    Mixer m(22050);
    auto *s = new Constant(3000, 500);
    m.play(&s->spl, 255, 0, 1000);
    delete s;
    const auto out = Render(m, 600);
    EXPECT_EQ(out[2 * 499], 3000);
    EXPECT_EQ(Sounding(out), 500);
}

// The device through SDL, with the library's settings file as a block of text.
class Device : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless();
        for (const char *v : {"SDL_AUDIODRIVER", "AUDIODEV", "SDL_DISKAUDIOFILE"})
            unsetenv(v);
        push_config_state();
        Settings("");
    }
    void TearDown() override
    {
        Sys_Sound_close();
        pop_config_state();
        for (const char *v : {"SDL_AUDIODRIVER", "AUDIODEV", "SDL_DISKAUDIOFILE"})
            unsetenv(v);
    }
    static void Settings(const std::string &text) { set_config_data(text.c_str(), int(text.size())); }
    // What Sys_Sound_open wrote on stderr, with its result.
    static std::string Open(int *result)
    {
        testing::internal::CaptureStderr();
        *result = Sys_Sound_open();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(Device, NoDeviceIsOneLineAndTheGamePlaysOn)
{
    for (const char *driver : {"no_such_driver", "alsa"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("AUDIODEV", "no_such_device", 1);
        int result = -1;
        const std::string said = Open(&result);
        EXPECT_EQ(result, 0) << driver;
        EXPECT_FALSE(Sys_Sound_playing()) << driver;
        EXPECT_EQ(said.rfind("vennaroikka: no sound card to play on (", 0), 0u) << driver << ": " << said;
        EXPECT_NE(said.find("): the game plays without sound\n"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        Constant s(1000, 100);
        Sys_PlaySample(&s.spl, 500, 128, 1000);
        Sys_PlaySample(nullptr, 500, 128, 1000);
    }
}

TEST_F(Device, SettingsFileAsksForNoSoundOrForALSAOnly)
{
    Settings("[sound]\ndigi_card = 0\n");
    int result = -1;
    EXPECT_EQ(Open(&result), "");
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(Sys_Sound_playing());

    Settings("[sound]\ndigi_card = ALSA\nalsa_device = no_such_device\n");
    allegro_error[0] = 0;
    EXPECT_EQ(Open(&result), "") << "the reason goes to the caller's message";
    EXPECT_EQ(result, 1);
    EXPECT_NE(std::string(allegro_error).find("no_such_device"), std::string::npos) << allegro_error;
    EXPECT_FALSE(Sys_Sound_playing());

    // ALSA's null device takes what it is given.
    Settings("[sound]\ndigi_card = ALSA\nalsa_device = null\n");
    unsetenv("AUDIODEV");
    EXPECT_EQ(Open(&result), "");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Sys_Sound_playing());
}

// The whole way: Sys_PlaySample through the mixer and SDL's callback into a
// file, with the settings file's volume, pan and voices in force. Each
// sample lasts 0.1 s: 4409 frames at 44100 of its own value, and the last
// leading into silence.
TEST_F(Device, ASampleReachesTheDevice)
{
    struct Case {
        const char *settings;
        bool two;
        int left, right;
    } cases[] = {
        {"", false, 10000, 0},
        {"[sound]\ndigi_volume = 128\nflip_pan = 1\n", false, 0, 5019},
        {"[sound]\ndigi_voices = 1\n", true, 5000, 0}, // the second sound takes the only voice
    };
    for (const Case &c : cases) {
        char path[] = "/tmp/vennaroikka-sound-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path, 1);
        Settings(c.settings);
        int result = -1;
        EXPECT_EQ(Open(&result).find("no sound card"), std::string::npos);
        ASSERT_EQ(result, 0);
        ASSERT_TRUE(Sys_Sound_playing());
        EXPECT_EQ(Sys_Sound_rate(), 44100);
        EXPECT_EQ(Sys_Sound_frames(), 512);
        Constant a(10000, 2205), b(5000, 2205);
        Sys_PlaySample(&a.spl, 255, 0, 1000);
        if (c.two)
            Sys_PlaySample(&b.spl, 255, 0, 1000);
        std::vector<int16_t> written;
        for (int tries = 0; tries < 100; tries++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::ifstream in(path, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            written.assign(reinterpret_cast<const int16_t *>(bytes.data()),
                           reinterpret_cast<const int16_t *>(bytes.data()) + bytes.size() / 2);
            if (Sounding(written) > 0 && written.size() > size_t(Sounding(written)) * 2 + 2048)
                break;
        }
        Sys_Sound_close();
        unlink(path);
        int left = 0, right = 0, sum = 0, other_side = 0;
        for (size_t i = 0; i + 1 < written.size(); i += 2) {
            left += c.left && written[i] == c.left;
            right += c.right && written[i + 1] == c.right;
            sum += written[i] == 15000;
            other_side += c.left ? written[i + 1] != 0 : written[i] != 0;
        }
        EXPECT_EQ(left + right, 4409) << c.settings;
        EXPECT_EQ(sum, 0) << c.settings << ": two voices sounded";
        EXPECT_EQ(other_side, 0) << c.settings;
    }
}

} // namespace
