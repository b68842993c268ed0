// The setup dialogs: the ship, voice and map lists, the name fields, what a
// setup stores and what its confirmation says.
#include "tests/fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "match/controls.h"
#include "match/setup.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "sys/keynames.h"
#include "sys/dialog.h"
#include "base/resources.h"

namespace {

// These tests run the setup dialogs without anyone at the keyboard. Hooks stand in for the dialog
// manager and the alert box: each call is logged by name, the player function then edits the
// control table in place, and the hook returns closed_with as the exit code. The hooks capture
// nothing, so hooks and tests share the variables below, which the fixture sets anew before each
// test. A test picks player and closed_with, calls a setup, then compares the log, the alert texts
// and the stored ship and voice numbers. The table tests need no hooks and read the control tables
// directly.
struct Alert {
    std::string s1, s2, s3, b1;
    bool second_button;
    int c1, c2;
};

// What the player does in the dialog, and every dialog and alert shown.
std::function<void(DIALOG *)> player;
std::vector<std::string> shown;
std::vector<Alert> alerts;
// GUI colours as they stood inside the hooks; a later dialog or alert overwrites them, so they
// hold the latest one's.
int fg_in_dialog, bg_in_dialog, fg_in_alert, bg_in_alert;
int closed_with; // what the dialog manager returns: the exit control, or -1 for Escape

class Dialogs : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The last test's player may hold references to locals that are gone by now.
        player = nullptr;
        closed_with = -1;
        shown.clear();
        alerts.clear();
        Sys_dialog_hook = [](DIALOG *d, int focus) {
            EXPECT_EQ(focus, -1) << "no control focused";
            // Tables are told apart by address, so a dialog that is neither of the two setups is
            // logged as "other".
            shown.push_back(d == the_dialog ? "two-player" : d == the_Bot ? "bot" : "other");
            fg_in_dialog = gui_fg_color;
            bg_in_dialog = gui_bg_color;
            // Calling an empty std::function throws, and some tests set no player.
            if (player)
                player(d);
            return closed_with;
        };
        Sys_alert_hook = [](const char *s1, const char *s2, const char *s3, const char *b1, const char *b2,
                            int c1, int c2) {
            shown.push_back("alert");
            // Only the presence of b2 is kept, since it may be null; the other four become
            // std::string and must not be null.
            alerts.push_back({s1, s2, s3, b1, b2 != nullptr, c1, c2});
            fg_in_alert = gui_fg_color;
            bg_in_alert = gui_bg_color;
            return 1;
        };
    }
};

TEST(Lists, CallbacksGiveCountsAndTexts)
{
    struct {
        const char *(*getter)(int, int *);
        std::vector<std::string> texts;
    } lists[] = {
        {listbox_getter,
         {"Red_Ufo", "Green_Ufo", "Tank", "Car", "Yellow", "BikeShip", "Police", "Blue_Ufo", "Black",
          "Killer", "Yqu", "OwnMade"}},
        {musicbox, {"Mad", "Happy", "Odd", "Kid"}},
        {levelbox, {"Cave", "Empty", "Nice", "Metal"}},
    };
    for (const auto &l : lists) {
        // A count no list can have, so that a callback which leaves it alone is noticed.
        int count = -7;
        // Allegro's list convention: a negative index asks for the number of items, written
        // through the pointer, and returns null.
        EXPECT_EQ(l.getter(-1, &count), nullptr);
        EXPECT_EQ(count, static_cast<int>(l.texts.size()));
        // With a real index the count pointer is null, so a callback may write through it only
        // when the index is negative.
        for (int i = 0; i < count; i++)
            EXPECT_EQ(std::string(l.getter(i, nullptr)), l.texts[i]);
    }
}

