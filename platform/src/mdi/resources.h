// The compiled form of a program's resource script, as the resource compiler
// (platform/rc) emits it, and the process-wide table the loaders search.
//
// The generated source includes this header (and nothing else), builds
// constant tables from the script and registers them at static
// initialisation through a Registrar.
#pragma once

#include <cstddef>
#include <cstdint>

namespace layer::rc {

// Resource types, with the documented RT_ numbers.
enum : uint16_t { kMenu = 4, kDialog = 5, kGroupIcon = 14 };

// A menu in pre-order: level 0 items are the bar's (or the top popup's)
// entries; an item with MF_POPUP owns the items of level + 1 that follow it.
struct MenuItem {
  uint16_t level;
  uint16_t flags;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_MENUBREAK, MF_MENUBARBREAK, MF_HELP
  uint32_t id;
  const char* text;
};

struct DialogItem {
  const char* cls;   // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" or a class name
  const char* text;  // window text ("" for none)
  uint32_t id;
  uint32_t style;
  uint32_t exStyle;
  int16_t x, y, cx, cy;  // dialog units
};

struct Dialog {
  uint32_t style;
  uint32_t exStyle;
  int16_t x, y, cx, cy;  // dialog units
  const char* caption;   // nullptr: none
  const char* font;      // nullptr: no FONT statement (the system font)
  int16_t pointSize;
  const char* menu;      // nullptr: none
  const char* cls;       // nullptr: the dialog class
  const DialogItem* items;
  uint16_t count;
};

// One resource. name == nullptr: identified by id; otherwise by name
// (compared without regard to case).
struct Entry {
  uint16_t type;
  uint16_t id;
  const char* name;
  const void* data;  // MenuItem[], Dialog or the .ico file's bytes
  uint32_t size;     // items of a menu, bytes of an icon, 1 for a dialog
};

struct Registrar {
  Registrar(const Entry* entries, size_t count, const char* script);
};

// Lookup for the loaders: by type and an id (IS_INTRESOURCE) or a name.
const Entry* find(uint16_t type, const char* idOrName);

}  // namespace layer::rc
