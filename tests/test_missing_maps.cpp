// A map file taken away while the game runs, or replaced by a folder: the
// next match plays on an arena without walls, and nothing is closed twice.
#include "tests/fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "arena/tiles.h"
#include "match/setup.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "shell/menu.h"
#include "base/resources.h"
#include "tests/files.h"

namespace {

class MissingMaps : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        for (const char *name : {"Cave.map", "Empty.map", "Nice.map", "Metal.map"}) {
            FILE *f = fopen(name, "w");
            fputs(std::string(4800, '1').c_str(), f); // walls everywhere
            fclose(f);
        }
        VialaKerranPojat();
    }
    static int walls()
    {
        int n = 0;
        for (auto &row : palikka)
            for (int w : row)
                n += w;
        return n;
    }
    TempDir dir;
    InFolder in_dir{dir.path};
};

TEST_F(MissingMaps, RemovedOrFolderGivesAnArenaWithoutWalls)
{
    NewGame_setup(); // Cave, as it was at start-up
    EXPECT_EQ(walls(), 4800);

    // Cave taken away, Metal turned into a folder, between two menu actions.
    ASSERT_EQ(remove("Cave.map"), 0);
    ASSERT_EQ(remove("Metal.map"), 0);
    ASSERT_EQ(mkdir("Metal.map", 0755), 0);
    VialaKerranPojat();
    EXPECT_EQ(map00, nullptr);

    NewGame_setup();
    EXPECT_EQ(walls(), 0);
    EXPECT_EQ(getpixel(The_map, 5, 5), 0);
    VialaKerranPojat();

    arena_choice = 3;
    NewGame_setup();
    EXPECT_EQ(walls(), 0);
    VialaKerranPojat();

    arena_choice = 2; // Nice is still there
    NewGame_setup();
    EXPECT_EQ(walls(), 4800);
    VialaKerranPojat();
}

} // namespace
