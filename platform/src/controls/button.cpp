// "BUTTON": push buttons, check boxes, radio buttons (plain, automatic,
// three-state, push-like) and group boxes.
#include "controls.h"

#include <QPainter>
#include <QStyleOption>

#include <vector>

namespace controls {

namespace {

// Implements the whole button class as one window procedure over a small state record per window,
// kept in g_buttons. Mouse and keyboard messages change the pressed state; a completed press
// reaches click, which updates the check of automatic kinds, repaints and then tells the parent.
// Painting only reads the record and the style bits, so state must be stored before paintNow is
// called. The record exists from WM_NCCREATE to WM_NCDESTROY, and since handlers called along the
// way may destroy the window, lookups are checked for null.
struct Button {
  // One of the BST_ values 0 to 2. Only the kinds with three states are meant to reach
  // BST_INDETERMINATE.
  UINT check = BST_UNCHECKED;
  // Kept apart from mouseDown: while the mouse button is held and dragged outside, this is false
  // and mouseDown is still true.
  bool pushed = false;    // drawn pressed
  bool mouseDown = false; // a mouse press in progress (capture held)
  bool spaceDown = false; // the space bar pressed while focused
  bool focused = false;
  HFONT font = nullptr;
};
StateTable<Button> g_buttons;

// The kind is a number in the low style bits, not a set of flags, so it must be masked out and
// compared for equality.
LONG typeOf(LONG st) { return st & BS_TYPEMASK; }
bool isCheckType(LONG t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool isRadioType(LONG t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool isPushType(LONG t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX; }

// The siblings of h in creation order (GetWindow's order from GW_CHILD).
std::vector<HWND> siblings(HWND h) {
  std::vector<HWND> out;
  HWND parent = GetParent(h);
  if (!parent) return out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// Unchecks the other radio buttons of h's group: from the nearest earlier
// sibling with WS_GROUP (inclusive) to the next one with WS_GROUP
// (exclusive); other kinds of window in the span are skipped.
void clearGroup(HWND h) {
  std::vector<HWND> sib = siblings(h);
  size_t i = 0;
  while (i < sib.size() && sib[i] != h) ++i;
  // Reached when h has no parent, as the list is then empty, or is not among its children.
  if (i == sib.size()) return;
  // A button that has WS_GROUP itself starts the span. With siblings A (WS_GROUP), B, C (WS_GROUP)
  // and h = B, the span is A and B; without any WS_GROUP it covers all siblings.
  size_t first = i;
  while (first > 0 && !(styleOf(sib[first]) & WS_GROUP)) --first;
  size_t end = i + 1;
  while (end < sib.size() && !(styleOf(sib[end]) & WS_GROUP)) ++end;
  for (size_t k = first; k < end; ++k) {
    HWND o = sib[k];
    // The lookup in g_buttons comes before the style test because the same low bits mean other
    // things in other window classes.
    if (o == h || !g_buttons.get(o) || !isRadioType(typeOf(styleOf(o)))) continue;
    // Uses messages instead of writing the record, so the other button applies its own rules and
    // repaints itself. Buttons that are already clear get no BM_SETCHECK.
    if (SendMessageA(o, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
      SendMessageA(o, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void paintButton(HWND h, HDC dc);

void paintNow(HWND h) { paintNowWith(h, paintButton); }

// What a click does: automatic kinds change their check first, so that the
// parent sees the new state inside its BN_CLICKED handler.
void click(HWND h) {
  Button* b = g_buttons.get(h);
  if (!b) return;
  LONG t = typeOf(styleOf(h));
  switch (t) {
    case BS_AUTOCHECKBOX: b->check = b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    // Cycles unchecked 0, checked 1, indeterminate 2 and back to 0.
    case BS_AUTO3STATE: b->check = (b->check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      // Set before clearGroup, whose messages can run other code; b is not used after them.
      b->check = BST_CHECKED;
      clearGroup(h);
      break;
    default: break;
  }
  paintNow(h);
  // The messages and painting above may have led to the window's destruction, in which case there
  // is nothing left to report.
  if (IsWindow(h)) notifyParent(h, BN_CLICKED);
}

void setPushed(HWND h, Button* b, bool pushed) {
  // Without this test each mouse move during a press would repaint the button.
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  paintNow(h);
}

// ------------------------------------------------------------ drawing

void drawLabel(HDC dc, const std::string& text, RECT rc, UINT fmt, bool multiline) {
  if (text.empty()) return;
  if (!multiline) {
    DrawTextA(dc, text.c_str(), -1, &rc, fmt | DT_SINGLELINE);
    return;
  }
  // Word-wrapped text is placed vertically by its measured height.
  RECT calc = rc;
  // DT_CALCRECT only measures and writes the size into calc. The vertical flags are removed
  // because DrawTextA honours them for single-line text only, so the placement is worked out here:
  // text 26 high in a space of 40 moves down by 7.
  DrawTextA(dc, text.c_str(), -1, &calc, (fmt & ~(DT_VCENTER | DT_BOTTOM)) | DT_WORDBREAK | DT_CALCRECT);
  int th = calc.bottom - calc.top, avail = rc.bottom - rc.top;
  if (fmt & DT_VCENTER) rc.top += (avail - th) / 2;
  else if (fmt & DT_BOTTOM) rc.top += avail - th;
  rc.bottom = rc.top + th;
  DrawTextA(dc, text.c_str(), -1, &rc, (fmt & ~(DT_VCENTER | DT_BOTTOM)) | DT_WORDBREAK);
}

// BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask as well as a value. With
// neither bit set the caller's default applies: centred on push buttons, left beside a box.
UINT horzAlign(LONG st, UINT deflt) {
  switch (st & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return deflt;
  }
}
// BS_VCENTER is likewise both bits together. It shares the default branch with the case of no
// bits, so both give centred text.
UINT vertAlign(LONG st) {
  switch (st & BS_VCENTER) {
    case BS_TOP: return DT_TOP;
    case BS_BOTTOM: return DT_BOTTOM;
    default: return DT_VCENTER;
  }
}

void paintButton(HWND h, HDC dc) {
  Button* b = g_buttons.get(h);
  if (!b) return;
  LONG st = styleOf(h);
  LONG t = typeOf(st);
  bool enabled = IsWindowEnabled(h) != 0;
  // Check and radio kinds with BS_PUSHLIKE take the push button path for drawing only; their check
  // logic does not change.
  bool pushLike = isPushType(t) || ((st & BS_PUSHLIKE) && (isCheckType(t) || isRadioType(t)));
  RECT cr{};
  GetClientRect(h, &cr);
  QRect r = qrect(cr);
  std::string text = windowText(h);
  bool multiline = (st & BS_MULTILINE) != 0;

  HBRUSH bg = controlColors(h, dc, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  // Read only after controlColors, so that a text colour left in dc by that call is used. A
  // disabled button takes the system grey instead.
  COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &cr, bg);
  SelectObject(dc, fontOrDefault(b->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor);

  QStyle::State base = enabled ? QStyle::State_Enabled : QStyle::State_None;
  if (b->focused) base |= QStyle::State_HasFocus;

  if (pushLike) {
    // A push-like check or radio button stays down while it is checked, even when nothing presses
    // it.
    bool down = b->pushed || (!isPushType(t) && b->check != BST_UNCHECKED);
    if (QPainter* p = layer::dcPainter(dc)) {
      QStyleOptionButton o;
      o.rect = r;
      o.palette = palette();
      o.state = base | (down ? QStyle::State_Sunken : QStyle::State_Raised);
      if (!isPushType(t) && b->check != BST_UNCHECKED) o.state |= QStyle::State_On;
      if (t == BS_DEFPUSHBUTTON) o.features |= QStyleOptionButton::DefaultButton;
      style()->drawControl(QStyle::CE_PushButtonBevel, &o, p, nullptr);
    }
    RECT tr = cr;
    InflateRect(&tr, -3, -3);
    // The label moves one pixel right and down with the pressed face.
    if (down) OffsetRect(&tr, 1, 1);
    drawLabel(dc, text, tr, horzAlign(st, DT_CENTER) | vertAlign(st), multiline);
    if (b->focused) {
      if (QPainter* p = layer::dcPainter(dc)) {
        QStyleOptionFocusRect f;
        f.rect = r.adjusted(3, 3, -3, -3);
        f.palette = palette();
        f.state = base;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, nullptr);
      }
    }
    return;
  }

  int fh = fontHeight(b->font);
  if (t == BS_GROUPBOX) {
    // An etched frame: a shadow line with a highlight line inside it.
    RECT fr{cr.left, cr.top + fh / 2, cr.right, cr.bottom};
    RECT shadow{fr.left, fr.top, fr.right - 1, fr.bottom - 1};
    RECT light{fr.left + 1, fr.top + 1, fr.right, fr.bottom};
    // Windows accepts a system colour index plus one in place of a brush handle. The light frame
    // is drawn first, so that the shadow line stays on top where the two cross.
    FrameRect(dc, &light, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNHIGHLIGHT + 1)));
    FrameRect(dc, &shadow, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNSHADOW + 1)));
    if (!text.empty()) {
      // GetTextExtentPoint32A counts '&' as a character while DrawTextA treats it as a mnemonic
      // mark, so the measurement uses the text after stripPrefix.
      std::string shown = stripPrefix(text);
      SIZE sz{};
      GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &sz);
      // The background is filled over the frame's top line with two pixels to spare on each side.
      // For a caption 40 wide the gap is 8 to 52, and the text starts at 10.
      RECT tr{8, 0, 8 + sz.cx + 4, fh};
      FillRect(dc, &tr, bg);
      OffsetRect(&tr, 2, 0);
      DrawTextA(dc, text.c_str(), -1, &tr, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
    return;
  }

  // Check box or radio button: a 13-pixel box beside the text.
  constexpr int kBox = 13, kGap = 4;
  bool leftText = (st & BS_LEFTTEXT) != 0;
  // QRect's right() is the last pixel inside, hence the + 1. In a client area 100 wide the box
  // starts at 99 + 1 - 13 = 87.
  int boxX = leftText ? r.right() + 1 - kBox : 0;
  UINT va = vertAlign(st);
  // For top and bottom alignment the box is centred on a line of text and not set on the edge:
  // with a font height of 16 and DT_TOP it starts at (16 - 13) / 2 = 1.
  int boxY;
  if (va == DT_TOP) boxY = std::max(0, (fh - kBox) / 2);
  else if (va == DT_BOTTOM) boxY = r.bottom() + 1 - std::max(kBox, (fh + kBox) / 2);
  else boxY = (r.height() - kBox) / 2;
  if (QPainter* p = layer::dcPainter(dc)) {
    QStyleOptionButton o;
    o.rect = QRect(boxX, boxY, kBox, kBox);
    o.palette = palette();
    o.state = base;
    if (b->pushed) o.state |= QStyle::State_Sunken;
    if (b->check == BST_CHECKED) o.state |= QStyle::State_On;
    else if (b->check == BST_INDETERMINATE && isCheckType(t)) o.state |= QStyle::State_NoChange;
    else o.state |= QStyle::State_Off;
    style()->drawPrimitive(isRadioType(t) ? QStyle::PE_IndicatorRadioButton
                                          : QStyle::PE_IndicatorCheckBox,
                           &o, p, nullptr);
  }
  RECT tr = cr;
  if (leftText) tr.right = boxX - kGap;
  else tr.left = kBox + kGap;
  // Without text or room for it, the focus frame is left out too.
  if (tr.right > tr.left && !text.empty()) {
    drawLabel(dc, text, tr, horzAlign(st, DT_LEFT) | va, multiline);
    if (b->focused) {
      // The focus frame goes around the text.
      std::string shown = stripPrefix(text);
      RECT fr = tr;
      // drawLabel does not report where the text landed, so it is measured again and placed by the
      // same alignment rules. Centred text 50 wide in a space of 80 starts 15 from the left.
      DrawTextA(dc, text.c_str(), -1, &fr,
                horzAlign(st, DT_LEFT) | DT_CALCRECT | (multiline ? DT_WORDBREAK : DT_SINGLELINE));
      int w = fr.right - fr.left, hgt = fr.bottom - fr.top;
      int avail = tr.right - tr.left;
      UINT ha = horzAlign(st, DT_LEFT);
      int x = tr.left + (ha == DT_CENTER ? (avail - w) / 2 : ha == DT_RIGHT ? avail - w : 0);
      int y = va == DT_TOP ? tr.top : va == DT_BOTTOM ? tr.bottom - hgt
                                                      : tr.top + (tr.bottom - tr.top - hgt) / 2;
      if (QPainter* p = layer::dcPainter(dc)) {
        QStyleOptionFocusRect f;
        // One pixel wider than the text on each side, but clipped to the client area so that no
        // edge is lost outside it.
        f.rect = QRect(x - 1, y, w + 2, hgt).intersected(r);
        f.palette = palette();
        f.state = base;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, nullptr);
      }
    }
  }
}

// ------------------------------------------------------------ the procedure

LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Messages outside the span between WM_NCCREATE and WM_NCDESTROY find no record, which is why
    // the cases below test the pointer.
    case WM_NCCREATE: g_buttons.make(h); break;
    case WM_NCDESTROY: g_buttons.drop(h); break;
    // Claims the background as erased, because paintButton fills the whole client area itself.
    // Erasing here as well would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return paintMessage(h, paintButton);
    case WM_SETTEXT: {
      // The default procedure stores the new text, so it has to run before the repaint reads it.
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      paintNow(h);
      return r;
    }
    case WM_SETFONT: {
      Button* b = g_buttons.get(h);
      if (!b) return 0;
      // Only the handle is kept, and nothing here deletes the font. The low word of lp tells
      // whether to redraw at once.
      b->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) paintNow(h);
      return 0;
    }
    case WM_GETFONT: {
      Button* b = g_buttons.get(h);
      return b ? reinterpret_cast<LRESULT>(b->font) : 0;
    }
    case WM_ENABLE: {
      Button* b = g_buttons.get(h);
      if (b && !wp) {
        b->pushed = b->spaceDown = false;
        if (b->mouseDown) {
          // Cleared before the release because ReleaseCapture sends WM_CAPTURECHANGED back to this
          // window. That case then finds no mouse press to cancel.
          b->mouseDown = false;
          if (GetCapture() == h) ReleaseCapture();
        }
      }
      paintNow(h);
      return 0;
    }
    case WM_SETFOCUS: {
      // Focus alone never checks or clicks anything.
      Button* b = g_buttons.get(h);
      if (b) b->focused = true;
      paintNow(h);
      return 0;
    }
    case WM_KILLFOCUS: {
      Button* b = g_buttons.get(h);
      if (!b) return 0;
      b->focused = false;
      b->spaceDown = false;
      // Losing the focus in the middle of a press cancels it, and no BN_CLICKED is sent.
      if (b->mouseDown) {
        b->mouseDown = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      b->pushed = false;
      paintNow(h);
      return 0;
    }
    case WM_NCHITTEST:
      // Lets the mouse reach the controls that the group box surrounds.
      if (typeOf(styleOf(h)) == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click.
    // Treating it as a press makes each of them count.
    case WM_LBUTTONDBLCLK: {
      if (typeOf(styleOf(h)) == BS_GROUPBOX) return 0;
      // SetFocus sends messages whose handlers may destroy the window, so the record is fetched
      // only afterwards.
      if (GetFocus() != h) SetFocus(h);
      Button* b = g_buttons.get(h);
      if (!b) return 0;
      b->mouseDown = true;
      SetCapture(h);
      setPushed(h, b, true);
      return 0;
    }
    case WM_MOUSEMOVE: {
      Button* b = g_buttons.get(h);
      if (!b || !b->mouseDown) return 0;
      RECT cr{};
      GetClientRect(h, &cr);
      // While the mouse is captured, points left of or above the window are negative. These macros
      // keep the sign, which LOWORD and HIWORD would lose.
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // Dragging out raises the button and dragging back presses it again, while mouseDown holds
      // throughout.
      setPushed(h, b, PtInRect(&cr, pt) != 0);
      return 0;
    }
    case WM_LBUTTONUP: {
      Button* b = g_buttons.get(h);
      if (!b || !b->mouseDown) return 0;
      b->mouseDown = false;
      RECT cr{};
      GetClientRect(h, &cr);
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      bool inside = PtInRect(&cr, pt) != 0;
      // Written directly because click or paintNow repaints in any case. If the space bar is still
      // held, the button stays down and the capture is kept for it.
      b->pushed = b->spaceDown;
      if (GetCapture() == h && !b->spaceDown) ReleaseCapture();
      if (inside) click(h);
      else paintNow(h);
      return 0;
    }
    case WM_CAPTURECHANGED: {
      Button* b = g_buttons.get(h);
      // Another window, or none, took the capture, so the press ends without a click. Being told
      // of h itself is no loss and is ignored.
      if (b && reinterpret_cast<HWND>(lp) != h && (b->mouseDown || b->spaceDown)) {
        b->mouseDown = b->spaceDown = false;
        setPushed(h, b, false);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_SPACE) {
        Button* b = g_buttons.get(h);
        if (!b || typeOf(styleOf(h)) == BS_GROUPBOX) return 0;
        // A held key repeats WM_KEYDOWN; only the first one starts a press.
        if (!b->spaceDown) {
          b->spaceDown = true;
          if (!b->mouseDown) SetCapture(h);
          setPushed(h, b, true);
        }
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wp == VK_SPACE) {
        Button* b = g_buttons.get(h);
        if (!b || !b->spaceDown) return 0;
        b->spaceDown = false;
        // With the mouse button still down, the click is left to its release, so the two together
        // give one click.
        if (!b->mouseDown) {
          if (GetCapture() == h) ReleaseCapture();
          b->pushed = false;
          click(h);
        }
        return 0;
      }
      break;
    case WM_CHAR:
      // The space bar was dealt with by the key messages, so its character must not go on to the
      // default procedure.
      if (wp == ' ') return 0;
      break;
    case BM_GETCHECK: {
      Button* b = g_buttons.get(h);
      return b ? b->check : 0;
    }
    case WM_GETDLGCODE: {
      LONG t = typeOf(styleOf(h));
      // Must come before the next test, since isPushType also accepts the default push button.
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (isPushType(t)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (isRadioType(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case BM_SETCHECK: {
      Button* b = g_buttons.get(h);
      if (!b) return 0;
      LONG t = typeOf(styleOf(h));
      // Push buttons and group boxes have no check, so the message leaves them unchanged.
      if (!isCheckType(t) && !isRadioType(t)) return 0;
      UINT c = static_cast<UINT>(wp);
      // Values above 2 count as checked, and the next line does the same for indeterminate on
      // kinds with only two states. Neither the parent nor the rest of a radio group hears of the
      // change.
      if (c > BST_INDETERMINATE) c = BST_CHECKED;
      if (c == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) c = BST_CHECKED;
      if (c != b->check) {
        b->check = c;
        paintNow(h);
      }
      return 0;
    }
    case BM_GETSTATE: {
      Button* b = g_buttons.get(h);
      if (!b) return 0;
      // The check value and the flags use separate bits: a checked button with the focus gives 1 |
      // 8 = 9.
      return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    }
    case BM_SETSTATE: {
      Button* b = g_buttons.get(h);
      // Changes only how the button looks; releasing it this way sends no BN_CLICKED.
      if (b) setPushed(h, b, wp != 0);
      return 0;
    }
    case BM_SETSTYLE: {
      LONG st = styleOf(h);
      // Only the low 16 bits, which hold the button's own styles, are replaced. The general window
      // styles above them stay, and so does the current check.
      SetWindowLongA(h, GWL_STYLE, (st & ~0xFFFFL) | (static_cast<LONG>(wp) & 0xFFFFL));
      if (LOWORD(lp)) paintNow(h);
      return 0;
    }
    case BM_CLICK:
      // Does the click at once, without showing the button pressed or moving the focus.
      if (IsWindowEnabled(h) && typeOf(styleOf(h)) != BS_GROUPBOX) click(h);
      return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// Looks at direct children only and returns the first with this id, or null.
HWND childById(HWND parent, int id) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (ctrlId(c) == id) return c;
  return nullptr;
}

}  // namespace

void registerButton() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;   // a resized control is redrawn whole
  wc.lpfnWndProc = buttonProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "BUTTON";
  RegisterClassA(&wc);
}

}  // namespace controls

using namespace controls;

// CheckDlgButton and IsDlgButtonChecked belong to the dialog manager.
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton,
                             int nIDCheckButton) {
  if (!IsWindow(hDlg)) return FALSE;
  // BM_SETCHECK changes one button and leaves its group alone, so each id in the range is set in
  // turn. For the range 10 to 12 with 11 chosen, 10 and 12 are cleared and 11 is checked; ids
  // without a window are passed over.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
    HWND b = childById(hDlg, id);
    if (b) SendMessageA(b, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
