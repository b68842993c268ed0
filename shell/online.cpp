// online.cpp -- the screens of an online match around the network's runner:
// the host's wait, the join, the setups on both machines, the passes, the end.
#include "shell/online.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/resources.h"
#include "base/selections.h"
#include "base/snapshot.h"
#include "match/controls.h"
#include "match/loop.h"
#include "match/setup.h"
#include "match/state.h"
#include "net/datafiles.h"
#include "net/online.h"
#include "net/recording.h"
#include "net/upnp.h"
#include "shell/dialogs.h"
#include "shell/settings.h"
#include "sys/pace.h"
#include "sys/screen.h"

namespace {

// Takes an online match from the wait for a connection to its result. Online_game opens the
// session as host (Red) or joiner (Green), lets the player set up, swaps both sides' choices
// through wait_for and gives play the host's options on either machine. The loops that wait for
// the other side service the session, look at Escape, draw and sleep until the next tick. A false
// from a step skips the rest and leads to the common shutdown. The option globals are overwritten
// on the way and put back at the end.
void screen_lines(const std::vector<std::string> &lines)
{
    clear_to_color(buf, 0);
    // Half of the 16-pixel step per line centres the block on y = 260: three lines start at 260 -
    // 24 = 236 and end at 284.
    int y = 260 - int(lines.size()) * 8;
    for (const std::string &l : lines) {
        textout_centre_ex(buf, font, l.c_str(), 400, y, 255, -1);
        y += 16;
    }
    Sys_Show(buf);
}

// A line the player must see: on the console at once, on the screen for
// 3 s or until a key.
void tell(const std::string &text, const std::string &more = "")
{
    fprintf(stderr, "vennaroikka: %s%s%s\n", text.c_str(), more.empty() ? "" : " ", more.c_str());
    fflush(stderr);
    // A key pressed before the message came up would end it at once; the second clearing keeps the
    // key that ended it from the menu.
    clear_keybuf();
    for (int t = 0; t < 300 && !keypressed(); t++) {
        screen_lines({text, more, "", "Any key: back to the menu"});
        Sys_Pace_wait();
    }
    clear_keybuf();
}

// Returns true only after Escape has been let go, so that one press leaves one screen and is not
// seen again by the next.
bool escape_pressed()
{
    if (!key[KEY_ESC])
        return false;
    while (key[KEY_ESC])
        Sys_Pace_wait();
    return true;
}

// True once the session is Ready, false when the port cannot be hosted or the player gives up. The
// router's answer is shown but not tested, so hosting goes on whether or not the port was passed
// on.
bool host_wait(NetSession &s, int port)
{
    std::string router;
    if (!strcasecmp(Setting("online", "upnp"), "on")) {
        // Drawn before the call, as nothing else is drawn until Net_upnp_map returns.
        screen_lines({"Asking the router to pass port " + std::to_string(port) + " on..."});
        Net_upnp_map(port, router);
        fprintf(stderr, "vennaroikka: %s\n", router.c_str());
    }
    std::string error;
    if (!s.Host(port, error)) {
        tell("Cannot host: " + error);
        return false;
    }
    std::string addresses;
    for (const std::string &a : Net_local_addresses(s.Hosts_ipv6()))
        addresses += (addresses.empty() ? "" : ", ") + a;
    if (addresses.empty())
        addresses = "none but 127.0.0.1";
    fprintf(stderr, "vennaroikka: waiting for a player on port %d (addresses: %s)\n", port,
            addresses.c_str());
    while (s.Status() != NetSession::State::Ready) {
        s.Service();
        if (escape_pressed())
            return false;
        // With UPnP off, router is empty and shows as one more blank line.
        screen_lines({"Waiting for a player", "", "Port: " + std::to_string(port), "Addresses: " + addresses,
                      router, "", "Escape: back to the menu"});
        Sys_Pace_wait();
    }
    return true;
}

// An address from the command line is used as given; without one the network is searched first,
// which fills in address for the messages below too.
bool join(NetSession &s, int port)
{
    std::string address = join_address;
    if (address.empty()) {
        screen_lines({"Looking for a game on this network..."});
        address = Net_find_host(port, "255.255.255.255", 3000);
        if (address.empty()) {
            tell("No game was found on this network");
            return false;
        }
    }
    std::string host, error;
    int to = port;
    // Join is tried only when the address could be read; either failure leaves its reason in
    // error.
    if (!Net_parse_address(address, port, host, to, error) || !s.Join(host, to, error)) {
        tell("Cannot join: " + error);
        return false;
    }
    while (s.Status() == NetSession::State::Joining) {
        s.Service();
        if (escape_pressed())
            return false;
        screen_lines({"Joining " + address + "...", "", "Escape: back to the menu"});
        Sys_Pace_wait();
    }
    // The loop above ends on any change from Joining, so a failed attempt arrives here as well as
    // a good one.
    if (s.Status() != NetSession::State::Ready) {
        tell("Cannot join " + address + ": " + s.Error());
        return false;
    }
    return true;
}

// Cuts the name to NAME_SIZE - 1 characters and always ends it with a zero; to must have room for
// NAME_SIZE. The name comes from the other machine, so its length is not taken for granted.
void copy_name(char *to, const std::string &from)
{
    snprintf(to, NAME_SIZE, "%s", from.c_str());
}

// What has arrived from the other side, kept across both calls of wait_for. The host's NET_START
// can be taken from the queue during the first call, which asks only for the choices; have_start
// then lets the second call go on instead of waiting for a message already consumed.
struct Start {
    NetMessage options;
    bool have_choices = false, have_start = false;
};

// Waits for what the other side must say before the match: its choices,
// and from the host the options.
bool wait_for(NetSession &s, Start &st, int side, bool need_start)
{
    while (!st.have_choices || (need_start && !st.have_start)) {
        s.Service();
        NetMessage m;
        // Empties the queue on each turn; messages of other kinds are dropped.
        while (s.Next(m)) {
            if (m.kind == NET_CHOICES) {
                // Numbers out of range become 0: ship 11 is kept, ship 12 turns into 0.
                const int ship_no = m.ship < 12 ? m.ship : 0, voice = m.voice < 4 ? m.voice : 0;
                // The message describes its sender, so Red's machine fills in Green's selection
                // and the other way round.
                if (side == Red) {
                    green_alus = ship_no;
                    green_voc = voice;
                    copy_name(The_Green_name, m.name);
                } else {
                    red_alus = ship_no;
                    red_voc = voice;
                    copy_name(The_Red_name, m.name);
                }
                // A player without a name is called by colour in the messages; the name copied
                // above stays empty.
                s.Set_other_name(m.name.empty() ? (side == Red ? "Green" : "Red") : m.name);
                st.have_choices = true;
            } else if (m.kind == NET_START && side == Green) {
                st.options = m;
                st.have_start = true;
            }
        }
        // Tested even when the last message has just completed the wait, so a lost session does
        // not go on to the next step.
        if (s.Status() != NetSession::State::Ready) {
            tell(s.Error());
            return false;
        }
        if (escape_pressed())
            return false;
        screen_lines({"Waiting for " + s.Other_name(), "", "Escape: back to the menu"});
        Sys_Pace_wait();
    }
    return true;
}

// This machine's controls for the next pass: its side's keys, the other
// side's keys and this side's pad all fly its ship; P (or a pad's Start),
// Escape and the host's F2 go with them.
uint16_t local_controls(NetSession &s, int side, char *was)
{
    int rows[2][CONTROL_COUNT];
    // Read_controls writes into the global controls_held. Its rows are set aside here and put back
    // after the merge, so the call leaves them as it found them.
    memcpy(rows, controls_held, sizeof rows);
    Read_controls();
    int held[CONTROL_COUNT];
    for (int c = 0; c < CONTROL_COUNT; c++)
        held[c] = controls_held[0][c] || controls_held[1][c];
    memcpy(controls_held, rows, sizeof rows);
    uint16_t bits = Net_controls_bits(held);
    // was holds the key states of the previous call: 0 to 2 for P, Escape and F2, 3 to 6 for the
    // view keys, 7 for F6.
    const int keys[3] = {KEY_P, KEY_ESC, KEY_F2};
    const uint16_t travel[3] = {NET_PAUSE, NET_ESCAPE, NET_F2};
    for (int i = 0; i < 3; i++) {
        // A pad's Start pauses as P does.
        const char down = (i == 0 ? Pause_held() : key[keys[i]] != 0) ? 1 : 0;
        // Only the call that first sees the key down sets its bit, so P held for 50 passes pauses
        // once. F2 counts on Red's machine alone.
        if (down && !was[i] && (keys[i] != KEY_F2 || side == Red))
            bits |= travel[i];
        was[i] = down;
    }
    // The host's F6: the options dialog. The collision it sets travels; the
    // overlays it sets are the host's own screen's. Meanwhile the other side
    // waits (its guesses run out), and the connection is kept.
    const char f6 = key[KEY_F6] ? 1 : 0;
    if (f6 && !was[7] && side == Red) {
        // The dialog edits the same globals the match runs on. They are saved, the overlays are
        // loaded from net_view for the dialog, and all five go back afterwards. If tormays was 0
        // and the dialog sets 2, it returns to 0 here and the change leaves only in the bits.
        const int shared[5] = {tormays, info_box, kello, tiedot, arena_choice};
        info_box = net_view.info;
        kello = net_view.clock;
        tiedot = net_view.status;
        s.Keep_alive(true);
        F6nappi();
        s.Keep_alive(false);
        // NET_COLLISION says that a setting is sent, NET_COLLISION_ON which one; without the
        // first, off could not be told from no change.
        bits |= NET_COLLISION | (tormays == 2 ? NET_COLLISION_ON : 0);
        net_view.info = info_box;
        net_view.clock = kello;
        net_view.status = tiedot;
        tormays = shared[0];
        info_box = shared[1];
        kello = shared[2];
        tiedot = shared[3];
        arena_choice = shared[4];
    }
    // Read afresh, since the key may have changed while the dialog was open.
    was[7] = key[KEY_F6] ? 1 : 0;
    // F1, F3, F4 and F5 change only this screen.
    const int view_keys[4] = {KEY_F1, KEY_F3, KEY_F4, KEY_F5};
    int *const flags[4] = {&net_view.help, &net_view.info, &net_view.clock, &net_view.status};
    for (int i = 0; i < 4; i++) {
        const char down = key[view_keys[i]] ? 1 : 0;
        if (down && !was[3 + i])
            *flags[i] = !*flags[i];
        was[3 + i] = down;
    }
    return bits;
}

// Plays one match and shows its result. The steps down to srand must stay the same and in the same
// order on both machines, as each computes the match for itself.
void play(NetSession &s, int side, const NetMessage &options)
{
    // Both machines start from the same fixed state, whatever was played before.
    Match_restore(Match_at_start());
    // The host passes its own options through these same limits, so both sides end up with equal
    // values: an arena of 7 becomes 1 on each.
    arena_choice = options.arena < 4 ? options.arena : 1;
    tormays = options.tormays == 2 ? 2 : 0;
    info_box = options.info_box ? 1 : 0;
    kello = options.kello ? 1 : 0;
    tiedot = options.tiedot ? 1 : 0;
    Mika_Rata();
    NewGame_setup();
    // Seeded after the setup, so the passes begin at the start of the session's sequence, whatever
    // random numbers were drawn before.
    srand(s.Seed());
    Rollback match(side, atoi(Setting("online", "delay")));
    NetRecording recording;
    // Start is not tried with recording off; if it fails, the match is played unrecorded.
    const bool recorded = strcmp(Setting("replays", "record"), "off") != 0 && recording.Start("");
    if (recorded)
        recording.Attach(match);
    char was[8] = {1, 1, 1, 1, 1, 1, 1, 1}; // a key held from the setup is not a press
    net_view = NetView();
    net_view.on = true;
    net_view.info = info_box;
    net_view.clock = kello;
    net_view.status = tiedot;
    clear_keybuf();
    Sys_Pace_wait();
    for (;;) {
        // The controls are read on every turn, also while the match waits or is paused, so that a
        // press of P can still get through.
        const bool going = Net_frame(s, match, local_controls(s, side, was));
        if (!going)
            break;
        if (match.Waiting()) {
            textout_centre_ex(buf, font, ("Waiting for " + s.Other_name()).c_str(), 400, 290, 255, 0);
            Sys_Show(buf);
        } else if (match.Paused()) {
            draw_sprite(buf, Bmp(data, PIC_PAUSE), 800 / 2 - 42, 600 / 2);
            Sys_Show(buf);
        }
        Sys_Pace_wait();
    }
    net_view.on = false;
    // A desync's first pass may still be settled between the two: longer then.
    Net_linger(s, match, match.Ended() == NetEnd::Desync ? 1500 : 500);
    // Finished after the linger, which may still settle the pass a desync began at.
    if (recorded)
        recording.Finish(match.Ended(), ufo1.voitot, ufo2.voitot, atoi(Setting("replays", "keep")));
    const std::string why = Net_end_text(s, match);
    if (!why.empty())
        tell(why,
             match.Ended() == NetEnd::Desync && recorded ? "The replay is kept: " + recording.Path() : "");
    if (match.Ended() == NetEnd::Won || match.Ended() == NetEnd::Escape)
        WhoWinner();
    Mika_Rata();
}

} // namespace

