// Shared pieces of the standard controls: per-window state tables, the
// fixed look (Fusion over the fixed system colours), text and colour helpers
// and the parent notifications.
#pragma once

#include "layer.h"

#include <QColor>
#include <QPalette>
#include <QRect>

#include <memory>
#include <string>
#include <unordered_map>

class QStyle;

namespace controls {

// Per-window state of one control class, keyed by its HWND. Entries are made
// on WM_NCCREATE and dropped on WM_NCDESTROY; lookups of stale handles fail.
template <class T> class StateTable {
 public:
  T* get(HWND h) {
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : it->second.get();
  }
  T* make(HWND h) {
    auto& slot = map_[h];
    slot = std::make_unique<T>();
    return slot.get();
  }
  void drop(HWND h) { map_.erase(h); }

 private:
  std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

// The look: one Fusion style instance shared by all controls, with the
// palette made from the fixed system colours.
QStyle* style();
const QPalette& palette();
QColor qcolor(COLORREF c);
inline QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Style bits and identity.
LONG styleOf(HWND h);
int ctrlId(HWND h);
std::string windowText(HWND h);

// The font a control draws with: the one given by WM_SETFONT, else the
// system font.
HFONT fontOrDefault(HFONT f);
// tmHeight of a font (the system font's when f is NULL).
int fontHeight(HFONT f);

// Asks the parent for the colours (WM_CTLCOLOR*), with the defaults when the
// parent leaves them unset. Sets text and background colour on hdc and
// returns the background brush.
HBRUSH controlColors(HWND h, HDC hdc, UINT ctlMsg);

// WM_COMMAND(MAKEWPARAM(id, code), h) to h's parent, synchronously.
void notifyParent(HWND h, int code);

// Removes "&" prefixes the way DT_NOPREFIX-less text shows them: "&&" -> "&".
std::string stripPrefix(const std::string& s);

// Paints a control at once through a DC of its own; nothing while hidden.
template <class F> void paintNowWith(HWND h, F paint) {
  if (!IsWindowVisible(h)) return;
  HDC dc = GetDC(h);
  if (!dc) return;
  paint(h, dc);
  ReleaseDC(h, dc);
}

// WM_PAINT of a control: paints through BeginPaint and EndPaint.
template <class F> LRESULT paintMessage(HWND h, F paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (dc) paint(h, dc);
  EndPaint(h, &ps);
  return 0;
}

// Internal registration pieces, one per source file.
void registerButton();
void registerStatic();
void registerScrollBar();
void registerCombo();

// Window scroll bars of a window (SB_HORZ / SB_VERT), and the shared bar
// logic of scrollbar.cpp used by the combo box's list.
bool isScrollBarControl(HWND h);

}  // namespace controls
