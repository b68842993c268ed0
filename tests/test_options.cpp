// The options dialog against the option flags: the boxes shown, the flags
// read back, the All box, and the same dialog on F6 in a match.
#include "tests/fixture.h"

#include <functional>

#include "match/setup.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "sys/dialog.h"
#include "base/resources.h"
#include "shell/options.h"

namespace {

enum { COLLISION = 1, INFOBOX, TIME, STATUS, ALL, MAP_LIST = 13 };

int opened;
int seen[6];                          // box flags as the dialog opened
std::function<void(DIALOG *)> player; // what the player changes

class OptionsDialog : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        opened = 0;
        player = nullptr;
        Sys_dialog_hook = [](DIALOG *d, int) {
            EXPECT_EQ(d, the_options);
            opened++;
            for (int b = COLLISION; b <= ALL; b++)
                seen[b] = d[b].flags;
            if (player)
                player(d);
            return 14;
        };
    }
};

void set_flags(int t, int i, int k, int s)
{
    tormays = t;
    info_box = i;
    kello = k;
    tiedot = s;
}

TEST_F(OptionsDialog, BoxesFollowTheFlagsAndTheFlagsFollowTheBoxes)
{
    const int on = D_SELECTED, off = 0, leave = -1;
    struct Row {
        const char *what;
        int before[4]; // tormays, info_box, kello, tiedot
        int all;       // flags of the All box before
        int shows[4];  // Collision, Infobox, Time, Status as opened
        int sets[4];   // what the player leaves in them
        int after[4];
    } rows[] = {
        {"start values", {2, 1, 0, 0}, off, {on, on, off, off}, {leave, leave, leave, leave}, {2, 1, 0, 0}},
        {"the others", {0, 0, 1, 1}, off, {off, off, on, on}, {leave, leave, leave, leave}, {0, 0, 1, 1}},
        {"each box", {2, 1, 0, 0}, off, {on, on, off, off}, {off, off, on, on}, {0, 0, 1, 1}},
        {"All, Time unticked",
         {0, 1, 0, 0},
         on,
         {off, on, off, off},
         {leave, leave, off, leave},
         {2, 1, 1, 1}},
        {"All, Infobox unticked",
         {2, 1, 1, 1},
         on,
         {on, on, on, on},
         {leave, off, leave, leave},
         {2, 0, 1, 1}},
        {"focus left on a box",
         {0, 0, 0, 0},
         off,
         {off, off, off, off},
         {on | D_GOTFOCUS, leave, on | D_GOTFOCUS | D_GOTMOUSE, leave},
         {2, 0, 1, 0}},
    };
    for (const Row &r : rows) {
        set_flags(r.before[0], r.before[1], r.before[2], r.before[3]);
        the_options[ALL].flags = r.all;
        static const Row *row;
        row = &r;
        player = [](DIALOG *d) {
            for (int b = 0; b < 4; b++)
                if (row->sets[b] != -1)
                    d[COLLISION + b].flags = row->sets[b];
        };
        EXPECT_EQ(Options(), 0);
        for (int b = 0; b < 4; b++)
            EXPECT_EQ(seen[COLLISION + b], r.shows[b]) << r.what << ", box " << b + 1;
        EXPECT_EQ(seen[ALL], r.all) << r.what;
        EXPECT_EQ(tormays, r.after[0]) << r.what;
        EXPECT_EQ(info_box, r.after[1]) << r.what;
        EXPECT_EQ(kello, r.after[2]) << r.what;
        EXPECT_EQ(tiedot, r.after[3]) << r.what;
        EXPECT_EQ(the_options[ALL].flags, r.all) << r.what << ": the All box stays as it was left";
    }
}

TEST_F(OptionsDialog, AllTurnsOnClockStatusAndCollisionOnly)
{
    set_flags(0, 0, 0, 0);
    All_options();
    EXPECT_EQ(tormays, 2);
    EXPECT_EQ(info_box, 0);
    EXPECT_EQ(kello, 1);
    EXPECT_EQ(tiedot, 1);
}

TEST_F(OptionsDialog, F6OpensTheSameDialogWhileHeld)
{
    set_flags(2, 1, 0, 0);
    F6nappi();
    EXPECT_EQ(opened, 0);

    key[KEY_F6] = 1;
    player = [](DIALOG *d) {
        d[COLLISION].flags = 0;       // collision off
        d[STATUS].flags = D_SELECTED; // status on
        d[MAP_LIST].d1 = 3;           // Metal
    };
    F6nappi();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen[COLLISION], D_SELECTED) << "boxes set from the flags";
    EXPECT_EQ(seen[INFOBOX], D_SELECTED);
    EXPECT_EQ(tormays, 0) << "a box changed in a match takes effect";
    EXPECT_EQ(tiedot, 1);

    // Still held when it closes: again in the next pass, showing the new flags.
    tiedot = 0; // F5 in between
    player = [](DIALOG *d) { d[ALL].flags = D_SELECTED; };
    F6nappi();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(seen[STATUS], 0);
    EXPECT_EQ(seen[COLLISION], 0);
    EXPECT_EQ(tormays, 2) << "the All box acted on";
    EXPECT_EQ(kello, 1);
    EXPECT_EQ(tiedot, 1);

    // The map chosen there is the next two-player match's.
    auto streams = MapStreams();
    Mika_Rata();
    EXPECT_EQ(MAP, streams[3]);
}

} // namespace
