// rollback.cpp -- the passes of an online match: guessed, mended, checked.
#include "net/rollback.h"

#include <allegro.h>

#include "base/output.h"
#include "match/controls.h"
#include "match/loop.h"
#include "match/state.h"

namespace {

const uint16_t *pass_controls = nullptr;

void controls_from_network()
{
    for (int side = 0; side < 2; side++)
        for (int c = 0; c < CONTROL_COUNT; c++)
            controls_held[side][c] = (pass_controls[side] >> c) & 1;
}

// The keys a pass would read itself: here they reach it only through the
// controls both machines share.
const int pass_keys[] = {KEY_ESC, KEY_P, KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6};

} // namespace

uint16_t Net_controls_bits(const int held[CONTROL_COUNT])
{
    uint16_t bits = 0;
    for (int c = 0; c < CONTROL_COUNT; c++)
        if (held[c])
            bits |= uint16_t(1u << c);
    return bits;
}

NetView net_view;

bool Net_pass(const uint16_t controls[2])
{
    // The overlays' flags are the match state's: the shared values stay in it.
    const int shared[4] = {F1nappi, info_box, kello, tiedot};
    if (net_view.on) {
        F1nappi = net_view.help;
        info_box = net_view.info;
        kello = net_view.clock;
        tiedot = net_view.status;
    }
    char keys[sizeof pass_keys / sizeof *pass_keys];
    for (size_t i = 0; i < sizeof keys; i++) {
        keys[i] = key[pass_keys[i]];
        key[pass_keys[i]] = 0;
    }
    const int pads[2] = {control_pads[0], control_pads[1]};
    control_pads[0] = control_pads[1] = 0;
    void (*const options)() = options_hook;
    void (*const hook)() = controls_hook;
    options_hook = nullptr;
    controls_hook = controls_from_network;
    pass_controls = controls;
    const bool alive = NewGame_pass();
    F1nappi = shared[0];
    info_box = shared[1];
    kello = shared[2];
    tiedot = shared[3];
    controls_hook = hook;
    options_hook = options;
    control_pads[0] = pads[0];
    control_pads[1] = pads[1];
    for (size_t i = 0; i < sizeof keys; i++)
        key[pass_keys[i]] = keys[i];
    return alive;
}

Rollback::Rollback(int local_side, int input_delay, uint32_t last_pass)
    : local(local_side), remote(1 - local_side), delay(input_delay < 0   ? 0
                                                       : input_delay > 5 ? 5
                                                                         : input_delay),
      last(last_pass), kept(NET_RING)
{
    // The first passes of a delay are played with nothing held.
    local_known = uint32_t(delay);
}

uint32_t Rollback::Confirmed() const
{
    return next < remote_known ? next : remote_known;
}

uint16_t Rollback::remote_for(uint32_t p) const
{
    if (p < remote_known)
        return remote_in[p % NET_RING];
    // Held as last seen; a hotkey is never guessed.
    return remote_known ? uint16_t(remote_in[(remote_known - 1) % NET_RING] & NET_SHIP_BITS) : 0;
}

void Rollback::Received(const NetMessage &m)
{
    if (m.kind == NET_STOP) {
        Desync_at(m.pass);
        return;
    }
    if (m.kind == NET_CHECKS) {
        compare_checks(m);
        return;
    }
    if (m.kind != NET_INPUT || end != NetEnd::None)
        return;
    if (m.frame > remote_frame || !heard) {
        heard = true;
        remote_frame = m.frame;
        their_ahead = m.ahead; // NOLINT(bugprone-signed-char-misuse): a signed count of passes, behind < 0
    }
    // It cannot have ours beyond what we sent.
    if (m.ack > remote_acked && m.ack <= local_known)
        remote_acked = m.ack;
    for (size_t i = 0; i < m.inputs.size(); i++) {
        const uint32_t p = m.first + uint32_t(i);
        if (p != remote_known)
            continue; // had already, or past a gap
        // Far beyond this side's passes: not a game playing by the rules.
        if (p >= next + NET_RING / 2)
            break;
        remote_in[p % NET_RING] = m.inputs[i];
        if (p < next && used_remote[p % NET_RING] != m.inputs[i] && p < mend_from)
            mend_from = p;
        remote_known++;
    }
    if (m.checked > 0) {
        their_checked = m.checked;
        their_checksum = m.checksum;
        has_check = true;
    }
}

