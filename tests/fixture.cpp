// fixture.cpp -- shared set-up of the headless tests.
#include "tests/fixture.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "arena/tiles.h"
#include "arena/walls.h"
#include "hud/overlays.h"
#include "match/bot.h"
#include "match/clock.h"
#include "match/controls.h"
#include "match/hits.h"
#include "match/hunter.h"
#include "match/loop.h"
#include "match/movement.h"
#include "base/output.h"
#include "match/setup.h"
#include "base/snapshot.h"
#include "match/state.h"
#include "match/weapons.h"
#include "shell/dialogs.h"
#include "sys/dialog.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "sys/sound.h"
#include "sys/screen.h"
#include "sys/pace.h"
#include "base/resources.h"

std::vector<SoundCall> sounds;
std::vector<unsigned> rests;
std::function<void()> on_wait;

static void log_sound(SAMPLE *spl, int vol, int pan, int freq)
{
    sounds.push_back({spl, vol, pan, freq});
}
static void log_rest(unsigned ms)
{
    rests.push_back(ms);
}
static void call_wait()
{
    if (on_wait)
        on_wait();
}

// Headless, a setup dialog is closed at once with its lists on the selections
// the test has stored, so the setup keeps them; an alert is confirmed at once.
static int keep_selections(DIALOG *d, int)
{
    // The table's address tells which dialog is asking. d1 is a list's selected index, so each
    // stored choice goes into the list it belongs to; other dialogs are left as they are.
    if (d == the_dialog) {
        d[7].d1 = green_alus;
        d[8].d1 = red_alus;
        d[11].d1 = green_voc;
        d[12].d1 = red_voc;
    } else if (d == the_Bot) {
        d[4].d1 = red_alus;
        d[6].d1 = red_voc;
    }
    return -1;
}
static int confirm_alert(const char *, const char *, const char *, const char *, const char *, int, int)
{
    return 1;
}

void Headless()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // Comes before the bitmaps are made, because create_bitmap takes the current colour depth and
    // the fill colours are 8-bit indices.
    set_color_depth(8);
    MapStruct();
}

// Builds a datafile of count bitmaps, object i filled with base_colour + i. The size callback may
// change the 10 x 10 default. The base colours passed in must agree with FakeColour.
static DATAFILE *fake_datafile(int count, int base_colour, const std::function<void(int, int &, int &)> &size)
{
    // One zeroed entry more than count, to hold the DAT_END mark that ends a datafile.
    auto *df = static_cast<DATAFILE *>(calloc(count + 1, sizeof(DATAFILE)));
    for (int i = 0; i < count; i++) {
        int w = 10, h = 10;
        size(i, w, h);
        BITMAP *b = create_bitmap(w, h);
        clear_to_color(b, base_colour + i);
        df[i].dat = b;
        df[i].type = DAT_BITMAP;
        df[i].size = w * h;
    }
    df[count].type = DAT_END;
    return df;
}

static DATAFILE *fake_sounds(int count)
{
    auto *df = static_cast<DATAFILE *>(calloc(count + 1, sizeof(DATAFILE)));
    for (int i = 0; i < count; i++) {
        df[i].dat = create_sample(8, 0, 22050, 16 + i);
        df[i].type = DAT_SAMPLE;
    }
    df[count].type = DAT_END;
    return df;
}

void FakeResources()
{
    Headless();
    static bool done = false;
    if (done)
        return;
    done = true;
    data = fake_datafile(PIC_COUNT, 100, [](int i, int &w, int &h) {
        switch (i) {
        case PIC_PHASER: w = h = 4; break;
        case PIC_CREDITS:
        case PIC_SPLASH2:
            w = 800;
            h = 600;
            break;
        case PIC_PAUSE:
            w = 84;
            h = 30;
            break;
        case PIC_BUTTONS:
            w = 300;
            h = 100;
            break;
        default: w = h = 400; break;
        }
    });
    // Object 3 is the palette: a grey ramp.
    destroy_bitmap(static_cast<BITMAP *>(data[PIC_PALETTE].dat));
    auto *pal = static_cast<RGB *>(calloc(PAL_SIZE, sizeof(RGB)));
    // Allegro's palette channels run from 0 to 63, so a quarter of the index spans the ramp: 100
    // gives 25 and 255 gives 63.
    for (int i = 0; i < PAL_SIZE; i++)
        pal[i].r = pal[i].g = pal[i].b = static_cast<unsigned char>(i / 4);
    data[PIC_PALETTE].dat = pal;
    data[PIC_PALETTE].type = DAT_PALETTE;

    ship = fake_datafile(SHIP_COUNT, 20, [](int i, int &w, int &h) {
        static const int sizes[] = {24, 26, 28, 26, 30, 24, 26, 30, 24, 24, 24};
        // Objects past the eleven listed sizes fall back to 24, which keeps the index inside the
        // table.
        w = h = i < 11 ? sizes[i] : 24;
    });
    missiles = fake_datafile(MIS_COUNT, 60, [](int, int &w, int &h) {
        w = 6;
        h = 10;
    });
    textures = fake_datafile(TEX_COUNT, 130, [](int, int &w, int &h) { w = h = 10; });
    sound01 = fake_sounds(SND_COUNT);
    sound02 = fake_sounds(VOICE_SAMPLES);
    Own = create_bitmap(24, 24);
    clear_to_color(Own, 250);
    buf = create_bitmap(800, 600);
    The_map = create_bitmap(800, 600);
    matsi = create_bitmap(800, 600);
    Cloaking = create_bitmap(24, 24);
    clear_to_color(The_map, 0);
    clear_to_color(Cloaking, 0);
    clear_to_color(buf, 0);
    clear_to_color(matsi, 0);
    // No graphics mode is set, so screen would be null; a memory bitmap lets drawing code work and
    // tests read the pixels.
    screen = create_bitmap(800, 600);
    clear_to_color(screen, 0);
}

