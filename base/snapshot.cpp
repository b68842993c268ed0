// snapshot.cpp -- the match state's one definition, its copies, its checksum
// and its bytes form; rand()'s generator kept inside it.
#include "base/snapshot.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#define XXH_STATIC_LINKING_ONLY // XXH3_state_t on the stack
#include <xxhash.h>

#include "base/resources.h"

MatchState the_match;

static_assert(std::has_unique_object_representations_v<MatchState>,
              "the match state has padding: its bytes would differ between two processes");
static_assert(std::is_trivially_copyable_v<MatchState>, "the match state is copied as bytes");

namespace {

// A ship's five pointers, one after the other: the only addresses in the state.
constexpr size_t POINTERS_AT = offsetof(alus, tuska1);
constexpr int POINTERS = 5;
static_assert(offsetof(alus, tuska2) == POINTERS_AT + 8 && offsetof(alus, win) == POINTERS_AT + 16 &&
                  offsetof(alus, kuva) == POINTERS_AT + 24 && offsetof(alus, MissKuva) == POINTERS_AT + 32 &&
                  sizeof(void *) == 8,
              "a ship's pictures and samples are five pointers in a row");
constexpr size_t UFO1_POINTERS = offsetof(MatchState, ufo1) + POINTERS_AT;
constexpr size_t UFO2_POINTERS = offsetof(MatchState, ufo2) + POINTERS_AT;
static_assert(UFO1_POINTERS < UFO2_POINTERS, "Red's ship comes first");

void pointers_of(const alus &u, const void *out[POINTERS])
{
    out[0] = u.tuska1;
    out[1] = u.tuska2;
    out[2] = u.win;
    out[3] = u.kuva;
    out[4] = u.MissKuva;
}

// glibc's setstate() first writes where the current generator is into word 0
// of its buffer, then reads the new buffer's word 0. Called on the buffer in
// use, it only brings word 0 up to date.
void rand_note()
{
    setstate(reinterpret_cast<char *>(the_match.rand_state));
}

// A restored buffer is in place already, and switching to it would first
// overwrite its word 0 with where the old draws were: the generator goes to
// a buffer of its own for a moment.
int32_t parked[RAND_WORDS];

void rand_take_restored()
{
    const int32_t where = the_match.rand_state[0];
    setstate(reinterpret_cast<char *>(parked));
    the_match.rand_state[0] = where;
    setstate(reinterpret_cast<char *>(the_match.rand_state));
}

// rand() draws from the state's buffer from the program's first draw on.
// Seeded with 1 it gives glibc's unseeded sequence.
Snapshot start_of_program()
{
    initstate(1, reinterpret_cast<char *>(parked), sizeof parked);
    initstate(1, reinterpret_cast<char *>(the_match.rand_state), sizeof the_match.rand_state);
    Snapshot s;
    Match_save(s);
    return s;
}
const Snapshot at_start = start_of_program();

struct Catalogue {
    DATAFILE *const *file;
    int count;
};

} // namespace

uint64_t Resource_place(const void *p)
{
    if (!p)
        return 0;
    const Catalogue files[] = {{&data, PIC_COUNT},
                               {&ship, SHIP_COUNT},
                               {&missiles, MIS_COUNT},
                               {&sound01, SND_COUNT},
                               {&sound02, VOICE_SAMPLES}};
    uint64_t n = 1;
    for (const Catalogue &f : files) {
        for (int i = 0; *f.file && i < f.count; i++)
            if ((*f.file)[i].dat == p)
                return n << 16 | uint64_t(i);
        n++;
    }
    if (p == Own)
        return n << 16;
    if (p == Cloaking)
        return (n + 1) << 16;
    return ~uint64_t(0);
}

