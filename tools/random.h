// random.h -- the generator's own repeatable random numbers (the same
// sequence on every machine and every run, so the data never changes).
#pragma once
#include <cmath>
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

// Smooth value noise, 0..1, at (fx, fy) in lattice cells, over a lattice of
// nx by ny cells that repeats in both directions.
inline float LatticeNoise(float fx, float fy, int nx, int ny, uint32_t seed)
{
    auto lat = [&](int i, int j) {
        i = ((i % nx) + nx) % nx;
        j = ((j % ny) + ny) % ny;
        uint32_t h = seed * 374761393u + uint32_t(i) * 668265263u + uint32_t(j) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xffff) / 65535.f;
    };
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    float tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = lat(ix, iy) + (lat(ix + 1, iy) - lat(ix, iy)) * tx;
    float b = lat(ix, iy + 1) + (lat(ix + 1, iy + 1) - lat(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}
