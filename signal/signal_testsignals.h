// Test-signal tables and the phase-keeping rescale of a generated sine.
#pragma once

#include <cstdint>

// One second at 256 samples per second; read at (sample + offset) & 255.
extern const double EcgBeat256[256];      // ECG beat (× 0.25 puts R near 1)
extern const double AorticBeat256[256];   // aortic pressure above diastole
extern const double SlowFastWave256[256]; // slow wave with a fast transient

// One beat each in 512 samples; read at sample mod 512.
extern const double EcgBeat512[512];
extern const double AorticBeat512[512];

// The sine counter after a frequency change from fOld to fNew at sampling
// rate fs: trunc((n + 1) (1/fs) fOld 2π / fNew 0.5/π fs), about
// (n + 1) fOld / fNew. A new frequency that is not > 0 keeps n; a result that
// is not finite gives 0; the result saturates to the counter's range.
int64_t PhaseKeepingRescale(int64_t n, double fOld, double fNew, double fs);
