// The default window procedure: non-client calculation, hit testing and
// mouse handling, activation, text, painting defaults, system commands and
// the keyboard's menu access.
#include "core/wnd.h"

#include <QRect>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace layer {
namespace core {
// Answers the messages a window does not handle itself, turning raw input into higher-level
// commands. A point is first classified by hitTestNonClient; the resulting HT code comes back in
// wp of the non-client mouse messages, which DefWindowProcA turns into WM_SYSCOMMAND sent to the
// window, so its own procedure sees the command first. Commands that come back here close, show,
// move or size the window, or go to the menu code. A caption button press spans several messages
// and is remembered in ncPressed, while moving and sizing run in a nested loop counted by
// g_sizing.
UINT sizeTypeOf(Wnd* w);
void setWidgetTitle(Wnd* w);
bool altTapped();

// Takes a screen point and works inward by elimination, so the order of tests decides overlaps:
// client, sizing frame, caption, menu bar, scroll bars, then plain border.
int hitTestNonClient(Wnd* w, POINT pt) {
  RECT wr = screenRect(w);
  if (pt.x < wr.left || pt.y < wr.top || pt.x >= wr.right || pt.y >= wr.bottom) return HTNOWHERE;
  // From here on the point is relative to the window's top left corner, the same origin the client
  // rectangle uses.
  QPoint p(pt.x - wr.left, pt.y - wr.top);
  QRect cl(w->client.left, w->client.top, w->clientW(), w->clientH());
  if (cl.contains(p)) return HTCLIENT;
  if (w->minimized()) {
    for (int ht : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTSYSMENU})
      if (captionButton(w, ht).contains(p)) return ht;
    return HTCAPTION;
  }
  int W = w->width(), H = w->height();
  if ((w->style & WS_THICKFRAME) && !w->maximized()) {
    // The corner grips reach further along an edge than the frame is thick. If kFrame were 4 and
    // kCaption 18, corner would be 22: point (10, 2) gives HTTOPLEFT, while (40, 2) on a wide
    // window gives HTTOP.
    int f = metrics::kFrame, corner = metrics::kFrame + metrics::kCaption;
    bool left = p.x() < f, right = p.x() >= W - f, top = p.y() < f, bottom = p.y() >= H - f;
    bool nearLeft = p.x() < corner, nearRight = p.x() >= W - corner;
    bool nearTop = p.y() < corner, nearBottom = p.y() >= H - corner;
    if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  QRect cap = captionRect(w);
  if (cap.contains(p)) {
    for (int ht : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTSYSMENU})
      if (captionButton(w, ht).contains(p)) return ht;
    return HTCAPTION;
  }
  if (!w->isChild()) {
    int mh = menuBarHeight(w->hwnd);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 here and in the scroll
    // bar tests below. Without a caption the bar's top is found by counting up from the client
    // area.
    int top = cap.isEmpty() ? w->client.top - mh : cap.bottom() + 1;
    if (mh > 0 && p.y() >= top && p.y() < top + mh) return HTMENU;
  }
  if ((w->style & WS_VSCROLL) && p.x() >= cl.right() + 1 && p.x() < cl.right() + 1 + metrics::kScroll &&
      p.y() >= cl.top() && p.y() <= cl.bottom())
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && p.y() >= cl.bottom() + 1 && p.y() < cl.bottom() + 1 + metrics::kScroll &&
      p.x() >= cl.left() && p.x() <= cl.right())
    return HTHSCROLL;
  // Only the square where both scroll bars would meet is left over here.
  if ((w->style & WS_HSCROLL) && (w->style & WS_VSCROLL) && p.x() > cl.right() && p.y() > cl.bottom())
    return HTGROWBOX;
  return HTBORDER;
}

