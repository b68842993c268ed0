// playerkit.cpp -- the files around the game for its players: the example
// player-made ship OwnShip.bmp and its instructions OwnShip.txt, the palette
// template to paint on, and the desktop icon.
#include <cstdio>
#include <map>
#include <string>

#include "tools/art.h"
#include "tools/output.h"
#include "tools/palette.h"
#include "tools/scenery.h"

namespace {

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
    "1. Open OwnShip.bmp (or Palette.bmp, the game's colours laid out in\n"
    "   rows) in a paint program that can keep a 256-colour palette, for\n"
    "   example GIMP (Image > Mode > Indexed) or any pixel-art editor.\n"
    "2. Paint with the colours that are already in the picture's palette.\n"
    "   The game ignores the palette stored in your file and shows each\n"
    "   pixel in the game's own colour of the same number, so a colour you\n"
    "   add or change yourself will look different in the game.\n"
    "3. Colour number 0 (black, the first colour of the palette) is\n"
    "   see-through: the arena shows through it. Use it around your ship.\n"
    "   For black parts of the ship itself use one of the other dark colours.\n"
    "4. Draw the ship with its nose pointing up. The game turns the picture\n"
    "   about its centre as the ship turns.\n"
    "5. Keep it 24 x 24 pixels. That is the size the game uses for hitting\n"
    "   walls, shots and the other ship.\n"
    "6. Save it as OwnShip.bmp: a Windows BMP with 8 bits per pixel (256\n"
    "   colours), not compressed, stored the usual way (bottom row first,\n"
    "   not \"top-down\"), with the plain Windows header. In GIMP tick\n"
    "   \"Do not write colour space information\" when exporting; with\n"
    "   ImageMagick write it as BMP3:OwnShip.bmp. The newer BMP headers\n"
    "   that carry colour space information cannot be read.\n"
    "\n"
    "What the game accepts\n"
    "---------------------\n"
    "- Any 8-bit (256-colour) BMP from 1 x 1 up to 64 x 64 pixels plays.\n"
    "  It is drawn as it is, but the ship still collides as a 24 x 24 box,\n"
    "  so a bigger picture overlaps walls and a smaller one seems to bump\n"
    "  into things before touching them. 24 x 24 looks right.\n"
    "- A picture with any other number of colours (16 colours, 24-bit true\n"
    "  colour, ...), a picture larger than 64 x 64, or a damaged or missing\n"
    "  file stops the game at start-up with the message\n"
    "      Error reading OwnShip.bmp\n"
    "      Read OwnShip.txt\n"
    "  Save the picture again as described above, or put the original\n"
    "  OwnShip.bmp back.\n";

BITMAP *Swatches()
{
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
    std::map<int, std::string> code;
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 48; x++)
            code[getpixel(b, x, y)] = "";
    size_t k = 0;
    for (auto &e : code) {
        e.second = e.first == 0 ? "  " : std::string{chars[k / chars.size()], chars[k % chars.size()]};
        if (e.first != 0)
            k++;
    }
    std::string s = "/* XPM */\nstatic char *vennaroikka[] = {\n";
    s += "\"48 48 " + std::to_string(code.size()) + " 2\",\n";
    for (auto &e : code) {
        char line[40];
        Rgb p = PaletteRgb(e.first);
        if (e.first == 0)
            std::snprintf(line, sizeof line, "\"   c None\",\n");
        else
            std::snprintf(line, sizeof line, "\"%s c #%02X%02X%02X\",\n", e.second.c_str(), int(p.r + 0.5f), int(p.g + 0.5f), int(p.b + 0.5f));
        s += line;
    }
    for (int y = 0; y < 48; y++) {
        s += "\"";
        for (int x = 0; x < 48; x++)
            s += code[getpixel(b, x, y)];
        s += y < 47 ? "\",\n" : "\"\n";
    }
    s += "};\n";
    destroy_bitmap(b);
    return s;
}
} // namespace

void MakePlayerKit()
{
    Canvas own(24, 24);
    DrawShip(own, DESIGN_OWN, 0, 0, 24);
    SaveDataBitmap("OwnShip.bmp", ToSprite(own));
    SaveDataText("OwnShip.txt", HOWTO);
    SaveDataBitmap("Palette.bmp", Swatches());
    SaveDataText("vennaroikka.xpm", Icon());
}
