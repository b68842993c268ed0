// make_vrp.cpp -- each recorded match here (NAME.replay) played through the
// game's own setup and passes with the replays' recorder on, kept as
// NAME.vrp beside it: the files `vennaroikka --replay NAME.vrp --verify`
// checks in the test command.
// Usage: make_vrp FOLDER (tests/replays)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/files.h"
#include "tests/fixture.h"
#include "tests/replay.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_vrp FOLDER\n");
        return 2;
    }
    char full[4096];
    if (!realpath(argv[1], full)) {
        perror(argv[1]);
        return 1;
    }
    const std::string folder = full;
    // The recorder's folder: a home of its own.
    TempDir out;
    setenv("XDG_DATA_HOME", (out / "data").c_str(), 1);
    Headless();
    FakeResources();
    if (chdir(VENNAROIKKA_DATA_DIR) != 0)
        return 1;
    int status = 0;
    for (const char *name : {"cave_fight", "metal_black", "bot_empty"}) {
        std::string error;
        const Recording r = ReadRecording(folder + "/" + name + ".replay", error);
        const std::string made = r.passes.empty() ? "" : RecordMatch(r, out.path);
        const std::string to = folder + "/" + name + ".vrp";
        std::ifstream in(made, std::ios::binary);
        std::ofstream copy(to, std::ios::binary | std::ios::trunc);
        if (made.empty() || !(copy << in.rdbuf()) || !copy.flush()) {
            fprintf(stderr, "make_vrp: %s: %s\n", name, error.empty() ? "not recorded" : error.c_str());
            status = 1;
            continue;
        }
        printf("%s\n", to.c_str());
    }
    return status;
}
