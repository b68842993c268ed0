// output.cpp -- writing BMP and WAV sources, the packing list and loose files.
#include "tools/output.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "tools/palette.h"

namespace {
// Turns bitmaps, palettes and samples into numbered source files in the stage folder, adding a
// line for each to the packing list, while loose files go to the data folder. SetOutput has to
// come first, as paths are built from the folders it stores, and FinishPacking last, as it writes
// the list gathered so far. A failure noticed on the way ends the program, so callers get no
// result to check.
std::string stage, datadir;
std::string packing;
std::map<std::string, int> counts; // objects so far in each datafile

// Each call uses up a number of that datafile, so call it once per object: the third object X of
// a.dat becomes a_02_X.bmp.
std::string Source(const std::string &datafile, const std::string &name, const char *ext)
{
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d_", counts[datafile]++);
    std::string base = datafile.substr(0, datafile.find('.'));
    return base + "_" + prefix + name + ext;
}

void Die(const std::string &what)
{
    std::fprintf(stderr, "gamedata: cannot write %s\n", what.c_str());
    std::exit(1);
}

void SaveBmp(const std::string &path, BITMAP *b)
{
    PALETTE pal;
    for (int i = 0; i < 256; i++)
        pal[i] = GamePalette()[i];
    if (save_bitmap(path.c_str(), b, pal) != 0)
        Die(path);
}

// Low byte first, as WAV wants. Masking keeps the two's complement of a negative sample: -2 is
// written as FE FF.
void Put16(std::FILE *f, int v)
{
    std::fputc(v & 255, f);
    std::fputc((v >> 8) & 255, f);
}
void Put32(std::FILE *f, unsigned v)
{
    Put16(f, int(v & 0xffff));
    Put16(f, int(v >> 16));
}
} // namespace

void SetOutput(const std::string &stage_dir, const std::string &data_dir)
{
    stage = stage_dir;
    datadir = data_dir;
}

// Takes over b and destroys it once saved; the caller must not use it afterwards.
void AddBitmap(const std::string &datafile, const std::string &name, BITMAP *b)
{
    std::string file = Source(datafile, name, ".bmp");
    SaveBmp(stage + "/" + file, b);
    destroy_bitmap(b);
    packing += datafile + " BMP " + file + "\n";
}

void AddPalette(const std::string &datafile, const std::string &name)
{
    std::string file = Source(datafile, name, ".bmp");
    BITMAP *b = create_bitmap_ex(8, 16, 16);
    // One pixel for each colour index, 16 to a row: index 37 lands at column 5, row 2.
    for (int i = 0; i < 256; i++)
        putpixel(b, i % 16, i / 16, i);
    SaveBmp(stage + "/" + file, b);
    destroy_bitmap(b);
    packing += datafile + " PAL " + file + "\n";
}

void AddSample(const std::string &datafile, const std::string &name, const std::vector<float> &s)
{
    std::string file = Source(datafile, name, ".wav");
    std::string path = stage + "/" + file;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        Die(path);
    unsigned bytes = unsigned(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8 bytes, so the 44-byte header counts as 36.
    Put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1); // PCM
    Put16(f, 1); // mono
    Put32(f, RATE);
    Put32(f, RATE * 2);
    Put16(f, 2);
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, bytes);
    for (float v : s) {
        long q = std::lround(v * 32767.f);
        // A sample of 1.0 gives 32767 and -1.0 gives -32767. Anything that rounds beyond these
        // stops the run instead of being clamped.
        if (q > 32767 || q < -32767) {
            std::fprintf(stderr, "gamedata: sample %s clips\n", name.c_str());
            std::exit(1);
        }
        Put16(f, int(q));
    }
    if (std::fclose(f) != 0)
        Die(path);
    packing += datafile + " SAMP " + file + "\n";
}

static void WriteFile(const std::string &path, const std::string &text)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        Die(path);
}

void FinishPacking()
{
    WriteFile(stage + "/packing.txt", packing);
}

void SaveDataBitmap(const std::string &file, BITMAP *b)
{
    SaveBmp(datadir + "/" + file, b);
    destroy_bitmap(b);
}

void SaveDataText(const std::string &file, const std::string &text)
{
    WriteFile(datadir + "/" + file, text);
}
