// random.h -- the generator's own repeatable random numbers (the same
// sequence on every machine and every run, so the data never changes).
#pragma once
#include <cstdint>

struct Random {
    uint32_t s;
    explicit Random(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int Below(int n) { return int(Next() % uint32_t(n)); }
    float Unit() { return float(Next() >> 8) / float(1 << 24); } // 0..1
    float Range(float a, float b) { return a + (b - a) * Unit(); }
};
