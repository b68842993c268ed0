// test_export.cpp -- a match made into a video: the passes its frames show,
// its length, when its sounds are heard, a pass never shown, the progress
// bar, and a file that cannot be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <fstream>
#include <map>
#include <sstream>

#include "replay/export.h"
#include "replay/player.h"
#include "replay/player_passes.h"
#include "replay/progress.h"
#include "sys/sound.h"
#include "tests/decode.h"
#include "tests/files.h"
#include "tests/fixture.h"

namespace {

constexpr int W = 160, H = 120, BITS = 10, CELL = W / BITS;
constexpr uint32_t SOUND_PASS = 101; // its sound heard from 1.00 s on

// A stand-in match: pass p's frame shows p in binary across the top (bit b
// in cell b: colour 1 set, colour 2 clear) over a floor of colour 3. Pass
// SOUND_PASS starts a tone; the last pass, when unshown is set, is the one
// the game never shows.
class Numbered : public PassSource {
public:
    Numbered(uint32_t passes, bool last_unshown) : total_(passes), last_unshown_(last_unshown)
    {
        frame_ = create_bitmap(W, H);
        clear_to_color(frame_, 0);
        for (RGB &c : palette_)
            c = RGB{0, 0, 0, 0};
        palette_[1] = RGB{63, 63, 63, 0};
        palette_[2] = RGB{0, 0, 40, 0};
        palette_[3] = RGB{50, 10, 10, 0};
        tone_ = create_sample(16, 0, 22050, 22050 / 5);
        auto *pcm = static_cast<unsigned short *>(tone_->data);
        for (unsigned i = 0; i < tone_->len; i++)
            pcm[i] = static_cast<unsigned short>(32768 + 20000 * std::sin(2 * M_PI * 441 * i / 22050.0));
    }
    ~Numbered() override
    {
        destroy_bitmap(frame_);
        destroy_sample(tone_);
    }
    bool step(bool draw) override
    {
        if (pass_ >= total_)
            return false;
        pass_++;
        drawn_.push_back(draw);
        if (draw)
            paint(frame_, pass_);
        if (pass_ == SOUND_PASS)
            Sys_PlaySample(tone_, 255, 128, 1000);
        return true;
    }
    bool shown() const override { return !(last_unshown_ && pass_ == total_); }
    uint32_t pass() const override { return pass_; }
    uint32_t total() const override { return total_; }
    BITMAP *frame() const override { return frame_; }
    const RGB *palette() const override { return palette_; }

    static void paint(BITMAP *b, uint32_t p)
    {
        clear_to_color(b, 3);
        for (int bit = 0; bit < BITS; bit++)
            rectfill(b, bit * CELL, 0, bit * CELL + CELL - 1, H / 2 - 1, (p >> bit) & 1 ? 1 : 2);
    }
    std::vector<bool> drawn_;

private:
    uint32_t total_, pass_ = 0;
    bool last_unshown_;
    BITMAP *frame_;
    RGB palette_[256];
    SAMPLE *tone_;
};

// The colour a palette index is shown in.
void shown_colour(const RGB &c, uint8_t out[3])
{
    out[0] = uint8_t(_rgb_scale_6[c.r]);
    out[1] = uint8_t(_rgb_scale_6[c.g]);
    out[2] = uint8_t(_rgb_scale_6[c.b]);
}

// The pass a decoded frame shows, read from its cells' centres; -1 when a
// cell is far from both of its colours.
long pass_shown(const Decoded &d, size_t k, const RGB *palette, int scale, int tolerance)
{
    uint8_t set[3], clear[3];
    shown_colour(palette[1], set);
    shown_colour(palette[2], clear);
    long p = 0;
    for (int bit = 0; bit < BITS; bit++) {
        const int x = (bit * CELL + CELL / 2) * scale, y = H / 4 * scale;
        if (distance(d.frames[k], d.width, x, y, set) <= tolerance)
            p |= 1L << bit;
        else if (distance(d.frames[k], d.width, x, y, clear) > tolerance)
            return -1;
    }
    return p;
}

double loudness(const Decoded &d, double from, double to)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = size_t(from * d.sample_rate); i < size_t(to * d.sample_rate) && i < d.left.size();
         i++, n++)
        sum += double(d.left[i]) * d.left[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless();
        kept_hook = Sys_sound_hook;
        Sys_sound_hook = nullptr;
    }
    void TearDown() override { Sys_sound_hook = kept_hook; }
    void (*kept_hook)(SAMPLE *, int, int, int) = nullptr;
};

} // namespace

