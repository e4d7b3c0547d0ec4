// Shared pieces of the standard controls and their registration.
#include "controls.h"
#include "scroll.h"

#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <vector>

namespace controls {

namespace {

// Fusion, with the scroll bar's geometry replaced by the controls' own, so
// that what is drawn and what a click hits are the same rectangles.
class ControlStyle : public QProxyStyle {
 public:
  explicit ControlStyle(QStyle* base) : QProxyStyle(base) {}

  // Bar thickness and shortest thumb both answer kScroll, the same constant barGeometry uses for
  // the arrows and the minimum thumb, so Fusion's own calculations agree with the rectangles
  // below.
  int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
    switch (m) {
      case PM_ScrollBarExtent: return layer::metrics::kScroll;
      case PM_ScrollBarSliderMin: return layer::metrics::kScroll;
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight: return 13;
      default: return QProxyStyle::pixelMetric(m, opt, w);
    }
  }

  int styleHint(StyleHint h, const QStyleOption* opt, const QWidget* w,
                QStyleHintReturn* ret) const override {
    // A transient bar would be drawn as an overlay that fades away; zero keeps it drawn
    // permanently.
    if (h == SH_ScrollBar_Transient) return 0;
    return QProxyStyle::styleHint(h, opt, w, ret);
  }

  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    if (cc == CC_ScrollBar) {
      if (auto* s = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
        bool vert = s->orientation == Qt::Vertical;
        // drawBar puts the slider bit in subControls only for a live, scrollable bar, so this one
        // flag carries both the enabled state and the range check into the layout.
        bool thumb = (s->subControls & SC_ScrollBarSlider) != 0;
        // The option's maximum is already ScrollData::maxPos(), set by drawBar, which is what
        // barGeometry expects; the raw range end would misplace the thumb.
        BarGeom g = barGeometry(s->rect, vert, s->minimum, s->maximum, s->sliderPosition,
                                static_cast<UINT>(s->pageStep), thumb);
        switch (sc) {
          case SC_ScrollBarSubLine: return g.lineUp;
          case SC_ScrollBarAddLine: return g.lineDown;
          case SC_ScrollBarGroove: return g.track;
          case SC_ScrollBarSlider: return g.thumb;
          case SC_ScrollBarSubPage:
            if (g.thumb.isEmpty()) return QRect();
            return vert ? QRect(g.track.left(), g.track.top(), g.track.width(),
                                g.thumb.top() - g.track.top())
                        : QRect(g.track.left(), g.track.top(), g.thumb.left() - g.track.left(),
                                g.track.height());
          case SC_ScrollBarAddPage:
            if (g.thumb.isEmpty()) return QRect();
            // QRect's bottom() is the last row inside, hence the + 1. With a thumb ending at row
            // 59 and a track ending at row 99, the area starts at 60 and is 40 high, rows 60 to
            // 99.
            return vert ? QRect(g.track.left(), g.thumb.bottom() + 1, g.track.width(),
                                g.track.bottom() - g.thumb.bottom())
                        : QRect(g.thumb.right() + 1, g.track.top(),
                                g.track.right() - g.thumb.right(), g.track.height());
          default: return QRect();
        }
      }
    }
    return QProxyStyle::subControlRect(cc, opt, sc, w);
  }
};

QStyle* g_style = nullptr;
QPalette* g_palette = nullptr;

}  // namespace

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QStyle* style() {
  if (!g_style) {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    g_style = new ControlStyle(fusion);
  }
  return g_style;
}

