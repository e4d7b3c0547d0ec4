// The random sources of the suite.
#pragma once

#include <cstdint>

// Uniform double in [0, 1): one MT19937 per process, seeded once from the
// system's random device; each draw joins two 32-bit outputs into 53 bits.
double UniformSource();

// For tests: reseeds the source's engine, so that a random model's output
// can be pinned.
void SeedUniformSource(uint32_t seed);
// For tests: while draw is not null, UniformSource returns draw() instead.
void InjectUniformDraws(double (*draw)());

// A normal deviate by the Box-Muller cosine form
// sqrt(-2 ln u1) cos(6.283185306 u2) from two UniformSource draws, u1 first.
// A u1 of exactly 0 (whose logarithm is infinite) is drawn again.
double NormalDeviate();

// Small integer random numbers 0 .. 32767, never seeded: the same sequence in
// every run (41, 18467, 6334, 26500, ...). Divide by 32767 in double.
int SmallIntRandom();
