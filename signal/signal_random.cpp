#include "signal_random.h"

#include <cstdint>
#include <random>

double UniformSource()
{
    static std::mt19937 engine{std::random_device{}()};
    uint32_t a = engine() >> 5;  // 27 bits
    uint32_t b = engine() >> 6;  // 26 bits
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

int SmallIntRandom()
{
    static uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}