// Wiring the tables do not show by their coordinates alone.
TEST(Tables, ControlsAreWiredToTheNamesListsAndButtons)
{
    struct {
        DIALOG *table;
        int size;
        std::vector<int> exits;
    } tables[] = {{the_dialog, 18, {17}}, {the_Bot, 10, {9}}, {the_options, 15, {14}}};
    for (const auto &t : tables) {
        int n = 0;
        // A table ends at the entry with a null proc, which is not counted: 18 controls are 0 to
        // 17, and the exit is the last of them.
        while (t.table[n].proc)
            n++;
        EXPECT_EQ(n, t.size);
        for (int i = 0; i < n; i++) {
            const DIALOG &d = t.table[i];
            EXPECT_EQ(d.fg, 255) << i;
            EXPECT_EQ(d.bg, 0) << i;
            // Compared whole, not as a bit: a control with D_EXIT and another flag set would not
            // count as an exit here.
            bool exits = d.flags == D_EXIT;
            EXPECT_EQ(exits, std::find(t.exits.begin(), t.exits.end(), i) != t.exits.end()) << i;
            EXPECT_EQ(d.key, t.table == the_options && i >= 3 && i <= 5 ? 't' : 0) << i;
        }
    }
    using Getter = const char *(*)(int, int *);
    // Allegro keeps a list's callback in the untyped dp field, so it is cast back before
    // comparing.
    auto getter = [](const DIALOG &d) { return reinterpret_cast<Getter>(d.dp); };
    for (int i : {7, 8})
        EXPECT_EQ(getter(the_dialog[i]), listbox_getter);
    for (int i : {11, 12})
        EXPECT_EQ(getter(the_dialog[i]), musicbox);
    EXPECT_EQ(getter(the_Bot[4]), listbox_getter);
    EXPECT_EQ(getter(the_Bot[6]), musicbox);
    EXPECT_EQ(getter(the_options[13]), levelbox);
    // Both setups edit the same Red name.
    for (const DIALOG *d : {&the_dialog[1], &the_Bot[1], &the_dialog[2]}) {
        EXPECT_EQ(d->proc, d_edit_proc);
        // For an edit field d1 is the longest text allowed, without the terminating zero, so the
        // name's buffer needs at least 32 bytes.
        EXPECT_EQ(d->d1, 31);
    }
    EXPECT_EQ(the_dialog[1].dp, The_Red_name);
    EXPECT_EQ(the_Bot[1].dp, The_Red_name);
    EXPECT_EQ(the_dialog[2].dp, The_Green_name);
    // Green on the left, Red on the right.
    EXPECT_EQ(the_dialog[2].x, 190);
    EXPECT_EQ(the_dialog[1].x, 584);
    EXPECT_EQ(the_dialog[7].x, 100);
    EXPECT_EQ(the_dialog[8].x, 494);
}

TEST_F(Dialogs, NameFieldTakesThirtyOneCharacters)
{
    strcpy(The_Red_name, "");
    // Forty letters are offered and nine must be refused: i = 0 to 30 fills the field with a to z
    // and then a to e.
    for (int i = 0; i < 40; i++) {
        the_dialog[1].d2 = static_cast<int>(strlen(The_Red_name)); // the cursor at the end
        object_message(&the_dialog[1], MSG_UCHAR, 'a' + i % 26);   // a typed letter
    }
    EXPECT_EQ(strlen(The_Red_name), 31u);
    EXPECT_EQ(std::string(The_Red_name, 3), "abc");
}

