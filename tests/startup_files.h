// startup_files.h -- small game files written byte by byte for the start-up
// tests (datafiles, BMPs, map files), and a way to run start-up in a child
// process that may shut the library down or crash.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/files.h"

namespace startup_files {

std::string Be16(long v);
std::string Be32(long v);

// Chunks of the library's datafile objects.
std::string BitmapChunk(int w, int h, int bits = 8, int colour = 1);
std::string PaletteChunk(int top = 63);
std::string SampleChunk(int bits = 8, int freq = 11025, long length = 16);

struct DatObject {
    std::string type; // four characters, "BMP ", "PAL ", "SAMP", "FILE", "DATA"...
    std::string chunk;
};
DatObject Bitmap(int w, int h, int bits = 8, int colour = 1);
DatObject Palette();
DatObject Sample(int bits = 8);
DatObject Raw(const std::string &bytes);
DatObject Nested(const std::vector<DatObject> &objects);

// The count and the objects, each with a NAME property.
std::string Objects(const std::vector<DatObject> &objects);
// A whole uncompressed datafile.
std::string Datafile(const std::vector<DatObject> &objects);

// The objects of a good copy of each datafile of the game, by file name.
std::vector<DatObject> Catalogue(const std::string &file);

// A BMP: header 40 (Windows) or 12 (OS/2); pixel (x, y) is x + 2y + 1. Its
// palette is the greys of PaletteChunk, so it plays as its numbers.
std::string BmpFile(int w, int h, int bits = 8, int header = 40);
// An 8-bit RLE8 BMP with the given code stream and the same palette.
std::string Rle8File(int w, int h, const std::string &stream);

// The six datafiles, OwnShip.bmp and the four maps, in order of the tests.
extern const std::vector<std::string> kFiles;
// The message each file's failure prints, in the same order.
extern const std::vector<std::string> kMessages;

void WriteFile(const std::string &path, const std::string &bytes);
std::string ReadFile(const std::string &path);
// A complete set of good game files in dir.
void WriteDataSet(const std::string &dir);

// The console output and the end of a child process running body in dir.
struct Outcome {
    bool crashed; // ended by a signal
    int status;   // exit status otherwise
    std::string out;
};
Outcome RunChild(const std::string &dir, const std::function<int()> &body);

// RunChild for the many cases of one test, each child forked by a helper
// process made when the Forker is: a fork copies the page tables of all the
// forking process holds, and the test process grows as it goes (under the
// address sanitizer to hundreds of megabytes), while the helper stays as
// small as the test was at its start. The body sees the state of that moment.
class Forker {
public:
    Forker(const std::string &dir, const std::function<int()> &body);
    ~Forker();
    Forker(const Forker &) = delete;
    Forker &operator=(const Forker &) = delete;
    Outcome Run();

private:
    pid_t helper_ = -1;
    int ask_ = -1, answer_ = -1;
};

} // namespace startup_files