TEST(ExportFrames, EachFrameIsTheOddPassOnScreenAtItsTime)
{
    EXPECT_EQ(Export_pass_of_frame(0), 1u);
    EXPECT_EQ(Export_pass_of_frame(1), 3u);
    EXPECT_EQ(Export_pass_of_frame(49), 99u);
    // 1/50 s a frame; a match of an odd count of passes ends half-way into its last frame.
    EXPECT_EQ(Export_frames(0), 0u);
    EXPECT_EQ(Export_frames(1), 1u);
    EXPECT_EQ(Export_frames(200), 100u);
    EXPECT_EQ(Export_frames(201), 101u);
}

TEST_F(Export, EachKindShowsThePassesOfItsFramesForTheMatchsLength)
{
    struct Case {
        const char *name;
        int scale;
        int tolerance; // 0: every pixel exactly as drawn
    } cases[] = {{"match.gif", 1, 0}, {"match.mp4", 1, 30}, {"match2.mp4", 2, 30}, {"match.webm", 1, 30}};
    const uint32_t passes = 301;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Numbered match(passes, true);
        const std::string path = ::testing::TempDir() + c.name;
        ExportFigures figures;
        std::string error;
        ASSERT_TRUE(Export_video(match, path, c.scale, nullptr, figures, error)) << error;
        EXPECT_EQ(figures.passes, passes);
        EXPECT_EQ(figures.frames, Export_frames(passes));
        EXPECT_GT(figures.bytes, 0);
        // Only the passes that become frames are drawn.
        for (uint32_t p = 1; p <= passes; p++)
            ASSERT_EQ(match.drawn_[p - 1], p % 2 == 1) << p;

        const Decoded d = decode(path);
        ASSERT_EQ(d.frames.size(), size_t(Export_frames(passes)));
        EXPECT_EQ(d.width, W * c.scale);
        EXPECT_EQ(d.height, H * c.scale);
        // The video lasts as long as the match, to within a frame.
        const double match_seconds = passes / 100.0;
        EXPECT_NEAR(double(d.frames.size()) / EXPORT_FPS, match_seconds, 1.0 / EXPORT_FPS);
        if (d.seconds > 0) {
            EXPECT_NEAR(d.seconds, match_seconds, 1.0 / EXPORT_FPS + 0.03);
        }
        for (size_t k : {size_t(0), size_t(1), size_t(37), size_t(88), size_t(149)}) {
            SCOPED_TRACE(k);
            EXPECT_EQ(pass_shown(d, k, match.palette(), c.scale, c.tolerance),
                      long(Export_pass_of_frame(uint32_t(k))));
            // 1/50 s apart (WebM starts both streams a few ms late, for Opus's lead-in).
            EXPECT_NEAR(d.frame_seconds[k] - d.frame_seconds[0], double(k) / EXPORT_FPS, 0.001);
        }
        // The last pass (301) was never shown: its frame holds the pass before it.
        EXPECT_EQ(pass_shown(d, 150, match.palette(), c.scale, c.tolerance), 299);
        if (c.tolerance == 0) {
            // A palette picture: every pixel exactly the frame's.
            BITMAP *want = create_bitmap(W, H);
            for (size_t k : {size_t(0), size_t(88)}) {
                Numbered::paint(want, Export_pass_of_frame(uint32_t(k)));
                int wrong = 0;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        uint8_t rgb[3];
                        shown_colour(match.palette()[getpixel(want, x, y)], rgb);
                        wrong += distance(d.frames[k], d.width, x, y, rgb) != 0;
                    }
                EXPECT_EQ(wrong, 0) << k;
            }
            destroy_bitmap(want);
            EXPECT_FALSE(d.has_audio);
        } else {
            // The tone of pass 101 is heard from 1.00 s on, not a pass sooner or later.
            ASSERT_TRUE(d.has_audio);
            EXPECT_NEAR(d.audio_seconds, match_seconds, 0.05);
            EXPECT_LT(loudness(d, 0.5, 0.995), 0.005);
            EXPECT_GT(loudness(d, 1.0, 1.01), 0.1);
            EXPECT_GT(loudness(d, 1.01, 1.19), 0.1);
            EXPECT_LT(loudness(d, 1.3, 2.9), 0.005); // a fifth of a second long
        }
        unlink(path.c_str());
    }
}

TEST_F(Export, AFileThatCannotBeWrittenIsSaidAndLeavesNothing)
{
    Numbered match(20, false);
    ExportFigures figures;
    std::string error;
    EXPECT_FALSE(Export_video(match, "/nonexistent-folder/m.mp4", 1, nullptr, figures, error));
    EXPECT_NE(error.find("/nonexistent-folder/m.mp4"), std::string::npos) << error;
    error.clear();
    const std::string avi = ::testing::TempDir() + "m.avi";
    EXPECT_FALSE(Export_video(match, avi, 1, nullptr, figures, error));
    EXPECT_NE(error.find(".mp4, .webm or .gif"), std::string::npos) << error;
    EXPECT_NE(access(avi.c_str(), F_OK), 0);
    EXPECT_EQ(match.pass(), 0u); // nothing played
    EXPECT_EQ(Sys_sound_hook, nullptr);
}