static const void *resource_at(uint64_t place, bool &ok)
{
    if (place == 0)
        return nullptr;
    DATAFILE *const files[] = {data, ship, missiles, sound01, sound02};
    const int counts[] = {PIC_COUNT, SHIP_COUNT, MIS_COUNT, SND_COUNT, VOICE_SAMPLES};
    uint64_t n = place >> 16, i = place & 0xffff;
    if (n >= 1 && n <= 5 && files[n - 1] && i < uint64_t(counts[n - 1]))
        return files[n - 1][i].dat;
    if (n == 6 && i == 0)
        return Own;
    if (n == 7 && i == 0)
        return Cloaking;
    ok = false;
    return nullptr;
}

void Match_save(Snapshot &s)
{
    rand_note();
    memcpy(&s.state, &the_match, sizeof the_match);
}

void Match_restore(const Snapshot &s)
{
    memcpy(&the_match, &s.state, sizeof the_match);
    rand_take_restored();
}

const Snapshot &Match_at_start()
{
    return at_start;
}

static uint64_t checksum_of(const MatchState &state)
{
    const unsigned char *base = reinterpret_cast<const unsigned char *>(&state);
    XXH3_state_t h;
    XXH3_64bits_reset(&h);
    size_t at = 0;
    for (const alus *u : {&state.ufo1, &state.ufo2}) {
        size_t p = size_t(reinterpret_cast<const unsigned char *>(u) - base) + POINTERS_AT;
        XXH3_64bits_update(&h, base + at, p - at);
        const void *ptr[POINTERS];
        pointers_of(*u, ptr);
        uint64_t places[POINTERS];
        for (int i = 0; i < POINTERS; i++)
            places[i] = Resource_place(ptr[i]);
        XXH3_64bits_update(&h, places, sizeof places);
        at = p + sizeof places;
    }
    XXH3_64bits_update(&h, base + at, sizeof state - at);
    return XXH3_64bits_digest(&h);
}

uint64_t Snapshot_checksum(const Snapshot &s)
{
    return checksum_of(s.state);
}

uint64_t Match_checksum()
{
    rand_note();
    return checksum_of(the_match);
}

namespace {

// What a bytes form begins with: a mark, then the state's size, so that the
// bytes of another build are refused rather than misread.
constexpr uint64_t BYTES_MARK = 0x7473616b6e6e6556ull; // "Vennakst"
constexpr size_t HEAD = 16;

} // namespace

std::vector<unsigned char> Snapshot_bytes(const Snapshot &s)
{
    std::vector<unsigned char> out(HEAD + sizeof s.state);
    const uint64_t head[2] = {BYTES_MARK, sizeof s.state};
    memcpy(out.data(), head, HEAD);
    unsigned char *body = out.data() + HEAD;
    memcpy(body, &s.state, sizeof s.state);
    for (size_t at : {UFO1_POINTERS, UFO2_POINTERS}) {
        for (size_t i = 0; i < POINTERS; i++) {
            const void *p;
            memcpy(&p, body + at + 8 * i, 8);
            const uint64_t place = Resource_place(p);
            memcpy(body + at + 8 * i, &place, 8);
        }
    }
    return out;
}

bool Snapshot_from_bytes(const unsigned char *bytes, size_t size, Snapshot &s)
{
    uint64_t head[2];
    if (size != HEAD + sizeof s.state)
        return false;
    memcpy(head, bytes, HEAD);
    if (head[0] != BYTES_MARK || head[1] != sizeof s.state)
        return false;
    Snapshot read;
    memcpy(&read.state, bytes + HEAD, sizeof read.state);
    unsigned char *body = reinterpret_cast<unsigned char *>(&read.state);
    bool ok = true;
    for (size_t at : {UFO1_POINTERS, UFO2_POINTERS}) {
        for (size_t i = 0; i < POINTERS; i++) {
            uint64_t place;
            memcpy(&place, body + at + 8 * i, 8);
            const void *p = resource_at(place, ok);
            memcpy(body + at + 8 * i, &p, 8);
        }
    }
    if (!ok)
        return false;
    s = read;
    return true;
}
