// The cost-minimising FIR program's own part: the windowed-sinc low-pass
// filter, designed afresh on every tick, and its panel "1.Filter".
#pragma once

#include <windows.h>

#include "errortrim.h"

extern int LengthExponent;     // N = 2^value, 3 .. 8
extern int CutoffPosition;     // fc in Hz, 1 .. 250
extern int FirLength;          // N
extern double CutoffHz;        // fc
extern double FirTaps[MaxTaps];
extern double TapSum;

// The N taps for cutoff fc: Hamming window times the sinc centred on tap N/2.
void DesignFir(int n, double fc, double* taps, double* tapSum);
// One tick after the pause test: noise, signal, design, the 32 outputs, then
// the 32 costs.
void FirModelStep();

LRESULT CALLBACK MdiFilterChildProc(HWND, UINT, WPARAM, LPARAM);

enum {
    IdLengthLabel = 2040,
    IdLengthExpBar = 2041,
    IdCutoffLabel = 2050,
    IdCutoffBar = 2051,
};

extern HWND LengthReadout, CutoffReadout;
