// The cost-minimising FIR program: its settings, picture, caption and entry
// point.
#include "fir.h"

#include "settings.h"
#include "shell.h"

const char* DiagramPictureFile = "Talvaro4_06a_ErrorTrim.bmp";

// The length exponent is clamped: the tap array holds 256 taps, and an
// exponent of 0 would make a one-tap filter whose window divides 0 by 0.
static const SettingValue FirSettings[] = {
    {&CostKind},
    {&SignalKind},
    {&ReservedSlot},
    {&ShiftPosition},
    {&LengthExponent, 3, true, 3, 8},
    {&CutoffPosition, 4},
    {&SinePosition},
};

static const SettingsFile FirSettingsFile = {"Talvaro4_06a_ErrorTrim.cfg", FirSettings,
                                             sizeof FirSettings / sizeof FirSettings[0]};

static ShellProgram MakeFirProgram()
{
    ShellProgram p;
    MakeErrorTrimFrame(p, &MdiFilterChildProc, "[Chapter 6]");
    p.settings = &FirSettingsFile;
    p.modelStep = &FirModelStep;
    return p;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState)
{
    static ShellProgram program = MakeFirProgram();
    return ShellWinMain(program, instance, showState);
}