TEST_F(Dialogs, TwoPlayerSetupConfirmsAndStoresTheSelections)
{
    for (int result : {17, -1}) { // OK, or Escape: the same
        ResetGame();
        // Run again by hand for each result: without it the second round would find the first
        // round's dialog and alert still in the lists, and two alerts instead of one.
        SetUp();
        closed_with = result;
        player = [](DIALOG *d) {
            d[7].d1 = 2;  // Green: Tank
            d[8].d1 = 9;  // Red: Killer
            d[11].d1 = 1; // Green: Happy
            d[12].d1 = 3; // Red: Kid
            strcpy(The_Red_name, "Aino");
            strcpy(The_Green_name, "Veikko");
        };
        NewGame_dialog();
        EXPECT_EQ(shown, (std::vector<std::string>{"two-player", "alert"}));
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].s1, "*---------*");
        // The confirmation gives the list index, not the ship's name.
        EXPECT_EQ(alerts[0].s2, "Green selection is 2");
        EXPECT_EQ(alerts[0].s3, "Red selection is 9");
        EXPECT_EQ(alerts[0].b1, "OK");
        EXPECT_FALSE(alerts[0].second_button);
        EXPECT_EQ(alerts[0].c1, 0);
        EXPECT_EQ(alerts[0].c2, 0);
        EXPECT_EQ(green_alus, 2);
        EXPECT_EQ(red_alus, 9);
        EXPECT_EQ(green_voc, 1);
        EXPECT_EQ(red_voc, 3);
        EXPECT_STREQ(The_Red_name, "Aino");
        EXPECT_STREQ(The_Green_name, "Veikko");
    }
}

TEST_F(Dialogs, BotSetupStoresOnlyRedFromItsOwnLists)
{
    the_dialog[8].d1 = 4; // the two-player Red lists say otherwise
    the_dialog[12].d1 = 1;
    // Values the bot's own setup would not give (7 and 0, checked at the end), so any early write
    // to Green shows.
    green_alus = 5;
    green_voc = 3;
    player = [](DIALOG *d) {
        d[4].d1 = 9; // Killer
        d[6].d1 = 2; // Odd
    };
    BotGame_dialog();
    EXPECT_EQ(shown, (std::vector<std::string>{"bot", "alert"}));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].s1, "*---------*");
    EXPECT_EQ(alerts[0].s2, "Bot is BlueUfo");
    EXPECT_EQ(alerts[0].s3, "Red selection is 9");
    EXPECT_EQ(alerts[0].b1, "OK");
    EXPECT_FALSE(alerts[0].second_button);
    EXPECT_EQ(red_alus, 9);
    EXPECT_EQ(red_voc, 2);
    EXPECT_EQ(green_alus, 5) << "the bot's ship is the match setup's to set";
    EXPECT_EQ(green_voc, 3);
    EXPECT_EQ(the_dialog[8].d1, 4);
    EXPECT_EQ(the_dialog[12].d1, 1);

    // In the whole setup the bot is Blue_Ufo with Mad.
    map01 = TextStream("");
    // Green goes from 5 to 7, the index of Blue_Ufo, and from 3 to 0, that of Mad, while Red keeps
    // the dialog's 9.
    BotGame_setup(Chosen_skill());
    EXPECT_EQ(red_alus, 9);
    EXPECT_EQ(green_alus, 7);
    EXPECT_EQ(green_voc, 0);
}

TEST_F(Dialogs, SelectionsAndNamesStayForTheNextUse)
{
    std::vector<int> seen;
    player = [&](DIALOG *d) {
        seen.push_back(d[8].d1);
        d[8].d1 = 6;
    };
    NewGame_dialog();
    NewGame_dialog();
    // The first use sees 0 and picks 6; the second opens on that 6, because the choice lives in
    // the table itself.
    EXPECT_EQ(seen, (std::vector<int>{0, 6}));
    EXPECT_EQ(red_alus, 6);
}

