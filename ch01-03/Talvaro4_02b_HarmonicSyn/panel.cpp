// "1.Control Panel": 21 pairs of vertical bars (magnitude above, phase below),
// the seven preset radio buttons and the pause box. The panel paints the bar
// labels instead of read-outs; the bar positions are the display.
#include "harmonicsyn.h"

#include <stdio.h>

#include "panel.h"
#include "shell.h"
#include "tools.h"

static HWND MagnitudeBars[HarmonicCount], PhaseBars[HarmonicCount];
static ScrollBarRecord MagnitudeRecs[HarmonicCount], PhaseRecs[HarmonicCount];
static HWND PresetRadios[7];
static int PanelCw, PanelCh;

static const char* const PresetNames[7] = {"Manual", "ECG", "B.P.", "Square", "Random", "WhiteNoise", "SINC"};

// Gives every bar the position of its settings variable (a position outside
// the range shows at the bar's nearest end).
static void ShowPositions()
{
    for (int k = 0; k < HarmonicCount; ++k) {
        SetScrollPos(MagnitudeBars[k], SB_CTL, MagnitudePosition[k], TRUE);
        SetScrollPos(PhaseBars[k], SB_CTL, PhasePosition[k], TRUE);
    }
}

static void PanelCreate(HWND hwnd)
{
    MeasureWindowText(hwnd, &PanelCw, &PanelCh);
    PauseBox = CreateControl(hwnd, "BUTTON", "PAUSE", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_TOP,
                             IdPauseBox, Instance);
    for (int i = 0; i < 7; ++i)
        PresetRadios[i] = CreateControl(hwnd, "BUTTON", PresetNames[i],
                                        WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                                        IdPresetFirst + i, Instance);
    SendMessageA(PresetRadios[0], BM_SETCHECK, BST_CHECKED, 0);
    for (int k = 0; k < HarmonicCount; ++k) {
        MagnitudeBars[k] = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT,
                                         IdMagnitudeBar + k, Instance);
        ScrollBarSetup(MagnitudeBars[k], MagnitudeRecs[k], 0, 100, MagnitudePosition[k]);
        PhaseBars[k] = CreateControl(hwnd, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT,
                                     IdPhaseBar + k, Instance);
        ScrollBarSetup(PhaseBars[k], PhaseRecs[k], 0, 360, PhasePosition[k]);
    }
    ValuesFromPositions();
}

static void PanelLayout(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left;
    const int H = rc.bottom - rc.top;
    const int x0 = W / 16;
    const int m = (W - 4 * (W / 16)) / 21;
    for (int k = 0; k < HarmonicCount; ++k) {
        PlaceControl(MagnitudeBars[k], x0 + k * m, H / 6, m, H / 3);
        PlaceControl(PhaseBars[k], x0 + k * m, 2 * H / 3 - 5, m, H / 3);
    }
    PlaceControl(PauseBox, 11 * W / 12, 6 * H / 24, 2 * PanelCw, 2 * PanelCh);
    static const int rows[7] = {24, 27, 30, 33, 36, 39, 42};
    for (int i = 0; i < 7; ++i)
        PlaceControl(PresetRadios[i], 10 * W / 12, rows[i] * H / 48, W / 3, 5 * PanelCh / 4);
}

static void PanelPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int W = rc.right - rc.left;
    const int H = rc.bottom - rc.top;
    const int x0 = W / 16;
    const int m = (W - 4 * (W / 16)) / 21;

    HGDIOBJ oldFont = SelectObject(dc, W > 1199 ? Tools.VerticalFonts[VerticalArial16] : VerticalArial12);
    SetTextColor(dc, 0x000000);
    TextOutA(dc, 5, H / 6 + H / 3 - 5, "Magnitude", 9);
    TextOutA(dc, 5, H - 10, "Phase", 5);
    for (int k = 0; k < HarmonicCount; ++k) {
        char text[16];
        const int n = snprintf(text, sizeof text, "%2d Hz", k);
        SetTextColor(dc, HarmonicColour[k]);
        TextOutA(dc, x0 + k * m, H / 6 - 5, text, n);
    }
    PaintPauseLegend(dc, 11 * W / 12, 6 * H / 24, Tools.VerticalFonts[VerticalArial16]);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

static void PanelScroll(WPARAM wParam, LPARAM lParam)
{
    HWND bar = ScrollBarOf(lParam);
    const int id = ScrollBarIdOf(lParam);
    if (id >= IdMagnitudeBar && id < IdMagnitudeBar + HarmonicCount) {
        const int k = id - IdMagnitudeBar;
        MagnitudePosition[k] = ScrollStep(bar, MagnitudeRecs[k], MagnitudePosition[k], wParam);
        Amplitude[k] = AmplitudeFromPosition(MagnitudePosition[k]);
    } else if (id >= IdPhaseBar && id < IdPhaseBar + HarmonicCount) {
        const int k = id - IdPhaseBar;
        PhasePosition[k] = ScrollStep(bar, PhaseRecs[k], PhasePosition[k], wParam);
        Phase[k] = PhaseFromPosition(PhasePosition[k]);
    }
}

static void PanelCommand(HWND hwnd, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == IdPauseBox) {
        // The box keeps the focus after a click.
        PauseBoxClicked(nullptr);
    } else if (id >= IdPresetFirst && id < IdPresetFirst + 7) {
        ApplyPreset(id - IdPresetFirst);
        // The panel has no static label: the focus goes to the panel itself,
        // so the space bar does not choose the preset again.
        SetFocus(hwnd);
    }
    // After every command, all 42 bars are set from the arrays; the arrays
    // keep the preset's exact values until a bar moves.
    PositionsFromValues();
    ShowPositions();
}

LRESULT CALLBACK MdiControlPanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PanelChildProc<PanelCreate, PanelLayout, PanelPaint, PanelCommand, nullptr, PanelScroll>(hwnd, msg, wParam, lParam);
}
