// Names typed in any language: the name fields keep 31 characters of any
// width without spoiling the tables beside them, and the result screen and
// the info box show the whole name as the library draws it.
#include "tests/fixture.h"
#include "tests/pixels.h"

#include <cstring>
#include <string>
#include <vector>

#include "hud/overlays.h"
#include "match/loop.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "shell/options.h"
#include "base/resources.h"

namespace {

class Names : public GameTest {};

std::string utf8(int c, int times)
{
    char one[8] = {};
    usetat(one, 0, c); // the library's own encoding of the letter
    std::string s;
    for (int i = 0; i < times; i++)
        s += one;
    return s;
}

// Empties a name field and types the letter into it as a user would, more
// often than the field takes.
void type(DIALOG &field, int c)
{
    static_cast<char *>(field.dp)[0] = 0;
    field.d2 = 0;
    for (int i = 0; i < 40; i++) {
        field.d2 = ustrlen(static_cast<char *>(field.dp)); // the cursor at the end
        object_message(&field, MSG_UCHAR, c);
    }
}

struct Line {
    std::string text;
    int x, y, colour;
};

// shown against base with the lines drawn over it by the library itself.
::testing::AssertionResult Shows(BITMAP *shown, BITMAP *base, const std::vector<Line> &lines)
{
    BITMAP *want = create_bitmap(base->w, base->h);
    blit(base, want, 0, 0, 0, 0, base->w, base->h);
    for (const Line &l : lines)
        textout_ex(want, font, l.text.c_str(), l.x, l.y, l.colour, -1);
    ::testing::AssertionResult same = SamePixels(shown, want);
    destroy_bitmap(want);
    return same;
}

// A dialog table's bytes, its closing entry included.
std::vector<unsigned char> bytes(const DIALOG *table)
{
    size_t n = 1;
    while (table[n - 1].proc)
        n++;
    const auto *p = reinterpret_cast<const unsigned char *>(table);
    return std::vector<unsigned char>(p, p + n * sizeof(DIALOG));
}

TEST_F(Names, LettersOfEveryWidthFitAndShowWhole)
{
    struct Case {
        const char *what;
        int red, green;
    } const cases[] = {
        {"two-byte a umlaut, four-byte face", 0xE4, 0x1F600},
        {"four-byte face, two-byte o umlaut", 0x1F600, 0xF6},
        {"three-byte euro sign, one-byte x", 0x20AC, 'x'},
    };
    ASSERT_EQ(get_uformat(), U_UTF8);
    for (const Case &c : cases) {
        ResetGame();
        const auto options = bytes(the_options), bot = bytes(the_Bot);
        type(the_dialog[1], c.red);
        type(the_dialog[2], c.green);
        const std::string red = utf8(c.red, NAME_CHARS), green = utf8(c.green, NAME_CHARS);
        EXPECT_EQ(std::string(The_Red_name), red) << c.what;
        EXPECT_EQ(std::string(The_Green_name), green) << c.what;
        EXPECT_EQ(bytes(the_options), options) << c.what << ": the options table was written over";
        EXPECT_EQ(bytes(the_Bot), bot) << c.what << ": the bot setup table was written over";
        EXPECT_EQ(the_options[13].proc, d_list_proc);

        key[KEY_SPACE] = 1;
        WhoWinner();
        BITMAP *base = create_bitmap(800, 600);
        clear_to_color(base, 0);
        blit(Bmp(data, PIC_RESULT), base, 0, 0, 200, 100, 400, 400);
        EXPECT_TRUE(Shows(matsi, base,
                          {{"Name: " + red, 240, 180, 0},
                           {"Wins: 0", 240, 188, 0},
                           {"Name: " + green, 240, 220, 0},
                           {"Wins: 0", 240, 228, 0}}))
            << c.what;

        // Red's box is drawn first and Green's long line runs over it.
        info_box = 1;
        clear_to_color(buf, 7);
        clear_to_color(base, 7);
        Info();
        EXPECT_TRUE(Shows(buf, base,
                          {{"Name: " + red, 650, 0, 192},
                           {"Pain: 0", 650, 8, 192},
                           {"Charging: 0", 650, 16, 192},
                           {"Missiles: 0/5", 650, 24, 192},
                           {"Wins: 0", 650, 32, 192},
                           {"Name: " + green, 0, 0, 92},
                           {"Pain: 0", 0, 8, 92},
                           {"Charging: 0", 0, 16, 92},
                           {"Missile: 0/5", 0, 24, 92},
                           {"Wins: 0", 0, 32, 92}}))
            << c.what;
        destroy_bitmap(base);
    }
}

} // namespace
