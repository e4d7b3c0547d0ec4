// "STATIC": text labels and read-outs.
#include "controls.h"

namespace controls {

namespace {

// Paints text labels, solid rectangles and frames, and handles their window messages. The font is
// the only state kept here per window; text, style and size are read again at each paint.
// WM_NCCREATE makes the entry and WM_NCDESTROY drops it, and outside that span painting does
// nothing. Changes of text or enabled state repaint through paintNow, as does a new font on
// request, while WM_PAINT goes through paintMessage; both are handed paintStatic.
struct Static {
  HFONT font = nullptr;
};
StateTable<Static> g_statics;

void paintStatic(HWND h, HDC dc) {
  Static* s = g_statics.get(h);
  if (!s) return;
  LONG st = styleOf(h);
  RECT cr{};
  GetClientRect(h, &cr);
  // Must come before GetTextColor, so that a text colour set on dc during this call is the one
  // picked up.
  HBRUSH bg = controlColors(h, dc, WM_CTLCOLORSTATIC);
  COLORREF text = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &cr, bg);

  LONG type = st & SS_TYPEMASK;
  switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
      int idx = type == SS_BLACKRECT ? COLOR_3DDKSHADOW : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                                              : COLOR_BTNHIGHLIGHT;
      // FillRect accepts a system colour index plus one in place of a brush handle, so
      // COLOR_BTNSHADOW (16) is passed as 17 and there is no brush to delete.
      FillRect(dc, &cr, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(idx + 1)));
      return;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      int idx = type == SS_BLACKFRAME ? COLOR_3DDKSHADOW : type == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                                                                : COLOR_BTNHIGHLIGHT;
      FrameRect(dc, &cr, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(idx + 1)));
      return;
    }
    default: break;
  }

  RECT tr = cr;
  if (st & SS_SUNKEN) {
    // A one-pixel sunken edge: shadow above and left, highlight below and right.
    RECT e;
    HBRUSH shadow = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNSHADOW + 1));
    HBRUSH light = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNHIGHLIGHT + 1));
    e = {cr.left, cr.top, cr.right, cr.top + 1};
    FillRect(dc, &e, shadow);
    e = {cr.left, cr.top, cr.left + 1, cr.bottom};
    FillRect(dc, &e, shadow);
    // Drawn after the shadow, so the highlight takes the bottom-left and top-right corner pixels
    // that both edges share.
    e = {cr.left, cr.bottom - 1, cr.right, cr.bottom};
    FillRect(dc, &e, light);
    e = {cr.right - 1, cr.top, cr.right, cr.bottom};
    FillRect(dc, &e, light);
    InflateRect(&tr, -1, -1);
  }

  // Read after the background is filled, so setting an empty text still erases the old one.
  std::string str = windowText(h);
  if (str.empty()) return;
  UINT fmt = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER: fmt |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: fmt |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: fmt |= DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: fmt |= DT_LEFT; break;
    default: fmt |= DT_LEFT | DT_WORDBREAK; break;
  }
  // DT_VCENTER works only with DT_SINGLELINE, so wrapping is given up: SS_CENTER becomes
  // DT_CENTER, DT_SINGLELINE and DT_VCENTER.
  if (st & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (st & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  if (st & SS_EDITCONTROL) fmt |= DT_EDITCONTROL;
  switch (st & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: fmt |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: fmt |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: fmt |= DT_WORD_ELLIPSIS; break;
    default: break;
  }
  SelectObject(dc, fontOrDefault(s->font));
  SetTextColor(dc, text);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, str.c_str(), -1, &tr, fmt);
}

void paintNow(HWND h) { paintNowWith(h, paintStatic); }

LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: g_statics.make(h); break;
    case WM_NCDESTROY: g_statics.drop(h); break;
    // Claims the erase as done, since paintStatic fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return paintMessage(h, paintStatic);
    case WM_SETTEXT: {
      // The default handler stores the text first; painting before it would show the old text.
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      paintNow(h);
      return r;
    }
    case WM_SETFONT: {
      Static* s = g_statics.get(h);
      if (!s) return 0;
      // Only the handle is kept and nothing here deletes it, so the font must outlive its use by
      // the label.
      s->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) paintNow(h);
      return 0;
    }
    case WM_GETFONT: {
      Static* s = g_statics.get(h);
      return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    }
    case WM_ENABLE: paintNow(h); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST:
      // A label without SS_NOTIFY lets clicks through to its parent.
      if (!(styleOf(h) & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_LBUTTONDOWN:
      if (styleOf(h) & SS_NOTIFY) notifyParent(h, STN_CLICKED);
      return 0;
    // Sent only because the class has CS_DBLCLKS; otherwise the second press would arrive as
    // another WM_LBUTTONDOWN.
    case WM_LBUTTONDBLCLK:
      if (styleOf(h) & SS_NOTIFY) notifyParent(h, STN_DBLCLK);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: return 0;  // a focused label takes keys and ignores them
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void registerStatic() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;   // a resized control is redrawn whole
  wc.lpfnWndProc = staticProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "STATIC";
  RegisterClassA(&wc);
}

}  // namespace controls
