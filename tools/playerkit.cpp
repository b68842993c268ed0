// playerkit.cpp -- the files around the game for its players: the example
// player-made ship OwnShip.bmp and its instructions OwnShip.txt, the palette
// template to paint on, and the desktop icon.
#include <cstdio>
#include <map>
#include <string>

#include "base/resources.h"
#include "tools/art.h"
#include "tools/output.h"
#include "tools/palette.h"
#include "tools/scenery.h"

namespace {

// Makes the loose files that players get beside the game: a sample ship with its instructions, a
// chart of the palette and a desktop icon. MakePlayerKit produces them one after another and saves
// them through the output functions. The ship and the icon are painted on a Canvas and reduced to
// palette colours by ToSprite, while the chart is filled directly with palette numbers. The icon
// then goes one step further and is written out as XPM text.
const char *HOWTO =
    "Your own ship for Vennaroikka\n"
    "=============================\n"
    "\n"
    "The ships \"Yqu\" and \"OwnMade\" in the ship list fly the picture in the\n"
    "file OwnShip.bmp, in the same folder as the game. It holds an example\n"
    "ship; paint your own over it.\n"
    "\n"
    "How to make it\n"
    "--------------\n"
    "1. Paint in any program that saves BMP pictures. The game shows each\n"
    "   colour as the nearest of its own 256 colours, so paint with the\n"
    "   colours of OwnShip.bmp or Palette.bmp (the game's colours laid out\n"
    "   in rows) and the ship plays exactly as painted; other colours come\n"
    "   out as the nearest colour the game has.\n"
    "2. Black (red 0, green 0, blue 0) is see-through: the arena shows\n"
    "   through it. Use it around your ship. In a picture with transparency\n"
    "   (32 bits per pixel) a pixel less than half opaque is see-through as\n"
    "   well. For black parts of the ship itself use a very dark grey.\n"
    "3. Draw the ship with its nose pointing up. The game turns the picture\n"
    "   about its centre as the ship turns.\n"
    "4. Keep it 24 x 24 pixels. That is the size the game uses for hitting\n"
    "   walls, shots and the other ship.\n"
    "5. Save it as OwnShip.bmp, a Windows BMP. The usual choices of paint\n"
    "   programs all play: 256, 16 or 2 colours, 24-bit or 32-bit colour,\n"
    "   stored as it is or RLE-compressed, with or without colour space\n"
    "   information.\n"
    "\n"
    "With ImageMagick, from a picture myship.png:\n"
    "    convert myship.png BMP:OwnShip.bmp\n"
    "or, to keep to the game's colours (no dithering; what is see-through is\n"
    "put on black first, as the game's colours hold no transparency):\n"
    "    convert myship.png -background black -alpha remove +dither -remap Palette.bmp BMP3:OwnShip.bmp\n"
    "and to make it 24 x 24 on the way:\n"
    "    convert myship.png -resize 24x24! BMP:OwnShip.bmp\n"
    "\n"
    "What the game accepts\n"
    "---------------------\n"
    "- A BMP from 1 x 1 up to 64 x 64 pixels, of 1, 4, 8, 24 or 32 bits per\n"
    "  pixel, uncompressed, or RLE-compressed at 4 or 8 bits. It is drawn at\n"
    "  its own size, but the ship still collides as a 24 x 24 box, so a\n"
    "  bigger picture overlaps walls and a smaller one seems to bump into\n"
    "  things before touching them. 24 x 24 looks right.\n"
    "- Anything else (a larger picture, 16 bits per pixel, a BMP holding a\n"
    "  JPEG or PNG, a picture that is not a BMP, a damaged file) stops the\n"
    "  game at start-up with the message\n"
    "      Error reading OwnShip.bmp\n"
    "      Read OwnShip.txt\n"
    "  and a third line that says what is wrong, for example\n"
    "      OwnShip.bmp is 80 x 80 pixels: a ship picture is from 1 x 1 up to 64 x 64\n"
    "  Save the picture again as described above, or put the original\n"
    "  OwnShip.bmp back. Without OwnShip.bmp the game does not start.\n";

// Entry i sits in column i % 16 and row i / 16 of 12-pixel squares. Entry 92 is column 12, row 5,
// so it covers x 144 to 155 and y 60 to 71; the 11 is there because rectfill includes both
// corners.
BITMAP *Swatches()
{
    // The depth is given explicitly so that the fill value is a palette number, whatever colour
    // depth is set elsewhere.
    BITMAP *b = create_bitmap_ex(8, 192, 192);
    for (int i = 0; i < 256; i++)
        rectfill(b, (i % 16) * 12, (i / 16) * 12, (i % 16) * 12 + 11, (i / 16) * 12 + 11, i);
    return b;
}

std::string Icon()
{
    Canvas c(48, 48);
    Streak(c, 14, 34, 34, 14, 1.3f, Hex(0xffffff), Hex(0x40d0ff));
    ShipAt(c, DESIGN_GREEN_UFO, 14, 34, 26, 45);
    ShipAt(c, DESIGN_RED_UFO, 34, 14, 26, 225);
    BITMAP *b = ToSprite(c);
    // XPM: two characters per colour used, "None" for see-through
    const std::string chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+#";
    // Collects the colours in use first, because an XPM lists its colours before its pixels. The
    // map keeps them sorted by index, so the output is the same on each run and see-through 0, if
    // present, comes first.
    std::map<int, std::string> code;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 48; x++)
            code[getpixel(b, x, y)] = "";
    size_t k = 0;
    for (auto &e : code) {
        // Counts in base 64: k = 0 gives "aa", 1 gives "ab", 64 gives "ba". At most 255 colours
        // need a code, so the first digit stays below 4. The alphabet has no quote or backslash,
        // which would break the C strings being written. Braces matter here: parentheses would
        // mean a repeat count and a character.
        e.second = e.first == 0 ? "  " : std::string{chars[k / chars.size()], chars[k % chars.size()]};
        if (e.first != 0)
            k++;
    }
    std::string s = "/* XPM */\nstatic char *vennaroikka[] = {\n";
    // The XPM header: width, height, number of colours, characters per pixel.
    s += "\"48 48 " + std::to_string(code.size()) + " 2\",\n";
    for (auto &e : code) {
        char line[40];
        Rgb p = PaletteRgb(e.first);
        // Three blanks: two are the code of see-through, the third separates it from the "c".
        if (e.first == 0)
            std::snprintf(line, sizeof line, "\"   c None\",\n");
        else
            std::snprintf(line, sizeof line, "\"%s c #%02X%02X%02X\",\n", e.second.c_str(), int(p.r + 0.5f),
                          int(p.g + 0.5f), int(p.b + 0.5f));
        s += line;
    }
    for (int y = 0; y < 48; y++) {
        s += "\"";
        for (int x = 0; x < 48; x++)
            s += code[getpixel(b, x, y)];
        // The last row closes the array, so it takes no comma.
        s += y < 47 ? "\",\n" : "\"\n";
    }
    s += "};\n";
    // Only after the pixel rows, which still read from the bitmap.
    destroy_bitmap(b);
    return s;
}
} // namespace

void MakePlayerKit()
{
    Canvas own(OWN_SHIP_SIZE, OWN_SHIP_SIZE);
    DrawShip(own, DESIGN_OWN, 0, 0, OWN_SHIP_SIZE);
    SaveDataBitmap("OwnShip.bmp", ToSprite(own));
    // The sizes named in the text are typed out and do not follow OWN_SHIP_SIZE; change them
    // together.
    SaveDataText("OwnShip.txt", HOWTO);
    SaveDataBitmap("Palette.bmp", Swatches());
    SaveDataText("vennaroikka.xpm", Icon());
}
