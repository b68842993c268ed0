// picture.cpp -- the rendered arena with the start boxes drawn on it, in the
// sides' own text colours, and its palette from the game's pictures.
#include "tools/maptool/picture.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "sys/filecheck.h"
#include "base/resources.h"
#include "tools/maptool/png.h"
#include "tools/maptool/starts.h"

namespace {

constexpr int RED_TEXT = 192, GREEN_TEXT = 92; // the colours of Red's and Green's texts in the game

PALETTE pal;

bool load_palette(const std::string &data_dir)
{
    std::string name = data_dir + "/pictures.dat";
    DATAFILE *df = Sys_Datafile_load(name.c_str(), PICTURES_LAYOUT);
    if (!df)
        return false;
    memcpy(pal, df[PIC_PALETTE].dat, sizeof pal);
    unload_datafile(df);
    return true;
}

int colour_of(const Start &s)
{
    return s.mark == 'R' || s.mark == 'r' ? RED_TEXT : GREEN_TEXT;
}

} // namespace

bool Write_picture(const std::string &png, const std::string &data_dir)
{
    if (!load_palette(data_dir)) {
        fprintf(stderr, "vennaroikka-map: no pictures.dat in %s: the picture has the library's own colours\n",
                data_dir.c_str());
        memcpy(pal, default_palette, sizeof pal);
    }
    BITMAP *pic = create_bitmap(The_map->w, The_map->h);
    blit(The_map, pic, 0, 0, 0, 0, pic->w, pic->h);
    for (const Start &s : Starts())
        rect(pic, s.x, s.y, s.x + s.size - 1, s.y + s.size - 1, colour_of(s));
    // Each start's letter sits in its smallest box.
    for (const Start &s : Starts()) {
        bool smallest = true;
        for (const Start &other : Starts())
            smallest = smallest && !(other.mark == s.mark && other.size < s.size);
        if (!smallest)
            continue;
        char label[2] = {s.mark, 0};
        int inset = (s.size - 8) / 2;
        textout_ex(pic, font, label, s.x + inset, s.y + inset, colour_of(s), -1);
    }
    bool ok = Save_png(png.c_str(), pic, pal);
    destroy_bitmap(pic);
    return ok;
}