// The other side's checksums from a pass on: the first that differs from
// ours is where the two games parted; both are told.
void Rollback::compare_checks(const NetMessage &m)
{
    for (size_t i = 0; i < m.checks.size(); i++) {
        const uint32_t p = m.pass + uint32_t(i);
        if (p >= checked || p + NET_RING <= checked)
            continue; // not made yet, or no longer kept
        if (checksums[p % NET_RING] != m.checks[i]) {
            const bool known = end == NetEnd::Desync && end_pass <= p;
            Desync_at(p);
            if (!known)
                queue_stop(p);
            return;
        }
    }
}

void Rollback::queue_stop(uint32_t pass)
{
    NetMessage stop;
    stop.kind = NET_STOP;
    stop.pass = pass;
    outbox.push_back(stop);
}

void Rollback::desync_found(uint32_t pass)
{
    end = NetEnd::Desync;
    end_pass = pass;
    queue_stop(pass);
    // The passes between the last agreed and this one were not compared
    // (a checksum goes only for the newest pass known): the other side
    // compares them and names the first that differs.
    NetMessage mine;
    mine.kind = NET_CHECKS;
    uint32_t from = agreed + 1 <= long(pass) ? uint32_t(agreed + 1) : pass;
    if (pass - from >= uint32_t(NET_MOST_CHECKS))
        from = pass - uint32_t(NET_MOST_CHECKS) + 1;
    if (from + NET_RING <= checked)
        from = checked - NET_RING + 1; // older ones are no longer kept
    mine.pass = from;
    for (uint32_t p = from; p <= pass; p++)
        mine.checks.push_back(checksums[p % NET_RING]);
    outbox.push_back(mine);
}

std::vector<NetMessage> Rollback::Take_reliable(uint32_t session)
{
    std::vector<NetMessage> out;
    out.swap(outbox);
    for (NetMessage &m : out)
        m.session = session;
    return out;
}

uint64_t Rollback::Checksum_after(uint32_t pass) const
{
    // The state after a pass is the one kept before the next, or the one
    // being played when that is the newest.
    return pass + 1 < next ? checksums[(pass + 1) % NET_RING] : Match_checksum();
}

void Rollback::Desync_at(uint32_t pass)
{
    if (end == NetEnd::Desync && pass < end_pass)
        end_pass = pass;
    if (end != NetEnd::None)
        return;
    end = NetEnd::Desync;
    end_pass = pass;
}

void Rollback::run(uint32_t p)
{
    uint16_t c[2];
    c[local] = local_in[p % NET_RING];
    c[remote] = remote_for(p);
    used_remote[p % NET_RING] = c[remote];
    ran_in[p % NET_RING] = false;
    if ((c[0] | c[1]) & NET_ESCAPE) {
        now.over = true;
        now.why = NetEnd::Escape;
        now.at = p;
        return;
    }
    if ((c[0] | c[1]) & NET_PAUSE)
        now.paused = !now.paused;
    if (c[Red] & NET_F2)
        tormays = tormays == 0 ? 2 : tormays == 2 ? 0 : tormays;
    if (c[Red] & NET_COLLISION)
        tormays = (c[Red] & NET_COLLISION_ON) ? 2 : 0;
    const uint16_t flown[2] = {uint16_t(c[0] & NET_SHIP_BITS), uint16_t(c[1] & NET_SHIP_BITS)};
    ran_in[p % NET_RING] = !now.paused;
    if (!now.paused && !Net_pass(flown)) {
        now.over = true;
        now.why = NetEnd::Won;
        now.at = p;
    } else if (last && p + 1 >= last) {
        now.over = true;
        now.why = NetEnd::Last;
        now.at = p;
    }
}

