// Message boxes: a modal dialog window drawn by the layer, with the text
// (several lines, sized to fit), the icon and the buttons of the type flags.
#include "mdi/mdi_internal.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace mdi {
namespace {

// kBand is 45, so a 23-pixel button centred on it has 11 pixels above and below. kMaxTextW limits
// only the wrap width of the text; margins and icon come on top of it.
constexpr int kMargin = 12, kIcon = 32, kButtonW = 75, kButtonH = 23, kButtonGap = 8, kBand = kButtonH + 22,
              kMaxTextW = 500, kMinClientW = 170;

// Lives on the stack of MessageBoxA, and boxProc reaches it through a raw pointer, so it must
// outlast the modal loop. The rectangles are client pixels, worked out before the window exists.
struct Box {
  std::string text;
  HICON icon = nullptr;
  QRect textRect, iconRect;
  int bandTop = 0;
  bool hasCancel = false, okOnly = false;
  std::vector<int> buttons;
  int defButton = 0;
};

const char* buttonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    case IDTRYAGAIN: return "&Try Again";
    case IDCONTINUE: return "&Continue";
  }
  return "";
}

// The order counts twice: buttons are laid out left to right in it, and the MB_DEFBUTTON flags
// index into it. Unknown types fall back to OK, so the list is never empty, which the size() - 1
// in MessageBoxA relies on.
std::vector<int> buttonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

INT_PTR CALLBACK boxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, hence the checks of b in the painting and
  // command cases.
  Box* b = reinterpret_cast<Box*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
      b = reinterpret_cast<Box*>(lParam);
      if (HWND def = GetDlgItem(hwnd, b->defButton)) SetFocus(def);
      // FALSE tells the dialog manager to leave the focus where it was just set, on the default
      // button.
      return FALSE;
    }
    case WM_ERASEBKGND:
      // WM_PAINT fills the whole client area itself, so erasing first would be wasted work.
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      if (QPainter* p = layer::dcPainter(dc); p && b) {
        p->save();
        p->fillRect(QRect(0, 0, rc.right, b->bandTop), Qt::white);
        p->fillRect(QRect(0, b->bandTop, rc.right, rc.bottom - b->bandTop), QColor(0xF0, 0xF0, 0xF0));
        p->setPen(QColor(0xDF, 0xDF, 0xDF));
        p->drawLine(0, b->bandTop, rc.right, b->bandTop);
        QImage img;
        if (b->icon && layer::iconImage(b->icon, kIcon, &img)) p->drawImage(b->iconRect.topLeft(), img);
        p->setFont(uiFont());
        p->setPen(Qt::black);
        p->drawText(b->textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                    QString::fromLatin1(b->text.c_str()));
        p->restore();
      }
      EndPaint(hwnd, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (!b) return FALSE;
      // A box that does have a Cancel button passes this test and ends with IDCANCEL below,
      // whether from the button, Esc or the close box.
      if (id == IDCANCEL && !b->hasCancel) {
        // Esc and the close box end a box with one OK button; with Yes/No they do nothing.
        if (b->okOnly) EndDialog(hwnd, IDOK);
        return TRUE;
      }
      if (std::find(b->buttons.begin(), b->buttons.end(), id) != b->buttons.end()) EndDialog(hwnd, id);
      return TRUE;
    }
  }
  return FALSE;
}

HICON iconFor(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return LoadIconA(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIconA(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIconA(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIconA(nullptr, IDI_ASTERISK);
  }
  return nullptr;
}

}  // namespace
}  // namespace mdi

using namespace mdi;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (hWnd && !IsWindow(hWnd)) hWnd = nullptr;
  Box box;
  box.text = lpText ? lpText : "";
  box.icon = iconFor(uType);
  box.buttons = buttonsFor(uType);
  box.hasCancel = std::find(box.buttons.begin(), box.buttons.end(), IDCANCEL) != box.buttons.end();
  box.okOnly = box.buttons.size() == 1;
  // MB_DEFBUTTON2 is 0x100, giving index 1. An index past the end is clamped: MB_DEFBUTTON3 on an
  // OK/Cancel box gives min(2, 1), so Cancel.
  size_t def = std::min<size_t>((uType & MB_DEFMASK) >> 8, box.buttons.size() - 1);
  box.defButton = box.buttons[def];
  const char* caption = lpCaption ? lpCaption : "Error";

  // Layout: icon and text above, the buttons on a band at the bottom right.
  QFontMetrics fm(uiFont());
  // Font, wrapping and tab flags must match the drawText call in boxProc, or the lines would break
  // differently from the size measured here. The height of 100000 leaves the text practically
  // unbounded downwards.
  QRect tr = fm.boundingRect(QRect(0, 0, kMaxTextW, 100000), Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs,
                             QString::fromLatin1(box.text.c_str()));
  // Empty text still takes up one line.
  int textW = std::max(tr.width(), 1), textH = std::max(tr.height(), fm.height());
  int textX = kMargin + (box.icon ? kIcon + kMargin : 0);
  int contentH = std::max(textH, box.icon ? kIcon : 0);
  // Text shorter than the icon is centred beside it: a height of 16 gives 12 + (32 - 16) / 2 = 20.
  int textY = kMargin + (box.icon && textH < kIcon ? (kIcon - textH) / 2 : 0);
  int buttonsW = int(box.buttons.size()) * kButtonW + int(box.buttons.size() - 1) * kButtonGap;
  // Three buttons need 3 * 75 + 2 * 8 + 24 = 265 pixels; a lone OK needs 99, so the minimum of 170
  // applies.
  int clientW = std::max({textX + textW + kMargin * 2, buttonsW + 2 * kMargin, kMinClientW});
  box.bandTop = kMargin * 2 + contentH + 4;
  int clientH = box.bandTop + kBand;
  box.textRect = QRect(textX, textY, textW + 2, textH);
  box.iconRect = QRect(kMargin, kMargin, kIcon, kIcon);

  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  HWND top = hWnd ? topLevelOf(hWnd) : nullptr;
  RECT area{0, 0, layer::metrics::kScreenW, layer::metrics::kScreenH - layer::metrics::kTaskbar};
  // A hidden owner is passed over, and the box is centred on the screen above the taskbar.
  if (top && IsWindowVisible(top)) GetWindowRect(top, &area);
  POINT origin{area.left + (area.right - area.left - clientW) / 2, area.top + (area.bottom - area.top - clientH) / 2};

  layer::ModalEvent ev = modalEvent(layer::ModalEvent::MessageBox, nullptr, caption, box.text, uType);
  INT_PTR r = runModalDialog(
      hWnd, style, WS_EX_TOPMOST, origin, SIZE{clientW, clientH}, caption, nullptr, boxProc, LPARAM(&box),
      layer::metrics::kDlgBaseX, layer::metrics::kDlgBaseY,
      [&](HWND dlg) {
        int x = clientW - kMargin - buttonsW, y = box.bandTop + (kBand - kButtonH) / 2;
        for (int id : box.buttons) {
          DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == box.defButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
          HWND c = CreateWindowExA(0, "BUTTON", buttonText(id), bs, x, y, kButtonW, kButtonH, dlg,
                                   reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
          if (c) noteDialogItem(dlg, c);
          x += kButtonW + kButtonGap;
        }
        // Yes/No and Abort/Retry/Ignore have no answer that closing could stand for; boxProc
        // ignores IDCANCEL for the same boxes.
        if (!box.hasCancel && !box.okOnly) EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        return true;
      },
      ev);
  // A negative result becomes 0, the value by which MessageBox reports failure.
  return r < 0 ? 0 : int(r);
}
