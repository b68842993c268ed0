// datafiles.cpp -- the rules' files, read the way a replay keeps them.
#include "net/datafiles.h"

#include "replay/datafiles.h"

std::vector<NetFile> Net_data_files(const std::string &folder)
{
    // Nine names stay within NET_MOST_FILES (16); Net_encode leaves out any file past that limit.
    static const char *const names[] = {"OwnShip.bmp",  "pictures.dat", "ship.dat",
                                        "Missiles.dat", "Textures.dat", "Cave.map",
                                        "Empty.map",    "Nice.map",     "Metal.map"};
    std::vector<NetFile> out;
    for (const char *n : names) {
        ReplayDataFile f;
        std::string error;
        // A failed read drops its error text too, so the result may be shorter than names, even
        // empty.
        if (Replay_data_file(folder + "/" + n, f, error))
            out.push_back({f.name, f.size, f.crc});
    }
    return out;
}