namespace {

// A window without a class counts as closable.
bool closeEnabled(Wnd* w) { return !(w->cls && (w->cls->style & CS_NOCLOSE)); }
int g_sizing = 0;   // moving and sizing loops running

// Moving and sizing with the mouse: a modal loop on the layer's pump that
// follows the pointer until the button is released.
void trackMoveSize(Wnd* w, int ht, POINT start) {
  // Handlers called during the loop may destroy the window, so the handle is kept and looked up
  // again on each pass instead of trusting w.
  HWND h = w->hwnd;
  RECT orig = w->rect;
  POINT last = start;
  bool done = false;
  SetCapture(h);
  // A count rather than a flag, so an inner loop that ends does not hide an outer one from
  // layerSizing().
  ++g_sizing;
  callProc(w, WM_ENTERSIZEMOVE, 0, 0);
  runModalLoop(nullptr, [&] {
    Wnd* x = wnd(h);
    // The loop ends when the window is gone, another window has taken the capture, or the left
    // button is up.
    if (!x || GetCapture() != h || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return true;
    POINT p;
    GetCursorPos(&p);
    if (p.x == last.x && p.y == last.y) return done;
    last = p;
    int dx = p.x - start.x, dy = p.y - start.y;
    // Each step starts from the original rectangle and the total pointer offset. Moving from x 100
    // to 130 and back to 120 gives offsets 30, then 20, so nothing accumulates and an edge held at
    // the minimum size meets the pointer again.
    RECT r = orig;
    if (ht == HTCAPTION) {
      OffsetRect(&r, dx, dy);
    } else {
      if (ht == HTLEFT || ht == HTTOPLEFT || ht == HTBOTTOMLEFT) r.left += dx;
      if (ht == HTRIGHT || ht == HTTOPRIGHT || ht == HTBOTTOMRIGHT) r.right += dx;
      if (ht == HTTOP || ht == HTTOPLEFT || ht == HTTOPRIGHT) r.top += dy;
      if (ht == HTBOTTOM || ht == HTBOTTOMLEFT || ht == HTBOTTOMRIGHT) r.bottom += dy;
      // Interactive sizing stops at the minimum tracking size.
      if (r.right - r.left < metrics::kMinTrackW) {
        // The edge opposite the dragged one stays put. With a minimum of 120 and a window from 100
        // to 400, dragging the left edge to 350 leaves only 50, so left becomes 400 - 120 = 280.
        if (r.left != orig.left) r.left = r.right - metrics::kMinTrackW;
        else r.right = r.left + metrics::kMinTrackW;
      }
      if (r.bottom - r.top < metrics::kMinTrackH) {
        if (r.top != orig.top) r.top = r.bottom - metrics::kMinTrackH;
        else r.bottom = r.top + metrics::kMinTrackH;
      }
    }
    setWindowRect(x, r, true, false, SIZE_RESTORED);
    return false;
  });
  // If another window took the capture, it keeps it.
  if (GetCapture() == h) ReleaseCapture();
  --g_sizing;
  if (Wnd* x = wnd(h)) callProc(x, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

bool layerSizing() { return g_sizing > 0; }
}  // namespace core
}  // namespace layer

using namespace layer;
using namespace layer::core;

LRESULT WINAPI DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Wnd* w = wnd(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      // The name may be a small integer resource id instead of a pointer; reading that as a string
      // would crash.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // With wp TRUE, lp points to NCCALCSIZE_PARAMS, whose first member is the window RECT, so
      // this cast fits both forms of the message.
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      RECT wr = *r;
      RECT c = computeClient(w, wr);
      // The computed client area is relative to the window, so it is shifted back to the
      // coordinates the caller passed in.
      OffsetRect(&c, wr.left, wr.top);
      *r = c;
      return 0;
    }
    case WM_NCHITTEST:
      return hitTestNonClient(w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT:
      paintNonClient(w);
      return 0;
    case WM_NCACTIVATE:
      if (w->active != (wp != 0)) {
        w->active = wp != 0;
        paintNonClient(w);
      }
      return TRUE;
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it gets no focus.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) {
        Wnd* f = focusWindow();
        // Focus already on this window or one of its descendants is left alone.
        if (!f || topOf(f) != w) SetFocus(h);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->parent) {
        // The parent is asked first, and through nested children the question climbs to the top;
        // any nonzero answer wins.
        LRESULT r = SendMessageA(w->parent->hwnd, WM_MOUSEACTIVATE, wp, lp);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(lp);
      w->text = s ? s : "";
      paintNonClient(w);
      if (w->widget) setWidgetTitle(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char*>(lp);
      int n = int(wp);
      if (!buf || n <= 0) return 0;
      // One byte is kept for the terminator: "Notepad" with a buffer of 5 copies "Note" and
      // returns 4.
      int len = std::min<int>(int(w->text.size()), n - 1);
      std::memcpy(buf, w->text.data(), size_t(len));
      buf[len] = 0;
      return len;
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint validates the update region; otherwise WM_PAINT would keep coming.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = w->cls ? w->cls->background : nullptr;
      if (!b) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      fillWithBrush(reinterpret_cast<HDC>(wp), rc, b);
      return 1;
    }
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      if (mm) {
        mm->ptMinTrackSize = POINT{metrics::kMinTrackW, metrics::kMinTrackH};
        mm->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOSIZE)) {
        // WM_SIZE and WM_MOVE are generated here, so a window procedure that handles
        // WM_WINDOWPOSCHANGED without passing it on does not get them from this path.
        callProc(w, WM_SIZE, sizeTypeOf(w), MAKELPARAM(w->clientW(), w->clientH()));
        // The WM_SIZE handler may have destroyed the window, and w is read again below.
        if (!alive(w)) return 0;
      }
      if (!(pos->flags & SWP_NOMOVE))
        callProc(w, WM_MOVE, 0, MAKELPARAM(WORD(short(w->rect.left + w->client.left)),
                                           WORD(short(w->rect.top + w->client.top))));
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (w->style & (WS_HSCROLL | WS_VSCROLL)) windowScrollBarMouse(h, msg, POINT{0, 0});
      return 0;
    case WM_NCLBUTTONDOWN: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      switch (wp) {
        case HTCAPTION:
        case HTLEFT: case HTRIGHT: case HTTOP: case HTBOTTOM:
        case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
          if (w->maximized() && wp != HTCAPTION) return 0;
          if (w->maximized() || w->minimized()) return 0;
          // The low four bits carry the edge, as codes from HTLEFT upward count from 1.
          // HTBOTTOMRIGHT is 17 and HTLEFT 10, so 17 - 10 + 1 = 8 is sent, and the SC_SIZE case
          // turns 8 back into 17.
          SendMessageA(h, WM_SYSCOMMAND, (wp == HTCAPTION ? SC_MOVE : SC_SIZE) | WPARAM(wp == HTCAPTION ? 2 : wp - HTLEFT + 1),
                       lp);
          return 0;
        case HTSYSMENU:
          SendMessageA(h, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lp);
          return 0;
        case HTMENU:
          if (!menuBarMouse(h, msg, pt)) SendMessageA(h, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lp);
          return 0;
        case HTHSCROLL:
        case HTVSCROLL:
          windowScrollBarMouse(h, msg, pt);
          return 0;
        case HTCLOSE:
        case HTMINBUTTON:
        case HTMAXBUTTON: {
          if (wp == HTCLOSE && !closeEnabled(w)) return 0;
          if (wp == HTMINBUTTON && !(w->style & WS_MINIMIZEBOX)) return 0;
          if (wp == HTMAXBUTTON && !(w->style & WS_MAXIMIZEBOX)) return 0;
          // The press only arms the button; the command waits for the release. Capture makes sure
          // that release arrives here even when the pointer has left the window.
          w->ncPressed = int(wp);
          paintNonClient(w);
          SetCapture(h);
          return 0;
        }
        default: return 0;
      }
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
      if (w->ncPressed) {
        if (msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP) {
          int ht = w->ncPressed;
          // Cleared before capture is released and the command sent, so messages handled meanwhile
          // see no press in progress.
          w->ncPressed = 0;
          if (GetCapture() == h) ReleaseCapture();
          paintNonClient(w);
          POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          // WM_LBUTTONUP carries client coordinates and WM_NCLBUTTONUP screen ones; the hit test
          // needs screen coordinates.
          if (msg == WM_LBUTTONUP) ClientToScreen(h, &pt);
          // Releasing anywhere but on the pressed button cancels the click.
          if (hitTestNonClient(w, pt) == ht) {
            WPARAM cmd = ht == HTCLOSE ? SC_CLOSE
                       : ht == HTMINBUTTON ? (w->minimized() ? SC_RESTORE : SC_MINIMIZE)
                       : (w->maximized() ? SC_RESTORE : SC_MAXIMIZE);
            // The command may destroy the window, so w must not be used after this call.
            SendMessageA(h, WM_SYSCOMMAND, cmd, MAKELPARAM(WORD(short(pt.x)), WORD(short(pt.y))));
          }
        }
        return 0;
      }
      if (msg == WM_NCLBUTTONUP || msg == WM_NCMOUSEMOVE)
        if (menuBarMouse(h, msg, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) return 0;
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (wp == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessageA(h, WM_SYSCOMMAND, (w->maximized() || w->minimized()) ? SC_RESTORE : SC_MAXIMIZE, lp);
      else if (wp == HTSYSMENU && closeEnabled(w))
        SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, lp);
      else if (wp == HTHSCROLL || wp == HTVSCROLL)
        windowScrollBarMouse(h, msg, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_NCRBUTTONUP:
      if (wp == HTCAPTION || wp == HTSYSMENU) trackSystemMenu(h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_SYSCOMMAND: {
      // The low four bits hold details such as the sizing edge and are masked off to find the
      // command.
      switch (wp & 0xFFF0) {
        case SC_CLOSE:
          // Checked again because Alt+F4 and other senders reach this without passing the caption
          // button's test.
          if (closeEnabled(w)) SendMessageA(h, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); return 0;
        case SC_MOVE:
        case SC_SIZE: {
          POINT start{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          int ht = (wp & 0xFFF0) == SC_MOVE ? HTCAPTION : int(wp & 0x0F) + HTLEFT - 1;
          // The tracking loop follows a held button and would end on its first pass without one.
          if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) trackMoveSize(w, ht, start);
          return 0;
        }
        case SC_KEYMENU:
        case SC_MOUSEMENU:
          menuSysCommand(h, wp, lp);
          return 0;
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        default:
          return 0;
      }
    }
    case WM_SYSKEYDOWN:
      if (wp == VK_F4 && (HIWORD(lp) & KF_ALTDOWN)) {
        // The key may arrive at a focused child, but closing applies to its top-level window.
        Wnd* top = topOf(w);
        SendMessageA(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      if ((wp == VK_MENU && altTapped()) || wp == VK_F10) {
        Wnd* top = topOf(w);
        SendMessageA(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR: {
      if (wp == VK_RETURN || wp == 27) return 0;
      Wnd* top = topOf(w);
      // The typed character travels in lp for the menu code to match; a plain Alt or F10 sends 0
      // there.
      SendMessageA(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wp));
      return 0;
    }
    case WM_SETCURSOR:
      return 0;
    case WM_SHOWWINDOW:
    case WM_CANCELMODE:
    case WM_CHILDACTIVATE:
    default:
      return 0;
  }
}
