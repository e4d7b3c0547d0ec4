// The two random sources of the suite.
#pragma once

// Uniform double in [0, 1): one MT19937 per process, seeded once from the
// system's random device; each draw joins two 32-bit outputs into 53 bits.
double UniformSource();

// Small integer random numbers 0 .. 32767, never seeded: the same sequence in
// every run (41, 18467, 6334, 26500, ...). Divide by 32767 in double.
int SmallIntRandom();
