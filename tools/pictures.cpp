// pictures.cpp -- pictures.dat: splash screens, credits, exit picture, the
// pause panel, the menu buttons, the result screen and the phaser shot.
#include <cmath>
#include <string>
#include <vector>

#include "tools/art.h"
#include "tools/lettering.h"
#include "tools/output.h"
#include "tools/palette.h"
#include "tools/scenery.h"

namespace {
// Paints the pictures of pictures.dat and queues them for packing. Each builder makes its own
// Canvas, paints from back to front in pixel coordinates and converts the result: ToPicture for
// the large scenes, ToSprite for the small pieces whose unpainted parts are to be see-through.
// Duel and KeyPanel hold the parts that are drawn more than once or need their own layout.
// MakePictures runs the builders in datafile order and hands each bitmap on, so nothing is kept or
// freed here.
const Rgb WHITE = Hex(0xffffff), CYAN = Hex(0x90e8ff), GOLD = Hex(0xffd040);

// Read from the palette instead of written as a constant, so captions have the very red that the
// game's own text gets from entry 192, 6-bit rounding included.
Rgb RedText()
{
    return PaletteRgb(COL_RED_TEXT);
}
Rgb GreenText()
{
    return PaletteRgb(COL_GREEN_TEXT);
}

// The two saucers duelling, used on the first splash and the exit picture.
void Duel(Canvas &c, float cy)
{
    // Green's phaser bolts fly at Red, Red's at Green, passing each other
    Streak(c, 160, cy + 40, 196, cy + 30, 2.0f, Hex(0xffffff), Hex(0x40ff60));
    Streak(c, 214, cy + 25, 236, cy + 19, 2.0f, Hex(0xffffff), Hex(0x40ff60));
    Streak(c, 240, cy - 36, 204, cy - 26, 2.0f, Hex(0xffffff), Hex(0xff4030));
    Streak(c, 186, cy - 21, 164, cy - 15, 2.0f, Hex(0xffffff), Hex(0xff4030));
    // Drawn after the bolts so that the hulls lie on top. Angles turn clockwise: 75 points right
    // and slightly up, and 255 is exactly opposite, so the ships face each other. The bolts follow
    // the same slope, rising about 10 for 36 across.
    ShipAt(c, DESIGN_RED_UFO, 292, cy - 40, 96, 255);
    ShipAt(c, DESIGN_GREEN_UFO, 108, cy + 50, 96, 75);
}

BITMAP *Splash()
{
    Canvas c(400, 400);
    Sky(c, 1);
    Title(c, "Vennaroikka", 200, 40, 4);
    Caption(c, "two ships, one arena", 200, 88, 1.5f, CYAN);
    Duel(c, 210);
    Caption(c, "Press any key", 200, 330, 2, WHITE);
    // The frame goes last because it has to cover the sky along its 12-pixel border.
    SteelFrame(c, 0, 0, 400, 400, 12);
    return ToPicture(c, true);
}

BITMAP *ExitPicture()
{
    Canvas c(400, 400);
    Sky(c, 6);
    Title(c, "Vennaroikka", 200, 40, 4);
    Caption(c, "Thanks for playing!", 200, 96, 2, GOLD);
    // both ships leaving the arena together, their engines' glow fading behind
    for (float sx : {150.f, 250.f})
        for (int i = 11; i >= 0; i--) {
            // Runs from the far end to the near one, so the brighter glow lands on top: t = 1
            // gives y 284, radius 3, opacity 0.15, and t = 0 gives y 236, radius 9, opacity 0.9.
            float t = i / 11.f, y = 236 + t * 48;
            c.Clip(int(sx) - 14, int(y) - 14, int(sx) + 14, int(y) + 14);
            c.Fill(Circle(sx, y, 9 - 6 * t), Mix(Hex(0xfff0b0), Hex(0xc02000), t), 0.9f - 0.75f * t);
            c.Unclip();
        }
    // Painted over the trails: a hull of 80 centred on y 200 reaches down to 240 and hides where
    // the glow begins.
    ShipAt(c, DESIGN_RED_UFO, 150, 200, 80, 0);
    ShipAt(c, DESIGN_GREEN_UFO, 250, 200, 80, 0);
    Caption(c, "See you in the arena", 200, 306, 1.5f, CYAN);
    Caption(c, "Press any key", 200, 340, 2, WHITE);
    SteelFrame(c, 0, 0, 400, 400, 12);
    return ToPicture(c, true);
}

// One player's panel on the second splash: a name, a ship and the keys.
void KeyPanel(Canvas &c, float x0, bool red)
{
    Rgb tone = red ? RedText() : GreenText();
    GlassPanel(c, x0, 170, x0 + 340, 520, Scale(tone, 0.8f));
    Caption(c, red ? "RED" : "GREEN", x0 + 170, 186, 3, tone);
    ShipAt(c, red ? DESIGN_RED_UFO : DESIGN_GREEN_UFO, x0 + 170, 250, 56, red ? 180 : 0);
    // Here x counts from the panel's left edge but y from the top of the canvas. The caption is
    // centred under the cap, 8 pixels below its 40-pixel height: "L" on the panel at 420 spans 490
    // to 534, with its caption centred on 512.
    auto key = [&](float x, float y, float w, const std::string &label, const std::string &what) {
        KeyCap(c, x0 + x, y, w, 40, label);
        Caption(c, what, x0 + x + w / 2, y + 48, 1, WHITE);
    };
    if (red) {
        key(70, 290, 44, "L", "phaser");
        key(170, 290, 100, "Enter", "missile");
        key(148, 370, 44, "", "thrust");
        key(88, 440, 44, "", "left");
        key(148, 440, 44, "", "reverse");
        key(208, 440, 44, "", "right");
        // arrows on the arrow keys (the font has none)
        const float ax[] = {170, 110, 170, 230}, ay[] = {388, 458, 458, 458}, turn[] = {0, 270, 180, 90};
        // Order is up, left, down, right, matching thrust, left, reverse and right. Each centre is
        // the cap's middle across (148 + 22 = 170) but only 18 below its top, because the light
        // face KeyCap paints runs from 2 to 34. Moving a key means moving its arrow too.
        for (int i = 0; i < 4; i++) {
            float a = turn[i] * 3.14159265f / 180, ca = std::cos(a), sa = std::sin(a);
            std::vector<float> tri;
            const float pts[] = {0, -9, 8, 5, -8, 5};
            for (int k = 0; k < 3; k++) {
                // With y growing downwards this rotation is clockwise: at 90 degrees the tip (0,
                // -9) lands on (9, 0) and points right.
                tri.push_back(x0 + ax[i] + ca * pts[2 * k] - sa * pts[2 * k + 1]);
                tri.push_back(ay[i] + sa * pts[2 * k] + ca * pts[2 * k + 1]);
            }
            c.Clip(int(x0 + ax[i]) - 12, int(ay[i]) - 12, int(x0 + ax[i]) + 12, int(ay[i]) + 12);
            c.Fill(Polygon(tri), Hex(0x202428));
            c.Unclip();
        }
    } else {
        key(40, 300, 70, "Tab", "missile");
        key(130, 300, 44, "Q", "phaser");
        key(190, 300, 44, "W", "thrust");
        key(130, 400, 44, "A", "left");
        key(190, 400, 44, "S", "reverse");
        key(250, 400, 44, "D", "right");
    }
}

BITMAP *Splash2()
{
    Canvas c(800, 600);
    Sky(c, 2);
    Title(c, "Vennaroikka", 400, 40, 8);
    Caption(c, "Two players, one keyboard: shoot the other ship down twice!", 400, 124, 1.5f, CYAN);
    // Panels are 340 wide, so 40 and 420 leave gaps of 40 at both sides and in the middle. Green
    // stands at the left, as its keys do on the keyboard.
    KeyPanel(c, 40, false);
    KeyPanel(c, 420, true);
    Caption(c, "Esc ends a match   P pauses   F1 help   F6 options", 400, 536, 1, Hex(0xc0c8d8));
    Caption(c, "Press any key", 400, 558, 2, WHITE);
    SteelFrame(c, 0, 0, 800, 600, 16);
    return ToPicture(c, true);
}

BITMAP *Credits()
{
    Canvas c(800, 600);
    Sky(c, 3);
    Title(c, "Vennaroikka", 400, 36, 8);
    Caption(c, "CREDITS", 400, 120, 3, GOLD);
    GlassPanel(c, 90, 160, 710, 400, Hex(0x6080c0));
    const char *lines[][2] = {{"Game design", "the Vennaroikka team"},
                              {"Programming", "the Vennaroikka team"},
                              {"Ships and art", "the Vennaroikka team"},
                              {"Sound and voices", "the Vennaroikka team"},
                              {"Arenas", "the Vennaroikka team"}};
    for (int i = 0; i < 5; i++) {
        float y = 180 + i * 36;
        // The smaller label is 12 high beside a 16-high name, so 2 pixels down centres it on the
        // row.
        Caption(c, lines[i][0], 116, y + 2, 1.5f, CYAN, false);
        // Subtracting the text width lines the names up at their right ends, 26 inside the panel
        // just as the labels are at the left.
        Caption(c, lines[i][1], 684 - TextWidth(lines[i][1], 2), y, 2, WHITE, false);
    }
    Caption(c, "Made with the Allegro game library", 400, 366, 1.5f, Hex(0xc0c8d8));
    // Ten ships at steps of 70 span x 85 to 715, centred on 400. The loop's count and the start at
    // 85 depend on the length of this list.
    const ShipDesign parade[] = {DESIGN_RED_UFO, DESIGN_GREEN_UFO, DESIGN_TANK,   DESIGN_CAR,
                                 DESIGN_YELLOW,  DESIGN_BIKESHIP,  DESIGN_POLICE, DESIGN_BLUE_UFO,
                                 DESIGN_BLACK,   DESIGN_KILLER};
    for (int i = 0; i < 10; i++)
        ShipAt(c, parade[i], 85 + i * 70, 460, 48, 0);
    Caption(c, "Press Space to return", 400, 540, 2, WHITE);
    SteelFrame(c, 0, 0, 800, 600, 16);
    return ToPicture(c, true);
}

BITMAP *Pause()
{
    Canvas c(84, 26);
    c.Fill(RoundRect(0, 0, 84, 26, 6), Hex(0xffd040));
    // Inset by 2 on all sides, which leaves the yellow shape beneath showing as a rim.
    c.Fill(RoundRect(2, 2, 82, 24, 5), VGrad(2, Hex(0x2a3248), 24, Hex(0x0c1018)));
    c.Fill(Text("PAUSED", 42 - TextWidth("PAUSED", 1.5f) / 2, 7, 1.5f),
           VGrad(7, Hex(0xffffff), 19, Hex(0xffc040)));
    return ToSprite(c);
}

BITMAP *Buttons()
{
    Canvas c(300, 100);
    const char *labels[] = {"New game", "Bot game", "Options", "Credits", "Quit"};
    for (int row = 0; row < 5; row++)
        for (int state = 0; state < 3; state++) {
            // Sheet of 100 x 20 cells: the column is the state, the row the label. The pressed
            // "Options" button starts at (200, 40). Code that cuts buttons out of the sheet needs
            // this same grid and row order.
            float x = state * 100.f, y = row * 20.f;
            // normal: steel; hovered: lit blue with gold text; pressed: sunk, orange
            Rgb rim = state == 0 ? Hex(0x8090a8) : state == 1 ? Hex(0x80d0ff) : Hex(0xffa040);
            Rgb top = state == 0 ? Hex(0x3a4458) : state == 1 ? Hex(0x2060c0) : Hex(0x5a2000);
            Rgb bottom = state == 0 ? Hex(0x141a26) : state == 1 ? Hex(0x0c2a60) : Hex(0xc06010);
            Rgb text = state == 0 ? Hex(0xd8dce4) : state == 1 ? Hex(0xffe060) : Hex(0xffffff);
            c.Fill(RoundRect(x + 1, y + 1, x + 99, y + 19, 5), rim);
            c.Fill(RoundRect(x + 2, y + 2, x + 98, y + 18, 4), VGrad(y + 2, top, y + 18, bottom));
            // A pressed button moves its text and shadow one pixel right and down, so the label
            // seems to sink with it.
            float push = state == 2 ? 1.f : 0.f;
            float tw = TextWidth(labels[row], 1);
            if (state == 1) {
                c.Fill(Rect(x + 8, y + 9, x + 12, y + 11), Hex(0xffe060)); // pointer marks
                c.Fill(Rect(x + 88, y + 9, x + 92, y + 11), Hex(0xffe060));
            }
            // Black copy first, one pixel lower and further right than the text, which then covers
            // all but its shadow.
            c.Fill(Text(labels[row], x + 50 - tw / 2 + 1 + push, y + 7 + push, 1), Hex(0x000000));
            c.Fill(Text(labels[row], x + 50 - tw / 2 + push, y + 6 + push, 1), text);
        }
    return ToSprite(c);
}

BITMAP *Result()
{
    Canvas c(400, 400);
    Sky(c, 4);
    Title(c, "Match over", 200, 22, 3);
    // light plates behind the game's black text (screen x 240.., y 180..236)
    c.Fill(RoundRect(22, 66, 378, 150, 8), Hex(0x303848));
    // These plates have to stay pale, since the text printed on them is black.
    c.Fill(RoundRect(24, 70, 376, 106, 6), VGrad(70, Hex(0xfff0f0), 106, Hex(0xf0c8c8)));
    c.Fill(RoundRect(24, 110, 376, 146, 6), VGrad(110, Hex(0xf0fff0), 146, Hex(0xc8f0c8)));
    // Marks the plate's owner, centred on its height: (70 + 106) / 2 = 88, and 128 on the lower
    // one.
    c.Fill(Circle(32, 88, 5), RedText());
    c.Fill(Circle(32, 128, 5), GreenText());
    // Opposite tilts of 20 degrees lean the two noses towards each other.
    ShipAt(c, DESIGN_RED_UFO, 130, 240, 72, 20);
    ShipAt(c, DESIGN_GREEN_UFO, 270, 240, 72, -20);
    Caption(c, "Red", 130, 286, 2, RedText());
    Caption(c, "Green", 270, 286, 2, GreenText());
    Caption(c, "Press Space", 200, 340, 2, WHITE);
    SteelFrame(c, 0, 0, 400, 400, 12);
    return ToPicture(c, true);
}

BITMAP *PhaserShot()
{
    Canvas c(6, 6);
    c.Fill(Circle(3, 3, 3), Hex(0x80e8ff));
    c.Fill(Circle(3, 3, 2), Hex(0xa0f0ff));
    // Off centre to the upper left, so the shot looks like a lit ball.
    c.Fill(Circle(2.6f, 2.6f, 1.1f), Hex(0xffffff));
    return ToSprite(c);
}

BITMAP *Spare()
{
    Canvas c(8, 8);
    c.Fill(Circle(4, 4, 3), Hex(0x808080));
    return ToSprite(c);
}
} // namespace

void MakePictures()
{
    const char *P = "pictures.dat";
    // Each call adds the next object, so inserting or moving one shifts the position of all that
    // follow.
    AddBitmap(P, "splash", Splash());
    AddBitmap(P, "phaser", PhaserShot());
    AddBitmap(P, "credits", Credits());
    AddPalette(P, "palette");
    AddBitmap(P, "pause", Pause());
    AddBitmap(P, "spare", Spare());
    AddBitmap(P, "exit", ExitPicture());
    AddBitmap(P, "buttons", Buttons());
    AddBitmap(P, "result", Result());
    AddBitmap(P, "splash2", Splash2());
}