void Rollback::confirm()
{
    const uint32_t sure = Confirmed();
    // The state before each pass known for sure, counted once.
    while (checked <= sure && checked < next) {
        checksums[checked % NET_RING] = Snapshot_checksum(kept[checked % NET_RING].snap);
        checked++;
    }
    while (recorded < sure) {
        NetConfirmed c;
        c.pass = recorded;
        c.red = local == Red ? local_in[recorded % NET_RING] : remote_in[recorded % NET_RING];
        c.green = local == Red ? remote_in[recorded % NET_RING] : local_in[recorded % NET_RING];
        c.ran = ran_in[recorded % NET_RING];
        c.tormays = recorded + 1 < next ? kept[(recorded + 1) % NET_RING].snap.state.tormays : tormays;
        if (confirmed_hook)
            confirmed_hook(hook_context, c);
        recorded++;
    }
    if (has_check && their_checked < checked && their_checked + NET_RING > checked) {
        if (checksums[their_checked % NET_RING] != their_checksum) {
            desync_found(their_checked);
            return;
        }
        if (long(their_checked) > agreed)
            agreed = long(their_checked);
        has_check = false;
    }
    if (now.over && now.at < sure) {
        end = now.why;
        end_pass = now.at;
    }
}

bool Rollback::Frame(uint16_t local_controls, int round_trip_ms)
{
    if (end != NetEnd::None)
        return false;
    if (mend_from < next) {
        const uint32_t count = next - mend_from;
        const Kept &k = kept[mend_from % NET_RING];
        Match_restore(k.snap);
        now = k.extra;
        const MatchOutput shown = match_output;
        match_output.drawing = false;
        match_output.sound = false;
        for (uint32_t p = mend_from; p < next; p++) {
            Match_save(kept[p % NET_RING].snap);
            kept[p % NET_RING].extra = now;
            if (!now.over)
                run(p);
        }
        match_output = shown;
        figures.reruns += count;
        figures.rerun_frames++;
        if (long(count) > figures.most_rerun)
            figures.most_rerun = long(count);
    }
    mend_from = UINT32_MAX;
    confirm();
    if (end != NetEnd::None || now.over)
        return false;
    if (next >= remote_known + NET_MOST_PREDICTED) {
        waiting = true;
        figures.waits++;
        return false;
    }
    waiting = false;
    // Each side's guess of how far ahead it is holds the line's delay too;
    // half the difference of the two guesses is the delay's own. A side two
    // passes or more ahead waits a pass now and then; far ahead (the other
    // side was late to start), every other pass.
    const long one_way = round_trip_ms / 20;
    const long guess = long(next) - (long(remote_frame) + one_way);
    ahead = int(guess < -100 ? -100 : guess > 100 ? 100 : guess);
    const int lead = (ahead - their_ahead) / 2;
    if (heard && lead >= 2 && since_sync >= (lead > 6 ? 1 : 6)) {
        since_sync = 0;
        figures.syncs++;
        return false;
    }
    since_sync++;
    local_in[local_known % NET_RING] = local_controls;
    local_known++;
    Match_save(kept[next % NET_RING].snap);
    kept[next % NET_RING].extra = now;
    run(next);
    next++;
    figures.passes++;
    return true;
}

NetMessage Rollback::Outgoing(uint32_t session) const
{
    NetMessage m;
    m.kind = NET_INPUT;
    m.session = session;
    m.frame = next;
    m.first = remote_acked;
    for (uint32_t p = remote_acked; p < local_known && m.inputs.size() < NET_MOST_INPUTS; p++)
        m.inputs.push_back(local_in[p % NET_RING]);
    m.ack = remote_known;
    m.ahead = int8_t(ahead);
    if (checked > 0) {
        m.checked = checked - 1;
        m.checksum = checksums[(checked - 1) % NET_RING];
    }
    return m;
}