namespace {

// A recorded match played by the replay's player, drawn headless with the
// tests' stand-in pictures.
class ExportReplay : public GameTest {
protected:
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
    std::string replay = std::string(VENNAROIKKA_SOURCE_DIR) + "/tests/replays/cave_fight.vrp";

    // The back buffer as the game drew it after each of these passes, from a
    // fresh setup.
    std::map<uint32_t, std::vector<uint8_t>> own_frames(const std::vector<uint32_t> &passes)
    {
        ReplayPlayer p;
        std::string message;
        EXPECT_TRUE(p.open(replay, message)) << message;
        EXPECT_TRUE(p.set_up(message)) << message;
        std::map<uint32_t, std::vector<uint8_t>> frames;
        for (uint32_t want : passes) {
            if (frames.count(want))
                continue;
            while (p.pass() + 1 < want && p.step(false, false)) {
            }
            p.step(true, false);
            std::vector<uint8_t> rgb;
            for (int y = 0; y < buf->h; y++)
                for (int x = 0; x < buf->w; x++) {
                    const RGB &c = p.palette()[getpixel(buf, x, y)];
                    for (int v : {c.r, c.g, c.b})
                        rgb.push_back(uint8_t(_rgb_scale_6[v]));
                }
            frames[want] = rgb;
        }
        return frames;
    }
};

} // namespace

