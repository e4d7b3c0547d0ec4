// Child-window idioms: menu switch, child record, scroll bars, read-outs,
// pause box and legend.
#include "panel.h"

#include <cstdint>

#include "shell.h"

#include <stdarg.h>
#include <stdio.h>

LRESULT ChildMenuSwitch(HWND child, LPARAM activated)
{
    // Program is set only inside ShellWinMain, so the null test lets this run without a shell; a
    // program without menus has no handles to switch to.
    if (!Program || !Program->menus)
        return 0;
    HWND client = GetParent(child);
    // WM_MDIACTIVATE goes to both the child losing activation and the one gaining it, with the
    // gaining window in lParam, so this comparison tells the two cases apart.
    if (reinterpret_cast<HWND>(activated) == child)
        SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(MdiMenuGraphs),
                     reinterpret_cast<LPARAM>(MdiMenuGraphsList));
    else
        SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(MdiMenuInit),
                     reinterpret_cast<LPARAM>(MdiMenuInitList));
    // WM_MDISETMENU swaps the menu but does not redraw the bar, which belongs to the frame, the
    // parent of the MDI client.
    DrawMenuBar(GetParent(client));
    return 0;
}

// ------------------------------------------------------------------ child record
namespace {
// One slot of a fixed pool. The window's extra bytes hold the slot index plus 1, so the zero they
// start with means "no record".
struct ChildRecord {
    bool used;
    int width, height;
};
constexpr int RecordSlots = 64;
ChildRecord Records[RecordSlots];
}  // namespace

// Takes the first free slot: slot 0 is stored as key 1, slot 63 as key 64. When all 64 are taken
// the key stays 0, and the update and free routines then do nothing for this child.
void ChildRecordCreate(HWND child)
{
    for (int i = 0; i < RecordSlots; ++i) {
        if (!Records[i].used) {
            Records[i] = ChildRecord{true, 0, 0};
            SetWindowLongA(child, 0, i + 1);
            return;
        }
    }
}

static ChildRecord* RecordOf(HWND child)
{
    LONG key = GetWindowLongA(child, 0);
    // Keys 1 to 64 map to slots 0 to 63. Key 0 or 65, or a slot already freed, gives null.
    if (key < 1 || key > RecordSlots || !Records[key - 1].used)
        return nullptr;
    return &Records[key - 1];
}

void ChildRecordUpdate(HWND child)
{
    if (ChildRecord* r = RecordOf(child)) {
        RECT rc;
        GetClientRect(child, &rc);
        r->width = rc.right - rc.left;
        r->height = rc.bottom - rc.top;
    }
}

void ChildRecordFree(HWND child)
{
    if (ChildRecord* r = RecordOf(child)) {
        r->used = false;
        // The key is cleared along with the slot, because a late size message would otherwise
        // write into a record that a newer child may have taken.
        SetWindowLongA(child, 0, 0);
    }
}

// ------------------------------------------------------------------ scroll bars
void ScrollBarSetup(HWND bar, ScrollBarRecord& rec, int minimum, int maximum, int position)
{
    rec.info.cbSize = sizeof(SCROLLINFO);
    rec.info.fMask = SIF_ALL;
    rec.info.nMin = minimum;
    rec.info.nMax = maximum;
    // A bar's highest position is nMax - (nPage - 1), so a page of 1 keeps the whole range
    // reachable.
    rec.info.nPage = 1;
    rec.info.nPos = 0;
    rec.info.nTrackPos = 0;
    // The range goes in first without a redraw; SetScrollPos then moves the thumb and draws once.
    // The record's nPos stays 0, as ScrollStep takes the current position from its caller.
    SetScrollInfo(bar, SB_CTL, &rec.info, FALSE);
    SetScrollPos(bar, SB_CTL, position, TRUE);
}

int ScrollStep(HWND bar, const ScrollBarRecord& rec, int position, WPARAM wParam, bool upArrowRaises)
{
    const int minimum = rec.info.nMin;
    const int maximum = rec.info.nMax;
    const int page = static_cast<int>(rec.info.nPage);
    WORD code = LOWORD(wParam);
    // Swapping the codes lets the cases below serve both directions: at position 3 with page 1, an
    // inverted bar's SB_LINEUP becomes SB_LINEDOWN and gives 4.
    if (upArrowRaises && (code == SB_LINEUP || code == SB_LINEDOWN))
        code = code == SB_LINEUP ? SB_LINEDOWN : SB_LINEUP;
    switch (code) {
    // Widened, so a settings value at the ends of the int range cannot overflow.
    case SB_LINEUP:
        position = static_cast<int64_t>(position) - page < minimum ? minimum : position - page;
        break;
    case SB_LINEDOWN:
        position = static_cast<int64_t>(position) + page > maximum ? maximum : position + page;
        break;
    // A high word of 65531 (0xFFFB) reads as -5.
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The 16-bit thumb position, sign-extended for bars with negative ranges.
        position = static_cast<short>(HIWORD(wParam));
        break;
    default:
        break;
    }
    // A scroll bar does not keep a dragged thumb where it was dropped; without this call it would
    // spring back to the old position.
    SetScrollPos(bar, SB_CTL, position, TRUE);
    return position;
}

// ------------------------------------------------------------------ read-outs and controls
HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style, int id,
                   HINSTANCE instance)
{
    return CreateWindowA(className, text, style, 10, 10, 100, 20, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

HWND CreateValueReadout(HWND parent, HINSTANCE instance)
{
    return CreateControl(parent, "STATIC", "-0-", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_SUNKEN, -1,
                         instance);
}

void SetReadout(HWND readout, const char* format, ...)
{
    char text[64];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SetWindowTextA(readout, text);
}

HWND CreatePauseBox(HWND parent, HINSTANCE instance, const char* text, int id, DWORD alignment)
{
    PauseBox = CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | alignment,
                             id, instance);
    return PauseBox;
}

bool PauseBoxClicked(HWND focusLabel, bool* request)
{
    // An automatic check box has already changed its mark when its click is reported, so this
    // reads the new state.
    const bool checked = SendMessageA(PauseBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (!request) {
        Paused = checked;
    } else {
        *request = checked;
        if (!checked)
            Paused = false;
    }
    if (focusLabel)
        SetFocus(focusLabel);
    return checked;
}

void PaintPauseLegend(HDC dc, int x, int y, HFONT verticalFont, COLORREF colour)
{
    // The caller's font is put back before returning, but the text colour stays changed in the
    // device context.
    SetTextColor(dc, colour);
    HGDIOBJ old = SelectObject(dc, verticalFont);
    TextOutA(dc, x, y, "PAUSE", 5);
    SelectObject(dc, old);
}

void MeasureWindowText(HWND hwnd, int* cw, int* ch)
{
    HDC dc = GetDC(hwnd);
    // Zeroed, so both results are 0 if the metrics cannot be read.
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(hwnd, dc);
    *cw = tm.tmAveCharWidth;
    *ch = tm.tmHeight + tm.tmExternalLeading;
}
