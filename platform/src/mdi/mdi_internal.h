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
bool modalLoop(HWND owner, const std::function<bool()>& done, const std::function<bool(struct tagMSG&)>& filter);

// MDI bookkeeping the menu bar needs: the maximised child of a frame (or NULL).
HWND maximizedChildOfFrame(HWND frame);
// A press on the maximised child's buttons in the frame's bar.
void mdiBarButtonCommand(HWND frame, HWND child, UINT sc);
void mdiWindowDestroying(HWND hwnd);
void dialogWindowDestroying(HWND hwnd);

// Icon and cursor objects.
struct Icon {
  std::vector<QImage> images;  // ARGB32, one per size in the file
  int cursorId = 0;            // standard cursors: IDC_* value
  bool shared = true;          // from LoadIcon/LoadCursor: DestroyIcon leaves it
};
Icon* icon(HICON h);

}  // namespace mdi
