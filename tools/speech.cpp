// speech.cpp -- runs espeak-ng for a line and reads the WAV it writes.
#include "tools/speech.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/output.h"

namespace {
// Fail and Speak both read this, so a SetSpeaker call counts only for the lines spoken after it.
std::string speaker = "espeak-ng";

[[noreturn]] void Fail(const Line &l, const char *why)
{
    std::fprintf(stderr, "gamedata: %s cannot say \"%s\": %s\n", speaker.c_str(), l.words.c_str(), why);
    std::exit(1);
}

// Little-endian: the loop starts at the last byte, so the bytes 22 56 (hex) give 0x5622 = 22050.
// An unsigned has room for four bytes.
unsigned Le(const unsigned char *p, int n)
{
    unsigned v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

// Mono 16-bit PCM at RATE, as espeak-ng writes it; anything else is refused.
Wave Pcm(const std::vector<unsigned char> &f, const Line &l)
{
    if (f.size() < 12 || std::string(f.begin(), f.begin() + 4) != "RIFF" ||
        std::string(f.begin() + 8, f.begin() + 12) != "WAVE")
        Fail(l, "no WAV came out");
    bool fmt_ok = false;
    for (size_t at = 12; at + 8 <= f.size();) {
        std::string id(f.begin() + long(at), f.begin() + long(at) + 4);
        size_t len = Le(&f[at + 4], 4), body = at + 8;
        // Chunks are taken in file order and the data chunk ends the walk, so a format chunk
        // counts only if it comes first.
        if (id == "fmt " && body + 16 <= f.size())
            fmt_ok = Le(&f[body], 2) == 1 && Le(&f[body + 2], 2) == 1 &&
                     Le(&f[body + 4], 4) == unsigned(RATE) && Le(&f[body + 14], 2) == 16;
        if (id == "data") {
            if (!fmt_ok)
                Fail(l, "not 16-bit mono at 22050 Hz");
            // espeak-ng writing to a pipe cannot go back to fill in the length
            size_t end = (len == 0 || len > f.size() - body) ? f.size() : body + len;
            Wave w;
            for (size_t i = body; i + 1 < end; i += 2)
                w.push_back(float(int16_t(Le(&f[i], 2))) / 32768.f);
            return w;
        }
        // RIFF pads odd chunks to an even length: a 5-byte body is followed by one filler byte.
        at = body + len + (len & 1);
    }
    Fail(l, "the WAV has no data");
}
} // namespace

void SetSpeaker(const std::string &program)
{
    speaker = program;
}

Wave Speak(const Line &l)
{
    // The words go between single quotes in a shell command, so a quote among them would end the
    // argument early.
    for (char ch : l.words + l.voice)
        if (!std::isalnum((unsigned char)ch) && std::string(" !?,.+-").find(ch) == std::string::npos)
            Fail(l, "unexpected character");
    std::string cmd = "'" + speaker + "' -v " + l.voice + " -p " + std::to_string(l.pitch) + " -s " +
                      std::to_string(l.speed) + " --stdout '" + l.words + "'";
    std::FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        Fail(l, "cannot start it");
    std::vector<unsigned char> bytes;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    // pclose gives the exit status, so a run that failed after writing some sound is still
    // refused.
    if (pclose(p) != 0)
        Fail(l, "it failed");
    Wave w = Pcm(bytes, l);
    // cut the silence round the words, keeping 10 ms before and 30 ms after
    size_t first = 0, last = w.size();
    while (first < w.size() && std::fabs(w[first]) < 0.01f)
        first++;
    while (last > first && std::fabs(w[last - 1]) < 0.01f)
        last--;
    // True for an empty wave as well as for one that stays under 0.01 throughout.
    if (first == last)
        Fail(l, "it said nothing");
    // The min keeps the unsigned index from wrapping: with first at 100, taking off 220 would pass
    // zero, so it stops at 0.
    first -= std::min(first, size_t(RATE / 100));
    last = std::min(w.size(), last + size_t(RATE * 3 / 100));
    return Wave(w.begin() + long(first), w.begin() + long(last));
}
