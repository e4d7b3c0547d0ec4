// The scroll-bar logic shared by "SCROLLBAR" controls, window scroll bars
// (WS_HSCROLL / WS_VSCROLL) and the combo box's list: stored state, geometry,
// drawing and the mouse gesture (arrows with auto-repeat, trough, thumb).
//
// A bar is passive: it never moves its own position for line or page codes;
// only SetScrollPos/SetScrollInfo from the program move it. While the thumb
// is dragged it is drawn at the tracking position; on release it goes back to
// the stored position unless the program stored a new one.
#pragma once

#include "controls.h"

#include <QRect>

class QPainter;

namespace controls {

struct ScrollData {
  int min = 0, max = 0;
  UINT page = 0;
  int pos = 0;
  bool disabledArrows = false;  // EnableScrollBar(ESB_DISABLE_BOTH)
  bool disabledByRange = false; // SIF_DISABLENOSCROLL with nothing to scroll
  bool hiddenByRange = false;   // a window bar hidden for an empty range
  // The position furthest from min that the bar can show.
  int maxPos() const;
  int clamp(int p) const;
  bool scrollable() const { return maxPos() > min; }
};

// The parts of a bar in the coordinates of its rectangle.
enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };
struct BarGeom {
  QRect lineUp, lineDown, track, thumb;  // thumb empty when there is none
  bool vert = false;
  int thumbLen = 0;
};
BarGeom barGeometry(const QRect& r, bool vert, int min, int maxPos, int pos, UINT page,
                    bool thumb);
Part hitPart(const BarGeom& g, QPoint p);
// The position a thumb whose leading edge is at pixel `lead` stands for.
int positionAt(const BarGeom& g, int min, int maxPos, int lead);

// Which bar: a control (SB_CTL), a window's own bar (SB_HORZ/SB_VERT) or the
// bar drawn inside a combo box's list (kind List, notifies the list itself).
struct BarRef {
  enum Kind { None, Control, Window, List } kind = None;
  HWND hwnd = nullptr;
  int bar = SB_CTL;
  bool operator==(const BarRef& o) const {
    return kind == o.kind && hwnd == o.hwnd && bar == o.bar;
  }
};

// Draws a bar (Fusion) into r. pressed is the part held down, if any.
void drawBar(QPainter& p, const QRect& r, bool vert, const ScrollData& d, bool enabled,
             Part pressed, bool tracking, int trackPos);

// The one gesture in progress (there is one mouse).
bool trackerActive();
bool trackerActiveOn(const BarRef& ref);
// Starts a gesture at a press on the bar. captureWnd takes the mouse; with
// keepCapture it keeps it after the gesture (the combo's open list).
bool trackerPress(const BarRef& ref, POINT screenPt, HWND captureWnd, bool keepCapture);
void trackerMove(POINT screenPt);
void trackerRelease(POINT screenPt);
void trackerCancel();  // capture lost: end the gesture (SB_ENDSCROLL)
// What to draw for a bar while it is being worked.
bool trackerState(const BarRef& ref, Part* pressed, bool* thumbTracking, int* trackPos);

// State lookups (nullptr when the window is gone or is not such a bar).
ScrollData* barData(const BarRef& ref);
// The bar's rectangle in screen coordinates (empty when not shown).
QRect barScreenRect(const BarRef& ref);
bool barVertical(const BarRef& ref);
bool barEnabled(const BarRef& ref);
void barRedraw(const BarRef& ref);

// The combo box's list implements these for its own bar (combo.cpp).
ScrollData* listBarData(HWND list);
QRect listBarScreenRect(HWND list);
void listBarRedraw(HWND list);

// The control's own keyboard (scrollbar.cpp).
ScrollData* controlData(HWND bar);
void paintControlNow(HWND bar);

}  // namespace controls
