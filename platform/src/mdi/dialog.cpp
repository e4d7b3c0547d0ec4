// Dialog boxes: modal dialogs from templates, the dialog manager's keyboard
// handling, the default dialog procedure, dialog units, and the modal loop
// that dialogs, message boxes, the file dialog and menus share.
#include "mdi/mdi_internal.h"
#include "mdi/resources.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace mdi {

// ---------------------------------------------------------------- the modal loop

bool modalLoop(HWND owner, const std::function<bool()>& done, const std::function<bool(MSG&)>& filter) {
  // The window manager's modal loop keeps the books (the owner disabled,
  // the modal depth); inside it this loop reads each message first, so
  // that the dialog manager and menus see input before any window does.
  bool quit = false;
  layer::runModalLoop(owner, [&] {
    while (!quit && !done()) {
      MSG msg{};
      BOOL r = GetMessageA(&msg, nullptr, 0, 0);
      if (r == 0 || r == -1) {
        // WM_QUIT ends the modal UI and goes on to the outer loop.
        PostQuitMessage(int(msg.wParam));
        quit = true;
        break;
      }
      if (filter && filter(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return true;
  });
  return !quit;
}

namespace {

struct Dialog {
  HWND hwnd = nullptr;
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  int baseX = layer::metrics::kDlgBaseX, baseY = layer::metrics::kDlgBaseY;
  HWND focus = nullptr;  // the control that had the focus when the dialog lost it
  bool modal = false;
  std::vector<HWND> items;  // controls in creation (tab) order
};

std::map<HWND, Dialog*>& dialogs() {
  static auto* m = new std::map<HWND, Dialog*>;
  return *m;
}
std::vector<HWND>& modalStack() {
  static auto* v = new std::vector<HWND>;
  return *v;
}

Dialog* dialogOf(HWND h) {
  auto it = dialogs().find(h);
  return it == dialogs().end() ? nullptr : it->second;
}

const char* const kDialogClass = "#32770";

LONG styleOf(HWND h) { return GetWindowLongA(h, GWL_STYLE); }

bool isPushButton(HWND h) {
  char cls[16] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (strcasecmp(cls, "BUTTON") != 0) return false;
  LONG t = styleOf(h) & BS_TYPEMASK;
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

void clickButton(HWND dlg, int id) {
  HWND ctl = GetDlgItem(dlg, id);
  if (ctl && !IsWindowEnabled(ctl)) return;
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(ctl));
}

int defaultId(HWND dlg) {
  LRESULT r = SendMessageA(dlg, DM_GETDEFID, 0, 0);
  return HIWORD(r) == DC_HASDEFID ? int(LOWORD(r)) : IDOK;
}

}  // namespace

void noteDialogItem(HWND dlg, HWND item) {
  if (Dialog* d = dialogOf(dlg)) d->items.push_back(item);
}

// The dialog manager's keys: Tab and Shift+Tab move the focus, Enter presses
// the focused or default push button, Esc gives IDCANCEL. A control that asks
// for a key (WM_GETDLGCODE) keeps it.
bool dialogKey(HWND dlg, MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  if (msg.hwnd != dlg && !IsChild(dlg, msg.hwnd)) return false;
  WPARAM k = msg.wParam;
  bool isTab = msg.message == WM_KEYDOWN ? k == VK_TAB : k == '\t';
  bool isEnter = msg.message == WM_KEYDOWN ? k == VK_RETURN : k == '\r';
  bool isEsc = msg.message == WM_KEYDOWN ? k == VK_ESCAPE : k == 27;
  if (!isTab && !isEnter && !isEsc) return false;
  LRESULT code = msg.hwnd != dlg ? SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, LPARAM(&msg)) : 0;
  if (code & DLGC_WANTMESSAGE) return false;
  if (isTab && (code & DLGC_WANTTAB)) return false;
  if (msg.message == WM_CHAR) return true;  // the key-down did the work
  if (isTab) {
    HWND from = GetFocus();
    if (from != dlg && !IsChild(dlg, from)) from = nullptr;
    HWND to = GetNextDlgTabItem(dlg, from == dlg ? nullptr : from, GetKeyState(VK_SHIFT) < 0);
    if (to) SendMessageA(dlg, WM_NEXTDLGCTL, WPARAM(to), TRUE);
    return true;
  }
  if (isEnter) {
    HWND f = GetFocus();
    if (f && IsChild(dlg, f) && isPushButton(f)) clickButton(dlg, GetDlgCtrlID(f));
    else clickButton(dlg, defaultId(dlg));
    return true;
  }
  clickButton(dlg, IDCANCEL);
  return true;
}

namespace {

LRESULT defDlg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dialog* d = dialogOf(hwnd);
  switch (msg) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (isPushButton(c) && (styleOf(c) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
          return MAKELRESULT(GetDlgCtrlID(c), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: {
      for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!isPushButton(c)) continue;
        bool def = GetDlgCtrlID(c) == int(wParam);
        SendMessageA(c, BM_SETSTYLE, def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      }
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND to = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      if (to && IsWindow(to)) SetFocus(to);
      return 0;
    }
    case WM_SETFOCUS:
      if (d && d->focus && IsWindow(d->focus) && IsChild(hwnd, d->focus)) SetFocus(d->focus);
      return 0;
    case WM_KILLFOCUS:
      break;
    case WM_ACTIVATE:
      if (d && LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f)) d->focus = f;
      }
      break;
    case WM_GETDLGCODE:
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Messages whose dialog-procedure result is the message's own result.
bool directResult(UINT msg) {
  constexpr UINT kVKeyToItem = 0x002E, kCharToItem = 0x002F, kCompareItem = 0x0039;
  return msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON || msg == kCompareItem || msg == kVKeyToItem ||
         msg == kCharToItem || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

LRESULT CALLBACK dialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dialog* d = dialogOf(hwnd);
  if (d && d->proc) {
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
    INT_PTR r = d->proc(hwnd, msg, wParam, lParam);
    if (r) return directResult(msg) ? LRESULT(r) : GetWindowLongPtrA(hwnd, DWLP_MSGRESULT);
    if (!IsWindow(hwnd)) return 0;
    if (directResult(msg) && msg != WM_INITDIALOG) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (msg == WM_INITDIALOG) return 0;
  }
  return defDlg(hwnd, msg, wParam, lParam);
}

void endModal(Dialog* d, INT_PTR result) {
  if (d->ended) return;
  d->ended = true;
  d->result = result;
  // Hidden at once; destroyed when its loop has ended.
  ShowWindow(d->hwnd, SW_HIDE);
  PostMessageA(d->hwnd, WM_NULL, 0, 0);
}

}  // namespace

// Creates a dialog window with the given frame and client size (pixels) and
// runs it modally; items are created by makeItems. Used by DialogBoxParamA and
// MessageBoxA.
INT_PTR runModalDialog(HWND owner, DWORD style, DWORD exStyle, POINT clientOrigin, SIZE clientSize, const char* caption,
                       HINSTANCE inst, DLGPROC proc, LPARAM param, int baseX, int baseY,
                       const std::function<bool(HWND)>& makeItems, layer::ModalEvent ev) {
  static const bool registered = (registerDialogClass(), true);
  (void)registered;
  HWND top = owner ? topLevelOf(owner) : nullptr;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  RECT r{clientOrigin.x, clientOrigin.y, clientOrigin.x + clientSize.cx, clientOrigin.y + clientSize.cy};
  AdjustWindowRectEx(&r, style & ~DWORD(WS_VISIBLE), FALSE, exStyle);
  // Kept on the screen.
  using namespace layer::metrics;
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = std::clamp(int(r.left), 0, std::max(0, kScreenW - w));
  int y = std::clamp(int(r.top), 0, std::max(0, kScreenH - kTaskbar - h));
  HWND dlg = CreateWindowExA(exStyle, kDialogClass, caption ? caption : "", style & ~DWORD(WS_VISIBLE | WS_CHILD), x, y, w, h,
                             top, nullptr, inst, nullptr);
  if (!dlg) return -1;
  auto* d = new Dialog;
  d->hwnd = dlg;
  d->proc = proc;
  d->baseX = baseX;
  d->baseY = baseY;
  d->modal = true;
  dialogs()[dlg] = d;
  if (!makeItems(dlg)) {
    DestroyWindow(dlg);
    return -1;
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  LRESULT setFocus = SendMessageA(dlg, WM_INITDIALOG, WPARAM(first), param);
  if (!IsWindow(dlg)) return d->ended ? d->result : -1;
  // The focus: the control the procedure chose, else the first tab stop when
  // WM_INITDIALOG returned TRUE, else the dialog itself (no control gets it).
  HWND chosen = GetFocus();
  HWND want = chosen && IsChild(dlg, chosen) ? chosen : (setFocus && first ? first : dlg);
  modalStack().push_back(dlg);
  if (!d->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
    if (IsWindow(want) && GetFocus() != want) SetFocus(want);
  }
  ev.window = dlg;
  if (!d->ended) {
    layer::notifyModalOpened(ev);
    // A scripted answer acts as a click on that button (IDCANCEL for a
    // cancelled dialog); the procedure decides whether the dialog ends.
    if (ev.answered && IsWindow(dlg) && !d->ended) {
      if (ev.kind == layer::ModalEvent::MessageBox) endModal(d, ev.answer);  // a box ends with the answer as given
      else clickButton(dlg, ev.answer);
    }
  }
  modalLoop(top, [&] { return !IsWindow(dlg) || d->ended; },
            [&](MSG& m) { return IsWindow(dlg) && dialogKey(dlg, m); });
  INT_PTR result = -1;
  modalStack().erase(std::remove(modalStack().begin(), modalStack().end(), dlg), modalStack().end());
  if (IsWindow(dlg)) {
    result = d->result;
    if (top && IsWindow(top)) SetActiveWindow(top);
    DestroyWindow(dlg);  // the record goes with the window
  }
  layer::notifyModalClosed(ev);
  return result;
}

void dialogWindowDestroying(HWND hwnd) {
  auto it = dialogs().find(hwnd);
  if (it == dialogs().end()) return;
  // A modal dialog's record stays until its loop has read the result.
  Dialog* d = it->second;
  dialogs().erase(it);
  if (!d->ended) {
    d->ended = true;
    d->result = -1;
  }
  // The loop may still look at d through its lambda: keep it until the loop
  // has left (one small object per destroyed dialog).
  static std::vector<std::unique_ptr<Dialog>>* graveyard = new std::vector<std::unique_ptr<Dialog>>;
  graveyard->emplace_back(d);
  if (graveyard->size() > 64) graveyard->erase(graveyard->begin(), graveyard->begin() + 32);
}

void registerDialogClass() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = dialogProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kDialogClass;
  RegisterClassA(&wc);
}

HWND topModal() { return modalStack().empty() ? nullptr : modalStack().back(); }

}  // namespace mdi

using namespace mdi;

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  const layer::rc::Entry* e = layer::rc::find(layer::rc::kDialog, lpTemplateName);
  if (!e) return -1;
  const auto* t = static_cast<const layer::rc::Dialog*>(e->data);
  int bx = layer::metrics::kDlgBaseX, by = layer::metrics::kDlgBaseY;
  HFONT font = nullptr;
  if (t->font) {
    // Base units of the template's font: average width of the letters and its height.
    HDC dc = CreateCompatibleDC(nullptr);
    font = CreateFontA(-(t->pointSize * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, t->font);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s{};
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(dc, letters, 52, &s);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (s.cx > 0) bx = int((s.cx / 26 + 1) / 2);
    if (tm.tmHeight > 0) by = int(tm.tmHeight);
  }
  auto px = [&](int v, int base, int div) { return (v * base + div / 2) / div; };
  POINT origin{px(t->x, bx, 4), px(t->y, by, 8)};
  // Placed relative to the owner's client area unless DS_ABSALIGN.
  if (hWndParent && !(t->style & DS_ABSALIGN)) ClientToScreen(hWndParent, &origin);
  SIZE size{px(t->cx, bx, 4), px(t->cy, by, 8)};
  DWORD style = t->style;
  if (style & DS_CENTER) {
    HWND top = hWndParent ? topLevelOf(hWndParent) : nullptr;
    RECT pr{0, 0, layer::metrics::kScreenW, layer::metrics::kScreenH - layer::metrics::kTaskbar};
    if (top) GetWindowRect(top, &pr);
    origin = POINT{pr.left + (pr.right - pr.left - size.cx) / 2, pr.top + (pr.bottom - pr.top - size.cy) / 2};
  }
  layer::ModalEvent ev = modalEvent(layer::ModalEvent::Dialog, nullptr, t->caption ? t->caption : "", "", 0);
  HFONT itemFont = font;
  INT_PTR r = runModalDialog(
      hWndParent, style, t->exStyle, origin, size, t->caption, hInstance, lpDialogFunc, dwInitParam, bx, by,
      [&](HWND dlg) {
        for (uint16_t i = 0; i < t->count; ++i) {
          const layer::rc::DialogItem& it = t->items[i];
          HWND c = CreateWindowExA(it.exStyle, it.cls, it.text, it.style | WS_CHILD, px(it.x, bx, 4), px(it.y, by, 8),
                                   px(it.cx, bx, 4), px(it.cy, by, 8), dlg, reinterpret_cast<HMENU>(uintptr_t(it.id)),
                                   hInstance, nullptr);
          if (!c && !(style & DS_NOFAILCREATE)) return false;
          if (c) noteDialogItem(dlg, c);
          if (c && itemFont) SendMessageA(c, WM_SETFONT, WPARAM(itemFont), FALSE);
        }
        return true;
      },
      ev);
  if (font) DeleteObject(font);
  return r;
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  Dialog* d = dialogOf(hDlg);
  if (!d) return FALSE;
  endModal(d, nResult);
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!IsWindow(hDlg)) return nullptr;
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgCtrlID(c) == nIDDlgItem) return c;
  return nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  return c ? SendMessageA(c, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  return c ? SetWindowTextA(c, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  if (!c) {
    if (lpString && cchMax > 0) lpString[0] = 0;
    return 0;
  }
  return UINT(GetWindowTextA(c, lpString, cchMax));
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND c = GetDlgItem(hDlg, nIDButton);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND c = GetDlgItem(hDlg, nIDButton);
  return c ? UINT(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(layer::metrics::kDlgBaseX, layer::metrics::kDlgBaseY); }

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  Dialog* d = dialogOf(hDlg);
  if (!d || !lpRect) return FALSE;
  auto mx = [&](LONG v) { return LONG((v * d->baseX + 2) / 4); };
  auto my = [&](LONG v) { return LONG((v * d->baseY + 4) / 8); };
  lpRect->left = mx(lpRect->left);
  lpRect->right = mx(lpRect->right);
  lpRect->top = my(lpRect->top);
  lpRect->bottom = my(lpRect->bottom);
  return TRUE;
}

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) { return defDlg(hDlg, Msg, wParam, lParam); }

BOOL WINAPI IsDialogMessageA(HWND hDlg, struct tagMSG* lpMsg) {
  if (!lpMsg || !IsWindow(hDlg)) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  if (dialogKey(hDlg, *lpMsg)) return TRUE;
  TranslateMessage(lpMsg);
  DispatchMessageA(lpMsg);
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!IsWindow(hDlg)) return nullptr;
  std::vector<HWND> all, stops;
  if (Dialog* d = dialogOf(hDlg)) all = d->items;
  else
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  for (HWND c : all) {
    if (!IsWindow(c) || GetParent(c) != hDlg) continue;
    LONG s = styleOf(c);
    if ((s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED)) stops.push_back(c);
  }
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), hCtl);
  if (it == stops.end()) return bPrevious ? stops.back() : stops.front();
  if (bPrevious) return it == stops.begin() ? stops.back() : *(it - 1);
  return it + 1 == stops.end() ? stops.front() : *(it + 1);
}

namespace layer {

bool answerButton(int id) {
  HWND dlg = mdi::topModal();
  if (!dlg || !IsWindow(dlg)) return false;
  mdi::clickButton(dlg, id);
  PostMessageA(dlg, WM_NULL, 0, 0);
  return true;
}

}  // namespace layer
