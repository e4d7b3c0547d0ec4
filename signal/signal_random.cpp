/*
 * Draws uniform doubles from one process-wide engine or an injected function and builds normal
 * deviates on them. The small integers run on a state of their own, which neither reseeding nor
 * injection touches.
 */
#include "signal_random.h"

#include <cmath>
#include <random>

static std::mt19937& Engine()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

static double (*InjectedDraw)() = nullptr;

double UniformSource()
{
    if (InjectedDraw)
        return InjectedDraw();
    std::mt19937& engine = Engine();
    // a · 2^26 + b is an integer below 2^53, so the scaled result stays below 1.
    uint32_t a = engine() >> 5;  // 27 bits
    uint32_t b = engine() >> 6;  // 26 bits
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

void SeedUniformSource(uint32_t seed)
{
    Engine().seed(seed);
}

void InjectUniformDraws(double (*draw)())
{
    InjectedDraw = draw;
}

double NormalDeviate()
{
    double u1 = UniformSource();
    while (u1 == 0.0)
        u1 = UniformSource();
    const double u2 = UniformSource();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185306 * u2);
}

int SmallIntRandom()
{
    static uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}