int FakeColour(DATAFILE *df, int i)
{
    if (df == data)
        return 100 + i;
    if (df == ship)
        return 20 + i;
    if (df == missiles)
        return 60 + i;
    if (df == textures)
        return 130 + i;
    return -1;
}

// Takes the pointer by reference and clears it, so a second ResetGame finds nothing left to close.
static void close_stream(FILE *&f)
{
    if (f)
        fclose(f);
    f = nullptr;
}

void ResetGame()
{
    Match_restore(Match_at_start());
    match_output = MatchOutput{};
    walls_plain = 0;
    background_plain = 0;
    red_alus = green_alus = red_voc = green_voc = 0;
    memset(kehveli, 0, sizeof kehveli);
    memset(palik, 0, sizeof palik);
    strcpy(The_Red_name, "RedPlayer");
    strcpy(The_Green_name, "GreenPlayer");
    arena_choice = 0; // Cave
    // Each table ends at an entry without a proc. Lists lose their selection and scroll offset,
    // check boxes their selected flag; other items keep their values because d1 and d2 mean
    // something else there.
    for (DIALOG *table : {the_dialog, the_Bot, the_options})
        for (DIALOG *d = table; d->proc; d++)
            if (d->proc == d_list_proc || d->proc == d_check_proc)
                d->d1 = d->d2 = d->flags = 0;
    confirmation_escaped = 0;
    options_hook = F6nappi;
    Sys_dialog_hook = keep_selections;
    Sys_alert_hook = confirm_alert;
    Lopet = 0;
    for (int &b : ButtonStatus)
        b = 0;
    // MAP is one of the four streams or already closed: never closed on its own.
    MAP = nullptr;
    close_stream(map00);
    close_stream(map01);
    close_stream(map02);
    close_stream(map03);
    memcpy(control_keys, default_keys, sizeof control_keys);
    control_pads[0] = 1;
    control_pads[1] = 2;
    control_rumble[0] = control_rumble[1] = 1;
    controls_hook = nullptr;
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    // Allegro keeps the key buffer apart from key[], so a key typed in one test could otherwise be
    // read in the next.
    clear_keybuf();
    clear_to_color(buf, 0);
    clear_to_color(The_map, 0);
    clear_to_color(Cloaking, 0);
    clear_to_color(screen, 0);
    Sys_Screen_changed();
    sounds.clear();
    rests.clear();
    // The callback may capture locals of the test that set it, so it must not outlive that test.
    on_wait = nullptr;
    Sys_sound_hook = log_sound;
    Sys_rest_hook = log_rest;
    Sys_wait_hook = call_wait;
}

void GameTest::SetUp()
{
    Headless();
    FakeResources();
    ResetGame();
}

// Resetting again closes the streams a test opened and drops its on_wait callback before the next
// test.
void GameTest::TearDown()
{
    ResetGame();
}

FILE *TextStream(const std::string &text)
{
    FILE *f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    // Reading must start at the beginning, and C streams need a repositioning call between writing
    // and reading.
    rewind(f);
    return f;
}

// The globals own the streams and ResetGame closes them; the returned pointers are for looking at,
// not for closing.
std::array<FILE *, 4> MapStreams(const std::string &cave, const std::string &empty, const std::string &nice,
                                 const std::string &metal)
{
    map00 = TextStream(cave);
    map01 = TextStream(empty);
    map02 = TextStream(nice);
    map03 = TextStream(metal);
    return {map00, map01, map02, map03};
}

// No map stream is open after ResetGame, so the setup's map load leaves an
// arena without walls.
void StartTwoPlayer(int red_ship, int green_ship)
{
    red_alus = red_ship;
    green_alus = green_ship;
    NewGame_setup();
}

int Chosen_skill()
{
    return Skill_named(Setting("bot", "skill"));
}

void StartBot(int red_ship)
{
    red_alus = red_ship;
    BotGame_setup(Chosen_skill());
}

void Place(alus &ufo, int x, int y, int suunta)
{
    ufo.edel_x = ufo.x = x;
    ufo.edel_y = ufo.y = y;
    ufo.suunta = suunta;
}

void Wall(int row, int col)
{
    palikka[row][col] = 1;
}

int Count(SAMPLE *spl)
{
    int n = 0;
    for (const SoundCall &s : sounds)
        n += s.spl == spl;
    return n;
}

SAMPLE *Effect(int object)
{
    return Smp(sound01, object);
}