// The video's frames are the game's own frames of the passes they stand
// for, exactly in a GIF, within the codec's loss in an MP4; the match ends
// on a pass never shown, which the last frame does not show.
TEST_F(ExportReplay, FramesAreTheGamesOwnOfTheSamePasses)
{
    struct Case {
        const char *name;
        double mean_error, share_far; // of the channels' summed differences; far: above 60
    } cases[] = {{"cave.mp4", 4, 0.005}, {"cave.gif", 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReplayPlayer player;
        std::string message;
        ASSERT_TRUE(player.open(replay, message)) << message;
        ASSERT_TRUE(player.set_up(message)) << message;
        const uint32_t passes = player.total();
        PlayerPasses source(player);
        const std::string path = ::testing::TempDir() + c.name;
        ExportFigures figures;
        ASSERT_TRUE(Export_video(source, path, 1, nullptr, figures, message)) << message;
        ASSERT_TRUE(player.over());
        const uint32_t last = Export_frames(passes) - 1;
        const std::vector<size_t> moments = {0, 300, 350, 1111, last - 1, last};
        const Decoded d = decode(path, &moments);
        ASSERT_EQ(d.frames.size(), size_t(Export_frames(passes)));
        EXPECT_NEAR(d.frames.size() / double(EXPORT_FPS), passes / 100.0, 1.0 / EXPORT_FPS);

        std::vector<uint32_t> shown;
        for (size_t k : moments)
            shown.push_back(k == last && Export_pass_of_frame(last) == passes
                                ? Export_pass_of_frame(last - 1)
                                : Export_pass_of_frame(uint32_t(k)));
        const auto own = own_frames(shown);
        for (size_t i = 0; i < moments.size(); i++) {
            SCOPED_TRACE(moments[i]);
            const std::vector<uint8_t> &got = d.frames[moments[i]], &want = own.at(shown[i]);
            ASSERT_EQ(got.size(), want.size());
            double sum = 0;
            size_t far = 0;
            for (size_t px = 0; px < got.size(); px += 3) {
                int e = 0;
                for (int ch = 0; ch < 3; ch++)
                    e += std::abs(got[px + ch] - want[px + ch]);
                sum += e;
                far += e > 60;
            }
            const double pixels = double(got.size() / 3);
            EXPECT_LE(sum / pixels, c.mean_error);
            EXPECT_LE(far / pixels, c.share_far);
        }
        // Frames a second apart differ: the match moves in them.
        EXPECT_NE(d.frames[300], d.frames[350]);
        unlink(path.c_str());
    }
}

// The game itself, with no display: the video made, its figures printed,
// the progress on stderr as plain lines (not a terminal); bad options refused.
TEST(ExportCommand, MakesTheVideoWithoutADisplay)
{
    TempDir home;
    auto game = [&](const std::string &args) {
        const std::string command =
            "cd " VENNAROIKKA_DATA_DIR " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + home.path +
            "/data XDG_CONFIG_HOME=" + home.path + "/config " VENNAROIKKA_GAME " " + args + " > " +
            home.path + "/out.txt 2> " + home.path + "/err.txt";
        const int status = system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto text = [&](const char *name) {
        std::ifstream in(home / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string replay = std::string(VENNAROIKKA_SOURCE_DIR) + "/tests/replays/metal_black.vrp";
    ASSERT_EQ(game("--replay " + replay + " --export-video " + (home / "m.gif") + " --video-scale 2"), 0)
        << text("err.txt");
    EXPECT_NE(text("out.txt").find(home / "m.gif"), std::string::npos) << text("out.txt");
    EXPECT_NE(text("err.txt").find("25% done"), std::string::npos) << text("err.txt");
    EXPECT_NE(text("err.txt").find("100% done, 0:00 left"), std::string::npos) << text("err.txt");
    EXPECT_EQ(text("err.txt").find('\r'), std::string::npos);
    const std::vector<size_t> none;
    const Decoded d = decode(home / "m.gif", &none);
    EXPECT_EQ(d.width, 1600);
    EXPECT_EQ(d.height, 1200);
    EXPECT_FALSE(d.has_audio);
    ReplayPlayer p;
    std::string message;
    ASSERT_TRUE(p.open(replay, message)) << message;
    EXPECT_EQ(d.frames.size(), size_t(Export_frames(p.total())));

    // Stopped half-way (SIGTERM: a job started with & ignores Ctrl-C's SIGINT,
    // and the game keeps an ignored signal ignored): the status of the
    // signal, and no half-made file.
    const std::string cut = "cd " VENNAROIKKA_DATA_DIR " && (env -u DISPLAY XDG_DATA_HOME=" + home.path +
                            "/data XDG_CONFIG_HOME=" + home.path + "/config " VENNAROIKKA_GAME " --replay " +
                            replay + " --export-video " + (home / "cut.webm") +
                            " --video-scale 2 > /dev/null 2>&1 & sleep 1; "
                            "kill -TERM $!; wait $!)";
    const int cut_status = system(cut.c_str());
    EXPECT_EQ(WIFEXITED(cut_status) ? WEXITSTATUS(cut_status) : -1, 128 + SIGTERM);
    EXPECT_FALSE(std::ifstream(home / "cut.webm").good());

    struct Bad {
        std::string args;
        int status;
        const char *says;
    } bad[] = {
        {"--export-video " + (home / "x.mp4"), 2, "goes with '--replay FILE'"},
        {"--replay " + replay + " --video-scale 2", 2, "goes with '--replay FILE'"},
        {"--replay " + replay + " --export-video " + (home / "x.mp4") + " --video-scale 9", 2, "1 to 4"},
        {"--replay " + replay + " --export-video " + (home / "x.mp4") + " --verify", 2, "do not go together"},
        {"--replay " + replay + " --export-video " + (home / "x.avi"), 1, ".mp4, .webm or .gif"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.args);
        EXPECT_EQ(game(b.args), b.status);
        EXPECT_NE(text("err.txt").find(b.says), std::string::npos) << text("err.txt");
    }
    EXPECT_FALSE(std::ifstream(home / "x.mp4").good());
    EXPECT_FALSE(std::ifstream(home / "x.avi").good());
}

TEST(ExportProgressBar, ShowsPercentAndTimeLeft)
{
    EXPECT_EQ(ExportProgress::bar(0, 100, 0), "[------------------------------]   0%  --:-- left");
    EXPECT_EQ(ExportProgress::bar(50, 100, 12), "[###############---------------]  50%  0:12 left");
    EXPECT_EQ(ExportProgress::bar(25, 100, 30), "[#######-----------------------]  25%  1:30 left");
    EXPECT_EQ(ExportProgress::bar(100, 100, 40), "[##############################] 100%  0:00 left");
}

TEST(ExportProgressBar, ATerminalGetsABarRedrawnInPlaceALogAFewLines)
{
    struct Case {
        bool terminal;
        const char *want;
    } cases[] = {
        // Redrawn at most ten times a second, and always at the end.
        {true, "\r[------------------------------]   0%  --:-- left "
               "\r[#######-----------------------]  25%  0:03 left "
               "\r[##############################] 100%  0:00 left \n"},
        {false, "25% done, 0:03 left\n50% done, 0:01 left\n100% done, 0:00 left\n"},
    };
    for (const Case &c : cases) {
        char *text = nullptr;
        size_t size = 0;
        FILE *out = open_memstream(&text, &size);
        ExportProgress progress(out, c.terminal);
        progress.show(0, 100, 0);
        progress.show(10, 100, 0.05);
        progress.show(25, 100, 1.0);
        progress.show(50, 100, 1.02);
        progress.show(100, 100, 1.03);
        progress.finish();
        fclose(out);
        EXPECT_EQ(std::string(text, size), c.want) << c.terminal;
        free(text);
    }
}
