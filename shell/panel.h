// The child-window idioms every MDI child and control panel shares: the menu
// switch on activation, the child record, the scroll-bar rule, read-outs,
// the pause box and its legend.
//
// How a program uses it
// ---------------------
// In every child procedure:
//     case WM_CREATE:     ChildRecordCreate(hwnd); ...
//     case WM_SIZE/MOVE:  ChildRecordUpdate(hwnd); ... return 0;
//     case WM_MDIACTIVATE: return ChildMenuSwitch(hwnd, lParam);
//     case WM_DESTROY:    ChildRecordFree(hwnd); break;   (then DefMDIChildProcA)
// In a control panel: one `ScrollBarRecord` per bar, filled with
// ScrollBarSetup at creation (range, page 1, position from the settings);
// on WM_HSCROLL/WM_VSCROLL call `ScrollStep` for the bar that sent it, then
// rewrite its read-out with `SetReadout` and apply the new value to the model.
// Create the pause box with CreatePauseBox (it sets `PauseBox`), handle its
// click with PauseBoxClicked, and after any other button's click move the
// focus to one of the panel's static labels (FocusAwayFromButton) so that the
// space bar does not press that button too. Paint the red legend with
// PaintPauseLegend.
#pragma once

#include <windows.h>

// WM_MDIACTIVATE of every child: activation puts "MdiMenuGraphs" on the frame,
// deactivation "MdiMenuInit", each with its window-list popup; then the menu
// bar is redrawn. Returns 0.
LRESULT ChildMenuSwitch(HWND child, LPARAM activated);

// The child record: a small block per child holding its last client size,
// found through the window's extra bytes 0-3.
void ChildRecordCreate(HWND child);
void ChildRecordUpdate(HWND child);
void ChildRecordFree(HWND child);

// The whole window procedure of a control panel made of its own routines:
// creation and layout (on every size or move) with the child record above,
// paint, WM_COMMAND, WM_HSCROLL and WM_VSCROLL (each when the panel has bars
// of that kind), the menu switch on activation, and the panel's own clean-up
// (when it has one) before its record is freed.
template <void (*Create)(HWND), void (*Layout)(HWND), void (*Paint)(HWND), void (*Command)(HWND, WPARAM),
          void (*HorizontalScroll)(WPARAM, LPARAM) = nullptr, void (*VerticalScroll)(WPARAM, LPARAM) = nullptr,
          void (*Destroy)(HWND) = nullptr>
LRESULT CALLBACK PanelChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        ChildRecordCreate(hwnd);
        Create(hwnd);
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        ChildRecordUpdate(hwnd);
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_COMMAND:
        Command(hwnd, wParam);
        return 0;
    case WM_HSCROLL:
        if constexpr (HorizontalScroll != nullptr) {
            HorizontalScroll(wParam, lParam);
            return 0;
        }
        break;
    case WM_VSCROLL:
        if constexpr (VerticalScroll != nullptr) {
            VerticalScroll(wParam, lParam);
            return 0;
        }
        break;
    case WM_MDIACTIVATE:
        return ChildMenuSwitch(hwnd, lParam);
    case WM_DESTROY:
        if constexpr (Destroy != nullptr)
            Destroy(hwnd);
        ChildRecordFree(hwnd);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// One scroll bar's record: size, mask SIF_ALL, range, page 1, position 0.
struct ScrollBarRecord {
    SCROLLINFO info;
};
// Fills the record and applies range, page and position to the bar control.
void ScrollBarSetup(HWND bar, ScrollBarRecord& rec, int minimum, int maximum, int position);

// The scroll-bar rule: the arrows move one page (1) within the range, the
// thumb is followed while dragged, every other code keeps the position.
// Sets the bar's position (redrawn) and returns the new position.
// upArrowRaises: the inverted bar, whose up (left) arrow raises the position
// and down (right) arrow lowers it; the thumb is read as usual.
int ScrollStep(HWND bar, const ScrollBarRecord& rec, int position, WPARAM wParam,
               bool upArrowRaises = false);

// The control of a scroll message: the bar window in lParam, and its id.
inline HWND ScrollBarOf(LPARAM lParam) { return reinterpret_cast<HWND>(lParam); }
inline int ScrollBarIdOf(LPARAM lParam) { return GetDlgCtrlID(reinterpret_cast<HWND>(lParam)); }

// A read-out: a sunken, bordered static window created with the text "-0-".
HWND CreateValueReadout(HWND parent, HINSTANCE instance);
// Formats into a 64-character buffer (truncating) and sets the window text.
void SetReadout(HWND readout, const char* format, ...);

// A child control at the provisional place (10, 10); the panel's WM_SIZE moves it.
HWND CreateControl(HWND parent, const char* className, const char* text, DWORD style, int id,
                   HINSTANCE instance);
inline HWND CreateLabel(HWND parent, const char* text, HINSTANCE instance)
{
    return CreateControl(parent, "STATIC", text, WS_CHILD | WS_VISIBLE, -1, instance);
}

// An automatic radio button; extra adds styles such as WS_GROUP for the first
// of a group.
inline HWND CreateRadio(HWND parent, const char* text, int id, DWORD extra, HINSTANCE instance)
{
    return CreateControl(parent, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | extra, id, instance);
}
// Checks a radio button or check box.
inline void CheckButton(HWND button) { SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0); }

// The pause box: an automatic check box, stored as `PauseBox`; alignment is
// the button style of its text (BS_CENTER, or BS_TOP in many programs).
HWND CreatePauseBox(HWND parent, HINSTANCE instance, const char* text, int id = 5001,
                    DWORD alignment = BS_CENTER);
// Its click: `Paused` follows the box; the focus moves to focusLabel (when
// not NULL) so that the next space bar press reaches only the toggle.
// With a request flag, checking the box only sets *request (the program
// pauses itself later) and clearing it clears both *request and `Paused`.
// Returns whether the box is now checked.
bool PauseBoxClicked(HWND focusLabel, bool* request = nullptr);
// After a click on any other button of a panel.
inline void FocusAwayFromButton(HWND label) { SetFocus(label); }

// "PAUSE" in red (or the given colour) with the given (vertical) font at (x, y).
void PaintPauseLegend(HDC dc, int x, int y, HFONT verticalFont, COLORREF colour = 0x0000FF);

// The average character width and the character height (external leading
// included) of the window's default font, as layouts measure them at creation.
void MeasureWindowText(HWND hwnd, int* cw, int* ch);

// Moves a control to x, y, cx, cy (repainting).
inline void PlaceControl(HWND control, int x, int y, int cx, int cy)
{
    MoveWindow(control, x, y, cx, cy, TRUE);
}
