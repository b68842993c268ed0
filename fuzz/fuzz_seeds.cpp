// fuzz_seeds.cpp -- writes the first inputs of the datafile and BMP fuzzers:
// good copies of each datafile of the game and the same with their pictures
// cut down to a few pixels, and small ship pictures of every depth and header
// the reader takes.   fuzz_seeds FOLDER  (makes FOLDER/datafile, FOLDER/bmp)
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tests/startup_files.h"

using namespace startup_files;

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string datafiles = std::string(argv[1]) + "/datafile", bmps = std::string(argv[1]) + "/bmp";
    mkdir(argv[1], 0755);
    mkdir(datafiles.c_str(), 0755);
    mkdir(bmps.c_str(), 0755);

    for (const char *file :
         {"pictures.dat", "ship.dat", "Missiles.dat", "Textures.dat", "sound01.dat", "sound02.dat"}) {
        auto objects = Catalogue(file);
        WriteFile(datafiles + "/" + file, Datafile(objects));
        for (auto &o : objects)
            if (o.type == "BMP ") {
                int bits = (unsigned char)o.chunk[0] << 8 | (unsigned char)o.chunk[1];
                o = Bitmap(3, 2, bits, 7);
            }
        WriteFile(datafiles + "/small-" + file, Datafile(objects));
    }
    WriteFile(datafiles + "/nested.dat", Datafile({Nested({Nested({Raw("core"), Palette()}), Sample(-16)})}));

    for (int bits : {1, 4, 8, 24, 32})
        for (int header : {40, 12})
            WriteFile(bmps + "/" + std::to_string(bits) + "-bit-" + std::to_string(header) + ".bmp",
                      BmpFile(5, 3, bits, header));
    WriteFile(bmps + "/largest.bmp", BmpFile(64, 64, 8));
    // Two rows of runs, a jump, a literal and the end of the picture.
    WriteFile(bmps + "/rle8.bmp", Rle8File(6, 4,
                                           std::string("\x03\x05\x00\x00\x06\x09\x00\x02\x01\x01"
                                                       "\x00\x03\x01\x02\x03\x00\x00\x01",
                                                       18)));
    return 0;
}