const QPalette& palette() {
  if (!g_palette) {
    auto c = [](int idx) { return qcolor(layer::sysColor(idx)); };
    auto* p = new QPalette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      p->setColor(group, QPalette::Window, c(COLOR_BTNFACE));
      p->setColor(group, QPalette::Button, c(COLOR_BTNFACE));
      p->setColor(group, QPalette::Base, c(COLOR_WINDOW));
      p->setColor(group, QPalette::AlternateBase, c(COLOR_BTNFACE));
      p->setColor(group, QPalette::WindowText, c(COLOR_WINDOWTEXT));
      p->setColor(group, QPalette::Text, c(COLOR_WINDOWTEXT));
      p->setColor(group, QPalette::ButtonText, c(COLOR_BTNTEXT));
      p->setColor(group, QPalette::Light, c(COLOR_BTNHIGHLIGHT));
      p->setColor(group, QPalette::Midlight, c(COLOR_BTNFACE));
      p->setColor(group, QPalette::Mid, c(COLOR_BTNSHADOW));
      p->setColor(group, QPalette::Dark, c(COLOR_BTNSHADOW));
      p->setColor(group, QPalette::Shadow, c(COLOR_3DDKSHADOW));
      p->setColor(group, QPalette::Highlight, c(COLOR_HIGHLIGHT));
      p->setColor(group, QPalette::HighlightedText, c(COLOR_HIGHLIGHTTEXT));
    }
    // Runs after the loop because the loop gives Disabled the normal text colours too; in the
    // other order the grey would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p->setColor(QPalette::Disabled, role, c(COLOR_GRAYTEXT));
    g_palette = p;
  }
  return *g_palette;
}

LONG styleOf(HWND h) { return GetWindowLongA(h, GWL_STYLE); }
int ctrlId(HWND h) { return static_cast<int>(GetWindowLongA(h, GWL_ID)); }

// The reported length sizes the buffer, but the count actually copied decides the result, since
// the length may be larger than the text. For 5 characters the buffer is 6 and GetWindowTextA is
// told 6, which includes the terminator.
std::string windowText(HWND h) {
  int n = GetWindowTextLengthA(h);
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowTextA(h, buf.data(), n + 1);
  return std::string(buf.data(), static_cast<size_t>(std::max(0, got)));
}

HFONT fontOrDefault(HFONT f) {
  return f ? f : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int fontHeight(HFONT f) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return layer::metrics::kSysFontHeight;
  HGDIOBJ old = SelectObject(dc, fontOrDefault(f));
  TEXTMETRICA tm{};
  int h = GetTextMetricsA(dc, &tm) ? tm.tmHeight : layer::metrics::kSysFontHeight;
  SelectObject(dc, old);
  DeleteDC(dc);
  return h > 0 ? h : layer::metrics::kSysFontHeight;
}

HBRUSH controlColors(HWND h, HDC hdc, UINT ctlMsg) {
  HWND parent = GetParent(h);
  HBRUSH br = nullptr;
  if (parent)
    br = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, ctlMsg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(h)));
  // Also taken when there is no parent. A parent that does return a brush is expected to have set
  // hdc's colours itself.
  if (!br) {
    bool white = ctlMsg == WM_CTLCOLOREDIT || ctlMsg == WM_CTLCOLORLISTBOX;
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(white ? COLOR_WINDOW : COLOR_BTNFACE));
    // Win32 lets a colour index plus one stand in for a system brush; the plus one keeps index 0
    // from looking like NULL. COLOR_WINDOW, 5, becomes 6. Nothing is allocated, so the caller must
    // not delete it.
    br = reinterpret_cast<HBRUSH>(static_cast<intptr_t>((white ? COLOR_WINDOW : COLOR_BTNFACE) + 1));
  }
  return br;
}

// Both values are cut to 16 bits, the id in the low word and the code in the high word. The
// parent's handler runs before this returns and may destroy h, so callers must check it before
// using it again.
void notifyParent(HWND h, int code) {
  HWND parent = GetParent(h);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(ctrlId(h)), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(h));
}

std::string stripPrefix(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out += '&';
        // Skips the second ampersand so that it is not read as a prefix of its own: "A&&B &C"
        // becomes "A&B C", and a single "&" at the very end is dropped.
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace controls

namespace layer {

void registerControlClasses() {
  // A class already registered makes RegisterClassA fail harmlessly.
  controls::registerButton();
  controls::registerStatic();
  controls::registerScrollBar();
  controls::registerCombo();
}

}  // namespace layer
