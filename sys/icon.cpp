// icon.cpp -- the desktop's icon picture, read from its XPM text, as the
// window's icon.
#include "sys/icon.h"

#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns the picture's XPM text into an SDL surface and hands it to the window. Sys_Window_icon
// reads the header, has colour_of translate each colour line into a table indexed by the pixel
// key, then looks every pixel up in that table. A header or colour it cannot read ends the call
// early, and the window keeps the icon it had.
extern "C" const char *const *Sys_icon_xpm(void); // icon_xpm.c

namespace {

// "#RRGGBB" or "None" after the colour's "c"; true when understood.
bool colour_of(const char *line, int chars, Uint32 &argb)
{
    // The search starts past the pixel key, so a key that itself holds a space or a c is not taken
    // for the marker. With one-character keys, ". c #FF8000" gives 0xffff8000.
    const char *c = strstr(line + chars, " c ");
    if (!c)
        return false;
    c += 3;
    while (*c == ' ')
        c++;
    if (strncmp(c, "None", 4) == 0) {
        argb = 0;
        return true;
    }
    if (*c != '#' || strlen(c) < 7)
        return false;
    argb = 0xff000000u | static_cast<Uint32>(strtoul(std::string(c + 1, 6).c_str(), nullptr, 16));
    return true;
}

} // namespace

void Sys_Window_icon(SDL_Window *window)
{
    const char *const *xpm = Sys_icon_xpm();
    int w, h, colours, chars;
    if (sscanf(xpm[0], "%d %d %d %d", &w, &h, &colours, &chars) != 4 || w <= 0 || h <= 0 || chars < 1 ||
        chars > 2)
        return;
    // One slot for each value a key of one or two bytes can have: "ab" goes to 0x6162.
    static Uint32 table[65536];
    auto index = [chars](const char *p) {
        return chars == 1 ? static_cast<unsigned char>(p[0])
                          : static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]);
    };
    for (int i = 0; i < colours; i++) {
        Uint32 argb;
        if (!colour_of(xpm[1 + i], chars, argb))
            return;
        table[index(xpm[1 + i])] = argb;
    }
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    for (int y = 0; y < h; y++) {
        const char *row = xpm[1 + colours + y];
        Uint32 *out =
            reinterpret_cast<Uint32 *>(static_cast<char *>(icon->pixels) + std::ptrdiff_t(y) * icon->pitch);
        for (int x = 0; x < w && row[std::ptrdiff_t(x) * chars]; x++)
            out[x] = table[index(row + std::ptrdiff_t(x) * chars)];
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
