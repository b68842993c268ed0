// The arena tool vennaroikka-map: the game's four arenas pass, a map with
// each kind of fault gets it reported at its line and column, files it
// cannot read give status 2, and its picture is the background the game
// draws with the start boxes marked on it.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "match/state.h"
#include "base/resources.h"
#include "tests/fixture.h"
#include "tests/files.h"

namespace {

std::string DataFile(const std::string &name)
{
    return std::string(VENNAROIKKA_DATA_DIR) + "/" + name;
}

// The tool is built beside the game.
std::string ToolPath()
{
    // Cuts the game's path at its last slash, so "/b/game" gives "/b/vennaroikka-map". The path
    // has to contain a slash: without one, rfind finds nothing and the whole name is kept as if it
    // were a folder.
    std::string game = VENNAROIKKA_GAME;
    return game.substr(0, game.rfind('/')) + "/vennaroikka-map";
}

std::string Quoted(const std::string &s)
{
    // The arguments go through a shell, so a path is wrapped to keep spaces and the like from
    // splitting it. The string must hold no single quote of its own, as none is escaped here.
    return "'" + s + "'";
}

struct Outcome {
    // The exit code, or -1 when the pipe could not be opened or the command did not end by
    // exiting. Since -1 is no exit code, the checks for 0, 1 and 2 fail in those cases.
    int status;
    std::string out; // standard output: the faults, one a line
};

Outcome Tool(const std::string &args, bool with_errors = false)
{
    // By default the error stream is dropped, so that out can be compared with exact text. With
    // with_errors it is merged into out, for the cases that look for a message without caring
    // which stream carried it.
    std::string cmd = ToolPath() + " " + args + (with_errors ? " 2>&1" : " 2>/dev/null");
    FILE *p = popen(cmd.c_str(), "r");
    Outcome o{-1, ""};
    if (!p)
        return o;
    char chunk[4096];
    size_t n;
    // Reads until the pipe is at its end before closing it, so the command is never cut off in the
    // middle of its output. The chunk has no terminator, hence append with the count.
    while ((n = fread(chunk, 1, sizeof chunk, p)) > 0)
        o.out.append(chunk, n);
    // pclose waits for the command and returns a wait status, not the exit code. The code has to
    // be taken out with WEXITSTATUS, which means something only if WIFEXITED holds.
    int st = pclose(p);
    o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return o;
}

std::vector<std::string> Lines(const std::string &text)
{
    // Line ends are dropped. Empty text gives no lines, a last line without a line end still
    // counts, and a blank line counts as an empty string, so an unexpected blank line also changes
    // the count a test checks.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// A folder of its own for the maps and pictures of this run, removed at the end.
std::string Scratch()
{
    // Being static, the folder is made at the first call and shared by all the tests in this run.
    // A name used again therefore overwrites the earlier file.
    static TempDir folder;
    return folder.path;
}

std::string WriteFile(const std::string &name, const std::string &bytes)
{
    std::string path = Scratch() + "/" + name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool is started on it. Binary mode keeps CR, LF and Ctrl-Z bytes just as the test
    // gave them.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// An arena under construction: 60 rows of 80 floor cells.
struct Arena {
    std::vector<std::string> rows = std::vector<std::string>(60, std::string(80, ' '));
    // Row and column count from 0 and are not checked against the size. The tool's messages count
    // from 1, so put(20, 10, 'C') is reported at 21:11. Returning the arena itself lets the calls
    // be chained.
    Arena &put(int row, int col, char ch)
    {
        rows[row][col] = ch;
        return *this;
    }
    Arena &row_of(int row, char ch)
    {
        rows[row] = std::string(80, ch);
        return *this;
    }
    // Calls apply in order and later ones overwrite earlier ones. A gap in a wall is made by
    // filling the column first and then putting spaces into it.
    Arena &column_of(int col, char ch)
    {
        for (auto &r : rows)
            r[col] = ch;
        return *this;
    }
    // The line end follows every row, the last one included. With a one-byte line end a row takes
    // 81 bytes, so the cell at (row, col) is at row * 81 + col; the tests that cut or splice the
    // text rely on this.
    std::string text(const std::string &eol = "\n") const
    {
        std::string t;
        for (const auto &r : rows)
            t += r + eol;
        return t;
    }
};

// A wall ring around Red's two-player start, clear of both of Red's start boxes.
Arena RedWalledIn()
{
    Arena a;
    // A tile is 10 pixels wide and high. The ring's inside, columns 67 to 77 and rows 2 to 10, is
    // pixels 670 to 779 by 20 to 109, which holds Red's widest boxes at (740, 30) and (740, 70)
    // with room to spare.
    for (int c = 66; c <= 78; c++)
        a.put(1, c, '1').put(11, c, '1');
    for (int r = 1; r <= 11; r++)
        a.put(r, 66, '1').put(r, 78, '1');
    return a;
}

// The cell counts from 0 and is overwritten, so the text keeps its length. Cell 1000 is row 12,
// column 40, at byte 12 * 81 + 40 = 1012, and is reported at 13:41. The text must have one-byte
// line ends.
std::string WithCtrlZ(std::string text, size_t cell)
{
    // cell counts characters that are not line ends; rows here are 80 + LF
    text[cell / 80 * 81 + cell % 80] = 26;
    return text;
}

} // namespace

TEST(MapTool, TheGamesArenasAreGood)
{
    for (const char *name : {"Cave.map", "Empty.map", "Nice.map", "Metal.map"}) {
        SCOPED_TRACE(name);
        Outcome o = Tool(Quoted(DataFile(name)));
        EXPECT_EQ(o.status, 0);
        // Status 0 alone is not enough, since a file can pass and still get a note, as one with a
        // byte-order mark does.
        EXPECT_EQ(o.out, "");
    }
}

// The game reads its arenas the same with CR line ends, with none at all,
// or after a text editor's byte-order mark: nothing lacks, nothing is wrong.
TEST(MapTool, TheGamesArenasWithOtherLineEndsAreGood)
{
    for (const char *name : {"Cave.map", "Empty.map", "Nice.map", "Metal.map"}) {
        std::ifstream in(DataFile(name), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string bare, cr;
        // Both copies are built from whatever line ends the file has. An LF becomes one CR and a
        // CR already there is dropped, so a CR LF pair also ends up as a single CR and not as two.
        for (char ch : text) {
            if (ch != '\n' && ch != '\r')
                bare += ch;
            if (ch == '\n')
                cr += '\r';
            else if (ch != '\r')
                cr += ch;
        }
        // 60 rows of 80 cells. If the arena itself were short or long, the cases below would fail
        // for a reason that has nothing to do with line ends.
        ASSERT_EQ(bare.size(), 4800u);
        struct Case {
            const char *how;
            std::string text;
        } const cases[] = {{"CR line ends", cr}, {"no line ends", bare}};
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.how);
            Outcome o = Tool(Quoted(WriteFile(name, c.text)));
            EXPECT_EQ(o.status, 0);
            EXPECT_EQ(o.out, "");
        }
        SCOPED_TRACE(std::string(name) + ", a byte-order mark");
        std::string path = WriteFile(name, "\xEF\xBB\xBF" + text);
        Outcome o = Tool(Quoted(path));
        EXPECT_EQ(o.status, 0);
        // The note names the mark at 1:1 but is no fault: the status stays 0 although the output
        // is not empty.
        EXPECT_EQ(o.out,
                  path + ":1:1: note: the file starts with a UTF-8 byte-order mark, which the game skips\n");
    }
}

TEST(MapTool, MapsThatPlayAsTheyLookAreGood)
{
    const std::string empty = Arena().text();
    // Several cases sit just on the good side of a fault tested further down. Ctrl-Z is harmless
    // after cell 4800 but not at cell 1001, four open tiles let Red through where three do not,
    // and a wall down column 40 can be passed round the screen's edge until column 0 is walled
    // too. The lone CR must not count as a cell, or its line would have 81.
    struct Case {
        const char *name;
        std::string text;
    } cases[] = {
        {"empty arena", empty},
        {"CR LF line ends", Arena().text("\r\n")},
        {"no line end after the last line", empty.substr(0, empty.size() - 1)},
        {"blank lines after the last", empty + "\n\n"},
        {"Ctrl-Z after the last cell", Arena().text("\r\n") + "\x1a"},
        // the characters from ":" to "B" are the same walls as "a" to "i"
        {"walls written : ; < = > ? @ A B", Arena()
                                                .put(30, 10, ':')
                                                .put(30, 11, ';')
                                                .put(30, 12, '<')
                                                .put(30, 13, '=')
                                                .put(30, 14, '>')
                                                .put(30, 15, '?')
                                                .put(30, 16, '@')
                                                .put(30, 17, 'A')
                                                .put(30, 18, 'B')
                                                .text()},
        // Red and Green meet only by leaving one side of the screen for the other
        {"across the left and right edges", Arena().column_of(40, '5').text()},
        {"across the top and bottom edges", Arena().row_of(30, '5').text()},
        // 40 pixels between the walls: 30 for the ship and the 3 its top side keeps clear
        {"through a gap of four tiles", Arena()
                                            .column_of(40, '5')
                                            .column_of(0, '5')
                                            .put(25, 40, ' ')
                                            .put(26, 40, ' ')
                                            .put(27, 40, ' ')
                                            .put(28, 40, ' ')
                                            .text()},
        {"a lone CR inside a line", empty.substr(0, 100) + "\r" + empty.substr(100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = Tool(Quoted(WriteFile("good.map", c.text)));
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, "");
    }
}

TEST(MapTool, EachFaultIsReportedAtItsLineAndColumn)
{
    const std::string empty = Arena().text();
    struct Case {
        const char *name;
        // Line lengths count bytes. Replacing one cell by the two bytes of "ä" gives 81, and
        // replacing three cells by "€", a space and "ö" gives 80 - 3 + 6 = 83. A long line is
        // reported at column 81, a short one at the column after its last cell, as 7:79 for 78
        // cells.
        std::string text;
        std::vector<std::string> want; // "LINE:COLUMN: start of the message", in order
    } cases[] = {
        {"wall inside Red's two-player start",
         Arena().put(4, 75, '1').text(),
         {"4:75: Red's start does not reach Green's start (line 55, column 4) for a 30-pixel ship",
          "5:76: this wall stops Red's start in a two-player match for 24-, 26-, 28- and 30-pixel ships"}},
        {"wall touching Red's bot-match start from the left",
         Arena().put(7, 73, '2').text(),
         {"8:74: this wall stops Red's start in a bot match for 26-, 28- and 30-pixel ships"}},
        // a wall that stops the widest ship at a two-player start leaves it no free step
        {"wall touching Green's two-player start from the left",
         Arena().put(55, 2, '3').text(),
         {"4:75: Red's start does not reach Green's start (line 55, column 4) for a 30-pixel ship",
          "56:3: this wall stops Green's start in a two-player match for 26-, 28- and 30-pixel ships"}},
        {"wall touching the bot's start from the left",
         Arena().put(50, 4, 'a').text(),
         {"51:5: this wall stops the bot's start for a 26-pixel ship"}},
        {"Red walled in",
         RedWalledIn().text(),
         {"4:75: Red's start does not reach Green's start (line 55, column 4) for a 30-pixel ship"}},
        {"walls at both side edges",
         Arena().column_of(40, '5').column_of(0, '5').text(),
         {"4:75: Red's start does not reach Green's start (line 55, column 4)"}},
        {"a gap of three tiles",
         Arena()
             .column_of(40, '5')
             .column_of(0, '5')
             .put(25, 40, ' ')
             .put(26, 40, ' ')
             .put(27, 40, ' ')
             .text(),
         {"4:75: Red's start does not reach Green's start"}},
        {"Ctrl-Z as the 1001st cell",
         WithCtrlZ(empty, 1000),
         {"13:41: a Ctrl-Z ends the map here, after 1000 of its 4800 tiles"}},
        {"\"C\"", Arena().put(20, 10, 'C').text(), {"21:11: \"C\" is read as floor, not as a wall"}},
        {"\"Z\"", Arena().put(20, 10, 'Z').text(), {"21:11: \"Z\" is read as floor"}},
        {"\"j\"", Arena().put(20, 10, 'j').text(), {"21:11: \"j\" is read as floor"}},
        {"\"z\"", Arena().put(20, 10, 'z').text(), {"21:11: \"z\" is read as floor"}},
        {"\"#\"", Arena().put(20, 10, '#').text(), {"21:11: \"#\" is read as floor"}},
        {"a tab", Arena().put(20, 10, '\t').text(), {"21:11: a tab is read as floor"}},
        {"a byte above 127", Arena().put(20, 10, '\xe4').text(), {"21:11: byte 0xE4 is read as floor"}},
        {"\"ä\" in UTF-8, for a wall",
         empty.substr(0, 20 * 81 + 10) + "\xc3\xa4" + empty.substr(20 * 81 + 11),
         {"21:11: \"\xc3\xa4\" is one letter of 2 bytes, and the game reads each byte as a tile of floor",
          "21:81: line has 81 characters, not 80: every tile after it lands 1 place later"}},
        {"\"€\" and \"ö\" on one line",
         empty.substr(0, 20 * 81 + 10) + "\xe2\x82\xac \xc3\xb6" + empty.substr(20 * 81 + 13),
         {"21:11: \"\xe2\x82\xac\" is one letter of 3 bytes, and the game reads each byte as a tile of "
          "floor; "
          "1 more such character on this line",
          "21:81: line has 83 characters"}},
        {"after a byte-order mark, columns as an editor shows them",
         "\xEF\xBB\xBF" + Arena().put(0, 10, 'C').text(),
         {"1:1: note: the file starts with a UTF-8 byte-order mark", "1:11: \"C\" is read as floor"}},
        {"no line ends, 4799 cells",
         std::string(4799, ' '),
         {"1:4800: the map ends after 4799 of its 4800 tiles"}},
        {"no line ends, 4801 cells",
         std::string(4800, ' ') + "1",
         {"1:4801: the game reads no more than 4800 tiles"}},
        {"CR line ends, a line of 79", Arena().text("\r").erase(5 * 81, 1), {"6:80: line has 79 characters"}},
        {"CR line ends, 59 lines",
         Arena().text("\r").substr(0, 59 * 81),
         {"60:1: the map has 59 lines, not 60"}},
        {"three on one line",
         Arena().put(20, 10, 'x').put(20, 30, 'x').put(20, 31, 'Q').text(),
         {"21:11: \"x\" is read as floor, not as a wall (walls are 1-9, a-i and : ; < = > ? @ A B); "
          "2 more such characters on this line"}},
        {"a line of 81 cells",
         empty.substr(0, 6 * 81 + 80) + " " + empty.substr(6 * 81 + 80),
         {"7:81: line has 81 characters, not 80: every tile after it lands 1 place later"}},
        {"a line of 78 cells",
         empty.substr(0, 6 * 81 + 78) + empty.substr(6 * 81 + 80),
         {"7:79: line has 78 characters, not 80: every tile after it lands 2 places earlier"}},
        {"59 lines", empty.substr(0, 59 * 81), {"60:1: the map has 59 lines, not 60"}},
        {"61 lines", empty + std::string(80, ' ') + "\n", {"61:1: the map has 61 lines, not 60"}},
        {"an empty file", "", {"1:1: the map has 0 lines, not 60"}},
        {"several faults, by line",
         Arena().put(30, 2, 'W').put(10, 5, '#').text() + "1\n",
         {"11:6: \"#\"", "31:3: \"W\"", "61:1: the map has 61 lines"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = WriteFile("bad.map", c.text);
        Outcome o = Tool(Quoted(path));
        EXPECT_EQ(o.status, 1);
        std::vector<std::string> got = Lines(o.out);
        // The count has to match exactly, so a fault too many fails as well as one too few. It
        // stops the test here because the loop below indexes both lists by the same number.
        ASSERT_EQ(got.size(), c.want.size()) << o.out;
        // rfind with position 0 matches only at the very start, so this is a "starts with" check.
        // The wanted text may stop partway through a message, and the rest of it is then left
        // unchecked.
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_EQ(got[i].rfind(path + ":" + c.want[i], 0), 0u) << got[i];
    }
}

TEST(MapTool, FilesItCannotReadGiveStatusTwo)
{
    // A map with no faults, so in the cases about pictures and options only the other argument can
    // be what gives status 2.
    std::string good = WriteFile("good.map", Arena().text());
    std::string not_textures = WriteFile("Textures.txt", "slh.ALL\n");
    struct Case {
        const char *name;
        std::string args;
        const char *says;
    } cases[] = {
        {"no such map", Quoted(Scratch() + "/none.map"), "cannot read"},
        {"a folder", Quoted(Scratch()), "cannot read"},
        {"wall pictures that are no datafile", Quoted(good) + " --textures " + Quoted(not_textures),
         "cannot read the wall pictures"},
        {"no such wall pictures", Quoted(good) + " --textures " + Quoted(Scratch() + "/none.dat"),
         "cannot read the wall pictures"},
        {"a picture it cannot write", Quoted(good) + " -o " + Quoted(Scratch() + "/no/such/folder.png"),
         "cannot write"},
        {"no map named", "", "usage"},
        {"an unknown option", Quoted(good) + " --big", "usage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Error output is included because the wanted words are searched for anywhere in what the
        // tool prints.
        Outcome o = Tool(c.args, true);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.out.find(c.says), std::string::npos) << o.out;
    }
}

namespace {

// Swaps the fixture's wall pictures for the game's real ones during each test, so that the
// background drawn in this process can be compared with the tool's picture, and keeps the real
// palette to turn colour indexes into RGB.
class MapToolPicture : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Saved after the base set-up and before the next line overwrites it, because TearDown has
        // to hand this same pointer back before the base class cleans up.
        fake_textures = textures;
        textures = load_datafile(DataFile("Textures.dat").c_str());
        DATAFILE *pictures = load_datafile(DataFile("pictures.dat").c_str());
        ASSERT_NE(textures, nullptr);
        ASSERT_NE(pictures, nullptr);
        // The palette is copied out because the datafile that holds it is unloaded on the next
        // line.
        memcpy(pal, pictures[PIC_PALETTE].dat, sizeof pal);
        unload_datafile(pictures);
    }
    void TearDown() override
    {
        // No tile may keep a picture of the datafile unloaded here.
        DATAFILE *real = textures;
        textures = fake_textures;
        // The order matters: MapProgram runs over a cleared kehveli with the fixture's pictures
        // back in place, while the real datafile is still loaded. Only then is that unloaded.
        memset(kehveli, 0, sizeof kehveli);
        MapProgram();
        // TearDown also runs when an assertion in SetUp has failed, so the real pictures may never
        // have been loaded.
        if (real)
            unload_datafile(real);
        GameTest::TearDown();
    }
    // The colour of palette index i as the picture shows it.
    void colour(int i, unsigned char rgb[3]) const
    {
        // Allegro palette entries hold 6 bits for each component, 0 to 63, while the picture's
        // bytes run from 0 to 255. The table does the scaling, so 63 becomes 255.
        rgb[0] = _rgb_scale_6[pal[i].r];
        rgb[1] = _rgb_scale_6[pal[i].g];
        rgb[2] = _rgb_scale_6[pal[i].b];
    }
    DATAFILE *fake_textures = nullptr;
    PALETTE pal;
};

// A square given by its top left pixel, its side and a palette index. The boxes of one start
// overlap: Red's two-player ones share their right edge (746 + 24 = 740 + 30 = 770), Green's their
// bottom edge at 570, and Red's bot-match ones their top left corner.
struct Box {
    int x, y, size, colour;
};
// Where the starts are in the game, and the colours of the sides' texts.
const Box boxes[] = {
    {746, 30, 24, 192}, {744, 30, 26, 192}, {742, 30, 28, 192}, {740, 30, 30, 192}, // Red, two players
    {30, 546, 24, 92},  {30, 544, 26, 92},  {30, 542, 28, 92},  {30, 540, 30, 92},  // Green, two players
    {740, 70, 24, 192}, {740, 70, 26, 192}, {740, 70, 28, 192}, {740, 70, 30, 192}, // Red, bot match
    {50, 500, 26, 92},                                                              // the bot
};

bool InABox(int x, int y)
{
    // The far edges are exclusive: a box of 24 at x = 746 covers 746 to 769. Everything inside a
    // box is left out of the background comparison, not just its outline.
    for (const Box &b : boxes)
        if (x >= b.x && x < b.x + b.size && y >= b.y && y < b.y + b.size)
            return true;
    return false;
}

} // namespace

TEST_F(MapToolPicture, IsTheBackgroundTheGameDrawsWithTheStartsMarked)
{
    for (const char *name : {"Cave.map", "Empty.map", "Nice.map", "Metal.map"}) {
        SCOPED_TRACE(name);
        // LoadMap takes no argument and reads from the global stream MAP, so that must be open
        // first. MapProgram then draws what was loaded onto The_map, which the loops below read.
        MAP = fopen(DataFile(name).c_str(), "r");
        ASSERT_NE(MAP, nullptr);
        LoadMap();
        MapProgram();
        int walls = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                walls += getpixel(The_map, x, y) != 0;
        // Guards the comparison below: two nearly blank pictures would agree without proving
        // anything.
        ASSERT_GT(walls, 1000) << "the arena draws hardly anything";

        std::string png = Scratch() + "/picture.png", rgb = Scratch() + "/picture.rgb";
        // Must stop the test on failure, because the file names are the same for all four arenas
        // and a picture left by the one before would otherwise be compared instead.
        ASSERT_EQ(Tool(Quoted(DataFile(name)) + " -o " + Quoted(png)).status, 0);
        // ImageMagick's convert has to be installed. It unpacks the PNG into bare bytes without a
        // header, three to a pixel, row by row, so pixel (x, y) starts at (y * 800 + x) * 3; for
        // (10, 2) that is 4830.
        ASSERT_EQ(system(("convert " + Quoted(png) + " -depth 8 rgb:" + Quoted(rgb)).c_str()), 0);
        std::ifstream in(rgb, std::ios::binary);
        std::vector<unsigned char> got((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        ASSERT_EQ(got.size(), 800u * 600u * 3u);

        // Differences are counted and checked once, since a check for each pixel could print up to
        // 480,000 failures.
        int differ = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) {
                if (InABox(x, y))
                    continue;
                unsigned char want[3];
                colour(getpixel(The_map, x, y), want);
                differ += memcmp(&got[(y * 800 + x) * 3], want, 3) != 0;
            }
        EXPECT_EQ(differ, 0) << "pixels outside the start boxes unlike the game's background";

        // Each box's outline, corner to corner, in its side's colour.
        for (const Box &b : boxes)
            for (auto [x, y] : {std::pair{b.x, b.y},
                                {b.x + b.size - 1, b.y},
                                {b.x, b.y + b.size - 1},
                                {b.x + b.size - 1, b.y + b.size - 1}}) {
                unsigned char want[3];
                // Boxes that overlap are of the same colour, so a corner lying on another box's
                // outline has the right colour whichever was drawn last. The far corner is at size
                // - 1: 746 + 23 = 769.
                colour(b.colour, want);
                EXPECT_EQ(memcmp(&got[(y * 800 + x) * 3], want, 3), 0) << "box corner " << x << "," << y;
            }
    }
}