// Keys typed in the match (Tab, Enter: Green's and Red's missiles) wait in
// the keyboard's buffer; no dialog or alert takes them as its own.
TEST_F(Dialogs, EveryDialogStartsWithAnEmptyKeyBuffer)
{
    std::vector<std::string> typed;
    auto look = [&](const char *which) {
        typed.push_back(std::string(which) + (keypressed() ? ": keys waiting" : ": empty"));
    };
    player = [&](DIALOG *) { look("dialog"); };
    // Replaces only the alert hook; the dialog hook still logs names into shown, so the checks
    // below count entries instead of comparing the whole list.
    Sys_alert_hook = [](const char *, const char *, const char *, const char *, const char *, int, int) {
        shown.push_back(keypressed() ? "alert: keys waiting" : "alert: empty");
        return 1;
    };
    auto type = [] {
        // Allegro packs a key press as the scan code in the high byte and the character in the low
        // byte.
        for (int k : {KEY_TAB, KEY_ENTER, KEY_SPACE, KEY_TAB})
            simulate_keypress(k << 8 | (k == KEY_SPACE ? ' ' : k == KEY_TAB ? '\t' : '\r'));
        // Without waiting keys, finding the buffer empty later would prove nothing.
        ASSERT_TRUE(keypressed());
    };
    type();
    key[KEY_F6] = 1;
    F6nappi();
    key[KEY_F6] = 0;
    type();
    Options();
    type();
    NewGame_dialog();
    type();
    BotGame_dialog();
    // Four dialogs open, one from each call above, but only the two setups go on to an alert.
    EXPECT_EQ(typed, std::vector<std::string>(4, "dialog: empty"));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "alert: empty"), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "alert: keys waiting"), 0);
}

// The setups' key lines: the game's own texts with the game's own keys, the
// keys in use once the players chose others, and the own texts again after.
TEST_F(Dialogs, SetupsShowTheKeysInUse)
{
    std::vector<std::string> texts;
    player = [&](DIALOG *d) {
        // Emptied on each call, so texts holds the lines of the latest dialog only.
        texts.clear();
        // The two-player table has Green's pair first and then Red's; the bot table has Red's pair
        // alone.
        for (int i : d == the_dialog ? std::vector<int>{13, 14, 15, 16} : std::vector<int>{7, 8})
            texts.push_back(static_cast<const char *>(d[i].dp));
    };
    const std::vector<std::string> own = {"Phaser:  Q", "Missile: Tab", "Phaser:  L", "Missile: Enter"};
    NewGame_dialog();
    EXPECT_EQ(texts, own);
    BotGame_dialog();
    EXPECT_EQ(texts, (std::vector<std::string>{"Phaser:  L", "Missile: Enter"}));

    // Row 0 is Red and row 1 Green. Green's phaser is left alone, so its line must still say Q
    // beside the changed ones.
    control_keys[0][C_PHASER] = KEY_K;
    control_keys[0][C_MISSILE] = KEY_RCONTROL;
    control_keys[1][C_MISSILE] = KEY_LSHIFT;
    NewGame_dialog();
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Phaser:  Q", std::string("Missile: ") + Sys_Key_shown(KEY_LSHIFT), "Phaser:  K",
                         std::string("Missile: ") + Sys_Key_shown(KEY_RCONTROL)}));
    // The expected text comes from Sys_Key_shown too, so this checks separately that the line has
    // left the old key.
    EXPECT_NE(texts[3], "Missile: Enter");
    BotGame_dialog();
    EXPECT_EQ(texts, (std::vector<std::string>{"Phaser:  K",
                                               std::string("Missile: ") + Sys_Key_shown(KEY_RCONTROL)}));

    // Copies both players' rows at once; sizeof gives the full size because control_keys is an
    // array.
    memcpy(control_keys, default_keys, sizeof control_keys);
    NewGame_dialog();
    EXPECT_EQ(texts, own);
}

TEST_F(Dialogs, DialogsAndAlertsDrawWhiteOnBlack)
{
    // Other colours first, so that the white and black seen inside the hooks must have been set by
    // the dialog code.
    gui_fg_color = 3;
    gui_bg_color = 4;
    NewGame_dialog();
    EXPECT_EQ(fg_in_dialog, 255);
    EXPECT_EQ(bg_in_dialog, 0);
    EXPECT_EQ(fg_in_alert, 255);
    EXPECT_EQ(bg_in_alert, 0);
}

} // namespace
