// menu.cpp -- the main menu: five picture buttons worked with the mouse, the
// credits picture, and the map streams made fresh after every action.
#include "shell/menu.h"

#include "match/hunter.h"
#include "match/loop.h"
#include "shell/dialogs.h"
#include "shell/settings.h"
#include "sys/display.h"
#include "sys/screen.h"
#include "sys/pace.h"
#include "shell/resources.h"

int Nappi_y[5] = {100, 120, 140, 160, 180};
static int Nappi_dest[5] = {0, 20, 40, 60, 80}; // top edge of each button's row in the sheet
int ButtonStatus[5] = {0, 0, 0, 0, 0};
static int NappiLeveys = 100; // button width
static int NappiKorkeus = 20; // button height
int Lopet = 0;

namespace {

const int NAPPI_X = 350;

bool over_button(int i)
{
    const int x = Sys_Pointer_x(), y = Sys_Pointer_y();
    return x >= NAPPI_X && x <= NAPPI_X + NappiLeveys - 1 && y >= Nappi_y[i] &&
           y <= Nappi_y[i] + NappiKorkeus - 1;
}

void action(int i)
{
    if (i == 4) {
        Lopet = 1;
        clear_keybuf();
        return;
    }
    // With the mouse button held the action starts again; the rest sets its pace.
    Sys_Rest(250);
    // F6 in a match opens the options dialog.
    options_hook = F6nappi;
    switch (i) {
    case 0:
        NewGame_dialog();
        NewGame();
        break;
    case 1:
        BotGame_dialog();
        BotGame(Skill_named(Setting("bot", "skill")));
        break;
    case 2: Options(); break;
    case 3: Credits(); break;
    }
    clear_keybuf();
}

} // namespace

// Writes Nappi_y and Nappi_dest.
static void NapitInOrder()
{
    for (int i = 0; i < 5; i++) {
        Nappi_y[i] = 100 + 20 * i;
        Nappi_dest[i] = 20 * i;
    }
}

// A button is drawn with the state the previous frame left, then tested: a
// new look shows one frame late, and the pressed look only in the frame
// after its action has returned.
void Valikko_frame()
{
    if (Lopet == 1)
        return;
    clear_to_color(buf, 0);
    for (int i = 0; i < 5; i++) {
        masked_blit(Bmp(data, PIC_BUTTONS), buf, 100 * ButtonStatus[i], Nappi_dest[i], NAPPI_X, Nappi_y[i],
                    NappiLeveys, NappiKorkeus);
        if (!over_button(i)) {
            ButtonStatus[i] = 0;
            continue;
        }
        ButtonStatus[i] = 1;
        if (mouse_b & 1) {
            ButtonStatus[i] = 2;
            action(i);
            VialaKerranPojat();
        }
    }
    Sys_Draw_pointer(buf);
    Sys_Show(buf);
    NapitInOrder();
}

// One frame per tick of the game's pace, like the matches.
void Valikko()
{
    while (Lopet != 1) {
        Valikko_frame();
        Sys_Pace_wait();
    }
}

// A map load closes the stream it read and leaves its handle null, so only
// the handles still set are open here.
void VialaKerranPojat()
{
    struct {
        FILE *&stream;
        const char *name;
    } const maps[] = {{map00, "Cave.map"}, {map01, "Empty.map"}, {map02, "Nice.map"}, {map03, "Metal.map"}};
    for (const auto &m : maps) {
        if (m.stream)
            fclose(m.stream);
        m.stream = nullptr;
    }
    for (const auto &m : maps)
        m.stream = fopen(m.name, "r");
}

// Space is tested before each copy: held at the start, nothing is drawn.
int Credits()
{
    while (!key[KEY_SPACE]) {
        Sys_Show(Bmp(data, PIC_CREDITS));
        Sys_Pace_wait();
    }
    return 0;
}
