// Menus: the objects, loading from compiled resources, and the menu API.
// Drawing the bar and tracking popups are in menubar.cpp and popup.cpp.
#include "mdi/mdi_internal.h"
#include "mdi/resources.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstring>
#include <memory>

namespace mdi {

// Holds the menu objects behind HMENU handles and the calls that build, query and change them. A
// handle leads to a Menu, whose items may carry the handle of a submenu, so a whole menu is a tree
// walked through menu(). Most calls first go through findItem, which turns a command id or
// position into a pointer into the holding menu's vector; that pointer is good just until the
// vector changes. New items are filled by setItem before they enter a menu, and destroyTree
// releases a menu together with its submenus.
Menu* menu(HMENU h) { return layer::handleAs<Menu>(h, HKind::Menu); }

// The Menu belongs to its handle from here on and is deleted in destroyTree, so callers keep the
// handle and look the object up again when needed.
HMENU newMenu(bool popup) {
  auto* m = new Menu;
  m->popup = popup;
  m->handle = layer::handleMake<HMENU>(HKind::Menu, m);
  return m->handle;
}

// MF_BYCOMMAND is 0, so a lookup goes by command whenever MF_BYPOSITION is absent. Position looks
// at h alone; command also descends into submenus.
MenuItem* findItem(HMENU h, UINT uItem, UINT flags, Menu** owner) {
  Menu* m = menu(h);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (uItem >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    return &m->items[uItem];
  }
  // This menu's own items are tried before its submenus, so of two items with the same id the
  // outer one wins. Popups and separators store id 0 and are passed over, or a search for 0 would
  // find them.
  for (MenuItem& it : m->items) {
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == uItem) {
      if (owner) *owner = m;
      return &it;
    }
  }
  for (MenuItem& it : m->items)
    if (it.flags & MF_POPUP)
      if (MenuItem* f = findItem(it.sub, uItem, flags, owner)) return f;
  return nullptr;
}

// "&Close\tAlt+F4" gives the label "&Close" and the keys "Alt+F4". Without a separator tab stays
// npos, so substr takes the whole text and keys is empty.
void splitLabel(const std::string& text, std::string* label, std::string* keys) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) tab = text.find('\b');  // right-aligned key label
  *label = text.substr(0, tab);
  *keys = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

char mnemonic(const std::string& label) {
  // Stopping one short of the end means a trailing '&' names no letter. "&&" is a literal
  // ampersand and is skipped as a pair: "Save && E&xit" gives 'x'.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] == '&') { ++i; continue; }
    return char(std::tolower(static_cast<unsigned char>(label[i + 1])));
  }
  return 0;
}

QFont uiFont() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(12);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

int uiTextWidth(const std::string& label) {
  std::string plain;
  for (size_t i = 0; i < label.size(); ++i) {
    // Drops the marker and keeps the character after it, as drawing does: "A && B" is measured as
    // "A & B". A lone '&' at the end is kept.
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    plain += label[i];
  }
  QFontMetrics fm(uiFont());
  return fm.horizontalAdvance(QString::fromLatin1(plain.c_str()));
}

namespace {

// The handle is freed first, while m is still held for the walk over its items; the object itself
// goes last because the loop reads it.
void destroyTree(HMENU h) {
  Menu* m = menu(h);
  if (!m) return;
  layer::handleFree(reinterpret_cast<uintptr_t>(h));
  for (MenuItem& it : m->items)
    if (it.flags & MF_POPUP) destroyTree(it.sub);
  delete m;
}

// Fills an item from the arguments of the insert and modify calls. The mask keeps what describes
// the item and drops lookup bits such as MF_BYPOSITION. Callers pass a scratch item, so a false
// return leaves their menu as it was.
bool setItem(MenuItem& it, UINT flags, UINT_PTR idNew, LPCSTR text) {
  it.flags = flags & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HELP | MF_MENUBREAK |
                      MF_MENUBARBREAK | MF_DEFAULT | MF_HILITE | MF_BITMAP | MF_OWNERDRAW);
  if (flags & MF_POPUP) {
    // For a popup idNew is the submenu's handle, not a command id. A menu made by CreateMenu
    // becomes a popup by being attached here.
    HMENU sub = reinterpret_cast<HMENU>(idNew);
    if (!menu(sub)) return false;
    menu(sub)->popup = true;
    it.sub = sub;
    it.id = 0;
  } else {
    it.sub = nullptr;
    it.id = (flags & MF_SEPARATOR) ? 0 : UINT(idNew);
  }
  // Bitmap and owner-draw items carry no text; nothing here uses them.
  it.text = (flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) || !text ? std::string() : std::string(text);
  return true;
}

