// The mdi area's own objects: menus, icons and cursors, and what its files
// share (menus, MDI, dialogs, message boxes, the file dialog).
#pragma once

#include "layer.h"

#include <QFont>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace mdi {

using layer::HKind;

struct MenuItem {
  UINT flags = 0;   // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HELP, MF_MENUBREAK ...
  UINT id = 0;      // command id (0 for popups and separators)
  HMENU sub = nullptr;
  std::string text;
  bool windowList = false;  // an entry the MDI client added to its window popup
};

struct Menu {
  HMENU handle = nullptr;
  bool popup = false;       // CreatePopupMenu or a submenu of a loaded menu
  bool system = false;      // a window's system menu
  std::vector<MenuItem> items;
  HWND bar = nullptr;       // the window this menu is the bar of
};

Menu* menu(HMENU h);
void linkAnchor();
void detachBar(Menu* m);
// The item at uItem by command (searching popups too) or by position; sets
// *owner to the menu that holds it.
MenuItem* findItem(HMENU h, UINT uItem, UINT flags, Menu** owner = nullptr);
HMENU newMenu(bool popup);

// Menu text: the label before "\t" (with '&' mnemonics) and the key label after.
void splitLabel(const std::string& text, std::string* label, std::string* keys);
// The mnemonic letter of a label ("E&xit" → 'x'), 0 if none.
char mnemonic(const std::string& label);

// The font of menus, message boxes and captions drawn by this area.
QFont uiFont();
int uiTextWidth(const std::string& labelWithAmpersands);

// Opens a popup menu at a screen point and tracks it modally; returns the
// chosen command id (0 for none). notify: send WM_INITMENUPOPUP to owner.
UINT trackPopup(HMENU hMenu, HWND owner, POINT screenPt, bool notify, bool sysMenu);

// Own modal loop: runs until done(); filter may consume a message before it
// is dispatched. The owner's top-level window is disabled meanwhile when
// owner != 0. Returns false when WM_QUIT arrived (re-posted for the outer loop).
bool modalLoop(HWND owner, const std::function<bool()>& done, const std::function<bool(MSG&)>& filter);

// Menu bar and tracking (menubar.cpp, menutrack.cpp).
bool barScreenRect(HWND hwnd, RECT* out);
int barHit(HWND hwnd, POINT screenPt);  // item index, -2 icon, -3 min, -4 restore, -5 close, -1 none
bool barItemScreenRect(HWND hwnd, int index, RECT* out);
bool popupItemScreenRect(HMENU h, UINT pos, RECT* out);
void barHotItem(HWND hwnd, int* hot, bool* pressed);
void trackBar(HWND hwnd, int index, bool keyboard);
void endTrackingFor(HWND hwnd);
bool trackingMenu();
void registerMenuClass();
void prepareSystemMenu(HWND hwnd, HMENU h);
// Before a popup opens: the MDI window list in it is brought up to date.
void mdiRefreshWindowMenu(HMENU h);

// The top-level window of a window (itself when it is not a child).
HWND topLevelOf(HWND h);

// MDI bookkeeping the menu bar needs: the maximised child of a frame (or NULL).
HWND maximizedChildOfFrame(HWND frame);
// A press on the maximised child's buttons in the frame's bar.
void mdiBarButtonCommand(HWND frame, HWND child, UINT sc);
void mdiWindowDestroying(HWND hwnd);
void dialogWindowDestroying(HWND hwnd);
void registerMdiClientClass();
// Dialogs (dialog.cpp): a modal dialog window of the given client size at a
// screen point, its items made by makeItems (which notes each with
// noteDialogItem, in tab order); returns the EndDialog value or -1.
intptr_t runModalDialog(HWND owner, DWORD style, DWORD exStyle, POINT clientOrigin, SIZE clientSize, const char* caption,
                        HINSTANCE inst, INT_PTR(CALLBACK* proc)(HWND, UINT, WPARAM, LPARAM), LPARAM param, int baseX,
                        int baseY, const std::function<bool(HWND)>& makeItems, layer::ModalEvent ev);
void noteDialogItem(HWND dlg, HWND item);
HWND topModal();
void registerDialogClass();

// Icon and cursor objects.
struct Icon {
  std::vector<QImage> images;  // ARGB32, one per size in the file
  int cursorId = 0;            // standard cursors: IDC_* value
  bool shared = true;          // from LoadIcon/LoadCursor: DestroyIcon leaves it
};
Icon* icon(HICON h);

inline layer::ModalEvent modalEvent(layer::ModalEvent::Kind kind, HWND window, std::string caption, std::string text,
                                    UINT flags) {
  layer::ModalEvent ev{};
  ev.kind = kind;
  ev.window = window;
  ev.caption = std::move(caption);
  ev.text = std::move(text);
  ev.flags = flags;
  return ev;
}

}  // namespace mdi