// Whatever step fails, control comes out at Leave, the unmapping and the restored options.
void Online_game()
{
    // The options as the menu had them, back after the match.
    const int had[5] = {arena_choice, tormays, info_box, kello, tiedot};
    NetSession s;
    s.version = versio;
    s.files = Net_data_files(".");
    const int port = atoi(Setting("online", "port"));
    const int side = online_role == ONLINE_HOST ? Red : Green;
    if (side == Red ? host_wait(s, port) : join(s, port)) {
        // The dialog holds up this function, so Service is not called until it returns; Keep_alive
        // covers that time.
        s.Keep_alive(true);
        Online_dialog(side);
        s.Keep_alive(false);
        NetMessage mine;
        mine.kind = NET_CHOICES;
        mine.session = s.Session();
        mine.name = side == Red ? The_Red_name : The_Green_name;
        mine.ship = uint8_t(side == Red ? red_alus : green_alus);
        mine.voice = uint8_t(side == Red ? red_voc : green_voc);
        // Both sides send before they wait, so neither waits for the other to speak first.
        s.Send(mine, true);
        Start st;
        bool confirmed = false;
        // Only the choices are awaited here: the host sends its options after its own
        // confirmation, further down.
        if (wait_for(s, st, side, false)) {
            screen_lines({});
            s.Keep_alive(true);
            confirmed = Online_confirmation();
            s.Keep_alive(false);
        }
        if (confirmed) {
            if (side == Red) {
                st.options.kind = NET_START;
                st.options.session = s.Session();
                st.options.arena = uint8_t(arena_choice);
                st.options.tormays = uint8_t(tormays);
                st.options.info_box = uint8_t(info_box);
                st.options.kello = uint8_t(kello);
                st.options.tiedot = uint8_t(tiedot);
                s.Send(st.options, true);
                play(s, side, st.options);
            } else if (wait_for(s, st, side, true)) {
                play(s, side, st.options);
            }
        }
    }
    s.Leave();
    Net_upnp_unmap();
    arena_choice = had[0];
    tormays = had[1];
    info_box = had[2];
    kello = had[3];
    tiedot = had[4];
}