void barChanged(Menu* m) {
  (void)m;  // no redraw: DrawMenuBar follows, as documented
}

}  // namespace
}  // namespace mdi

using namespace mdi;

HMENU WINAPI CreateMenu(void) { return newMenu(false); }
HMENU WINAPI CreatePopupMenu(void) { return newMenu(true); }

BOOL WINAPI IsMenu(HMENU hMenu) { return menu(hMenu) ? TRUE : FALSE; }

BOOL WINAPI DestroyMenu(HMENU hMenu) {
  Menu* m = menu(hMenu);
  if (!m) return FALSE;
  // The bar is detached while the Menu still exists, since detachBar reads the window from it.
  detachBar(m);
  destroyTree(hMenu);
  return TRUE;
}

HMENU WINAPI LoadMenuA(HINSTANCE, LPCSTR lpMenuName) {
  linkAnchor();
  const layer::rc::Entry* e = layer::rc::find(layer::rc::kMenu, lpMenuName);
  if (!e) return nullptr;
  const auto* items = static_cast<const layer::rc::MenuItem*>(e->data);
  HMENU root = newMenu(false);
  // The resource is a flat list with a nesting level per entry; stack[k] is the menu that receives
  // entries of level k.
  std::vector<HMENU> stack{root};
  for (uint32_t i = 0; i < e->size; ++i) {
    const layer::rc::MenuItem& src = items[i];
    // Returns to the menu for this entry's level. After a level 0 popup the stack holds two menus;
    // a level 1 entry keeps both and lands in the popup, and the next level 0 entry cuts the stack
    // back to the root. The min keeps a level that jumps too far from adding null handles.
    stack.resize(std::min<size_t>(stack.size(), size_t(src.level) + 1));
    MenuItem it;
    it.flags = src.flags;
    it.id = src.id;
    it.text = src.text;
    if (src.flags & MF_POPUP) {
      it.sub = newMenu(true);
      it.id = 0;
    }
    menu(stack.back())->items.push_back(it);
    if (src.flags & MF_POPUP) stack.push_back(it.sub);
  }
  return root;
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
  Menu* m = menu(hMenu);
  if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return nullptr;
  const MenuItem& it = m->items[size_t(nPos)];
  return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
  Menu* m = menu(hMenu);
  return m ? int(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
  Menu* m = menu(hMenu);
  if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return UINT(-1);
  const MenuItem& it = m->items[size_t(nPos)];
  // A popup gives the same -1 as a bad position, while a separator gives its stored 0.
  return (it.flags & MF_POPUP) ? UINT(-1) : it.id;
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  MenuItem* it = findItem(hMenu, uId, uFlags);
  if (!it) return UINT(-1);
  UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_HILITE | MF_MENUBREAK |
                            MF_MENUBARBREAK | MF_HELP | MF_DEFAULT | MF_BITMAP | MF_OWNERDRAW);
  if (it->flags & MF_POPUP) {
    Menu* sub = menu(it->sub);
    // A popup reports its item count in the high byte, so flags above the low byte are cut off
    // first. A checked popup with 3 items gives 0x08 | 0x10 | 0x300 = 0x318.
    state = (state & 0xFF) | MF_POPUP | (UINT(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  MenuItem* it = findItem(hMenu, uIDItem, flags);
  if (!it) return 0;
  int n = int(it->text.size());
  if (!lpString || cchMax <= 0) return n;
  // One place is kept for the terminating zero: "Open" with cchMax 3 copies "Op" and returns 2.
  // Without a buffer the full length is returned instead.
  n = std::min(n, cchMax - 1);
  std::memcpy(lpString, it->text.data(), size_t(n));
  lpString[n] = 0;
  return n;
}

BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA mii) {
  MenuItem* it = findItem(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it || !mii) return FALSE;
  UINT type = it->flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP);
  UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (mii->fMask & (MIIM_TYPE | MIIM_FTYPE)) mii->fType = type;
  if (mii->fMask & MIIM_STATE) mii->fState = state;
  if (mii->fMask & MIIM_ID) mii->wID = it->id;
  if (mii->fMask & MIIM_SUBMENU) mii->hSubMenu = it->sub;
  if (mii->fMask & MIIM_DATA) mii->dwItemData = 0;
  if (mii->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (mii->dwTypeData && mii->cch > 0) {
      size_t n = std::min<size_t>(it->text.size(), mii->cch - 1);
      std::memcpy(mii->dwTypeData, it->text.data(), n);
      mii->dwTypeData[n] = 0;
    }
    // cch receives the full length even when the copy was cut short or no buffer was given, so a
    // caller can ask for the size first and then allocate cch + 1.
    mii->cch = UINT(it->text.size());
  }
  return TRUE;
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  // uCheck does double duty: its MF_BYPOSITION bit steers the lookup and its MF_CHECKED bit is the
  // new state.
  MenuItem* it = findItem(hMenu, uIDCheckItem, uCheck);
  if (!it) return DWORD(-1);
  DWORD prev = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~UINT(MF_CHECKED)) | (uCheck & MF_CHECKED);
  return prev;
}

BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  Menu* owner = nullptr;
  MenuItem* it = findItem(hMenu, uIDEnableItem, uEnable, &owner);
  if (!it) return -1;
  // The old state is returned as its flag bits: 0 for enabled, 1 for grayed, 2 for disabled, 3 for
  // both.
  BOOL prev = BOOL(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  if (owner && owner->system && owner->bar) layer::redrawNonClient(owner->bar);  // the close box follows SC_CLOSE
  return prev;
}

BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  Menu* owner = menu(hMenu);
  if (!owner) return FALSE;
  size_t at = owner->items.size();
  if (uFlags & MF_BYPOSITION) {
    // UINT(-1) means the end, and a position beyond the end is clamped to it: 9 in a menu of 3
    // items inserts at 3.
    if (uPosition != UINT(-1)) at = std::min<size_t>(uPosition, owner->items.size());
  } else {
    Menu* holder = nullptr;
    MenuItem* it = findItem(hMenu, uPosition, MF_BYCOMMAND, &holder);
    if (!it) return FALSE;
    // By command the new item goes before the found one in the menu that holds it, which may be a
    // submenu of hMenu. The index is taken now because the insertion invalidates the pointer.
    owner = holder;
    at = size_t(it - owner->items.data());
  }
  MenuItem item;
  if (!setItem(item, uFlags, uIDNewItem, lpNewItem)) return FALSE;
  owner->items.insert(owner->items.begin() + long(at), item);
  barChanged(owner);
  return TRUE;
}

BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  return InsertMenuA(hMenu, UINT(-1), (uFlags & ~UINT(MF_BYCOMMAND)) | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  MenuItem* it = findItem(hMnu, uPosition, uFlags);
  if (!it) return FALSE;
  HMENU oldSub = (it->flags & MF_POPUP) ? it->sub : nullptr;
  MenuItem repl;
  if (!setItem(repl, uFlags, uIDNewItem, lpNewItem)) return FALSE;
  // The mark of an MDI window list entry survives the change, since setItem knows nothing of it.
  repl.windowList = it->windowList;
  *it = repl;
  // A replaced submenu is destroyed with its own submenus, unless the caller passed the same
  // handle again.
  if (oldSub && oldSub != repl.sub) destroyTree(oldSub);
  return TRUE;
}

namespace {
BOOL removeItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroy) {
  Menu* owner = nullptr;
  MenuItem* it = findItem(hMenu, uPosition, uFlags, &owner);
  if (!it) return FALSE;
  // Read before the erase, after which the item pointer no longer refers to this item.
  HMENU sub = (it->flags & MF_POPUP) ? it->sub : nullptr;
  owner->items.erase(owner->items.begin() + (it - owner->items.data()));
  if (destroy && sub) destroyTree(sub);
  return TRUE;
}
}  // namespace

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return removeItem(hMenu, uPosition, uFlags, true); }
// The submenu of a removed item stays alive, and the caller must attach it elsewhere or destroy
// it.
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return removeItem(hMenu, uPosition, uFlags, false); }

// ---------------------------------------------------------------- accelerators
// No program has an accelerator table: loading one gives NULL, and
// translating with NULL does nothing.
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE, LPCSTR) { return nullptr; }
int WINAPI TranslateAcceleratorA(HWND, HACCEL, struct tagMSG*) { return 0; }
BOOL WINAPI DestroyAcceleratorTable(HACCEL) { return FALSE; }
