// The FIR filter of the cost-minimising program and its panel "1.Filter".
#include "fir.h"

#include <cmath>

#include "panel.h"
#include "shell.h"
#include "signal_fft.h"
#include "signal_numeric.h"

// Supplies the frame's processing step as a windowed-sinc low-pass filter. The panel's two scroll
// bars set length and cutoff; the tick designs the taps from them and convolves the input ring
// into the output ring. Panel and tick meet only in the globals below, so a moved bar takes effect
// at the next tick.
int LengthExponent = 3;
int CutoffPosition = 4;
int FirLength = 8;
double CutoffHz = 4;
double FirTaps[MaxTaps];
double TapSum = 0;
HWND LengthReadout, CutoffReadout;

// Multiplies a Hamming window by a sinc centred on tap n / 2. The taps stay unscaled; their sum is
// handed back for the caller to divide by.
void DesignFir(int n, double fc, double* taps, double* tapSum)
{
    SpectralWindow(WindowHamming, n, taps);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double a = fc * (1.0 / 256) * 6.283185306 * (i - n / 2);
        // The centre tap has a = 0, where the quotient would be 0 / 0; the limit 1 replaces it.
        const double sinc = a == 0 ? 1.0 : std::sin(a) / a;
        taps[i] *= sinc;
        sum += taps[i];
    }
    *tapSum = sum;
}

// The order matters: the input block must be in its ring before filtering, and the costs read the
// output written here.
void FirModelStep()
{
    NoiseStep();
    SignalStep();
    DesignFir(FirLength, CutoffHz, FirTaps, &TapSum);
    const int64_t first = SamplesPerTick * TickCount;
    for (int i = 0; i < SamplesPerTick; ++i) {
        const int64_t n = first + i;
        double y = 0;
        // n - k reaches back up to 255 samples and may be negative, hence the wrapped index.
        for (int k = 0; k < FirLength; ++k)
            y += InputRing[Mod(n - k, RingLength)] * FirTaps[k];
        // Dividing by the tap sum passes a constant input at gain 1, whatever the length and
        // cutoff.
        OutputRing[Mod(n, RingLength)] = y / TapSum;
    }
    RecordOutputCosts(ErrorHistory);
}

namespace {

int Th;
HWND LengthLabel, LengthBar, CutoffLabel, CutoffBar;
ScrollBarRecord LengthRec, CutoffRec;

// The bar moves an exponent from 3 to 8, so the length doubles from 8 up to 256, which is exactly
// the capacity of the tap array.
void SetLength(int exponent)
{
    FirLength = 1 << exponent;
    SetReadout(LengthReadout, "%d", FirLength);
}

void SetCutoff(int position)
{
    CutoffHz = position;
    SetReadout(CutoffReadout, "%5.2f", CutoffHz);
}

void Create(HWND hwnd)
{
    int cw;
    MeasureWindowText(hwnd, &cw, &Th);
    LengthLabel = PanelLabel(hwnd, "FilterLength", IdLengthLabel);
    LengthBar = PanelBar(hwnd, "", IdLengthExpBar);
    LengthReadout = CreateValueReadout(hwnd, Instance);
    CutoffLabel = PanelLabel(hwnd, "Cutoff Freq", IdCutoffLabel);
    CutoffBar = PanelBar(hwnd, "", IdCutoffBar);
    CutoffReadout = CreateValueReadout(hwnd, Instance);
    // Both read-outs exist by now, as the setters below write into them.
    ScrollBarSetup(LengthBar, LengthRec, 3, 8, LengthExponent);
    SetLength(LengthExponent);
    ScrollBarSetup(CutoffBar, CutoffRec, 1, 250, CutoffPosition);
    SetCutoff(CutoffPosition);
}

void Layout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right, H = rc.bottom;
    PlaceControl(CutoffLabel, W / 12, 12 * H / 48, 5 * W / 12, Th);
    PlaceControl(CutoffBar, W / 12, 15 * H / 48, 3 * W / 4, Th);
    PlaceControl(CutoffReadout, 6 * W / 12, 12 * H / 48, W / 3, Th + 1);
    PlaceControl(LengthLabel, W / 12, 20 * H / 48, 5 * W / 12, Th);
    PlaceControl(LengthBar, W / 12, 23 * H / 48, 3 * W / 4, Th);
    PlaceControl(LengthReadout, 6 * W / 12, 20 * H / 48, W / 3, Th + 1);
}

void Scroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    switch (ScrollBarIdOf(lParam)) {
    case IdLengthExpBar:
        LengthExponent = ScrollStep(bar, LengthRec, LengthExponent, wParam);
        SetLength(LengthExponent);
        break;
    case IdCutoffBar:
        CutoffPosition = ScrollStep(bar, CutoffRec, CutoffPosition, wParam);
        SetCutoff(CutoffPosition);
        break;
    default:
        break;
    }
}

}  // namespace

LRESULT CALLBACK MdiFilterChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The panel has only scroll bars to answer, so it supplies no paint or command hook.
    static const PanelHooks hooks = {&Create, &Layout, nullptr, nullptr, &Scroll};
    return PanelMessage(hwnd, msg, wParam, lParam, hooks);
}
