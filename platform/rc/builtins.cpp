// Window, dialog and control style names with their documented values, known
// to the compiler before the script is read, so that a script need not
// include <windows.h> for them (a later #define of the same name wins).
#include "builtins.h"

namespace rc {

// The compiler's main passes each pair to the preprocessor after RC_INVOKED and before the -D
// options, so the command line comes later than this table. The values are source text rather than
// numbers, which lets an entry be written in terms of other entries: WS_POPUPWINDOW comes to
// 0x80000000 | 0x00800000 | 0x00080000, or 0x80880000. The parser keeps its own constants for the
// default styles of controls, so changing WS_BORDER or WS_TABSTOP here changes what a script's
// text means but not those defaults.
const std::vector<std::pair<const char*, const char*>>& builtinDefines() {
  // Keep the parentheses around combined values. In a style expression NOT applies to one term and
  // a term ends at '|', so "NOT WS_POPUPWINDOW" clears all three bits as written, but without
  // parentheses it would clear WS_POPUP and set the other two. Equal values are intended:
  // 0x00020000 is WS_GROUP on a control and WS_MINIMIZEBOX on a top-level window, and 0x00010000
  // is likewise WS_TABSTOP or WS_MAXIMIZEBOX. IDC_STATIC is -1, which the parser accepts as a
  // control id and masks to 0xFFFF.
  static const std::vector<std::pair<const char*, const char*>> defs = {
      {"WS_OVERLAPPED", "0x00000000"}, {"WS_POPUP", "0x80000000"}, {"WS_CHILD", "0x40000000"},
      {"WS_MINIMIZE", "0x20000000"}, {"WS_VISIBLE", "0x10000000"}, {"WS_DISABLED", "0x08000000"},
      {"WS_CLIPSIBLINGS", "0x04000000"}, {"WS_CLIPCHILDREN", "0x02000000"}, {"WS_MAXIMIZE", "0x01000000"},
      {"WS_CAPTION", "0x00C00000"}, {"WS_BORDER", "0x00800000"}, {"WS_DLGFRAME", "0x00400000"},
      {"WS_VSCROLL", "0x00200000"}, {"WS_HSCROLL", "0x00100000"}, {"WS_SYSMENU", "0x00080000"},
      {"WS_THICKFRAME", "0x00040000"}, {"WS_GROUP", "0x00020000"}, {"WS_TABSTOP", "0x00010000"},
      {"WS_MINIMIZEBOX", "0x00020000"}, {"WS_MAXIMIZEBOX", "0x00010000"}, {"WS_TILED", "0x00000000"},
      {"WS_ICONIC", "0x20000000"}, {"WS_SIZEBOX", "0x00040000"},
      {"WS_OVERLAPPEDWINDOW", "(WS_OVERLAPPED|WS_CAPTION|WS_SYSMENU|WS_THICKFRAME|WS_MINIMIZEBOX|WS_MAXIMIZEBOX)"},
      {"WS_POPUPWINDOW", "(WS_POPUP|WS_BORDER|WS_SYSMENU)"}, {"WS_CHILDWINDOW", "WS_CHILD"},
      {"WS_EX_DLGMODALFRAME", "0x00000001"}, {"WS_EX_NOPARENTNOTIFY", "0x00000004"}, {"WS_EX_TOPMOST", "0x00000008"},
      {"WS_EX_ACCEPTFILES", "0x00000010"}, {"WS_EX_TRANSPARENT", "0x00000020"}, {"WS_EX_MDICHILD", "0x00000040"},
      {"WS_EX_TOOLWINDOW", "0x00000080"}, {"WS_EX_WINDOWEDGE", "0x00000100"}, {"WS_EX_CLIENTEDGE", "0x00000200"},
      {"WS_EX_CONTEXTHELP", "0x00000400"}, {"WS_EX_STATICEDGE", "0x00020000"}, {"WS_EX_APPWINDOW", "0x00040000"},
      {"DS_ABSALIGN", "0x01"}, {"DS_SYSMODAL", "0x02"}, {"DS_3DLOOK", "0x04"}, {"DS_FIXEDSYS", "0x08"},
      {"DS_NOFAILCREATE", "0x10"}, {"DS_LOCALEDIT", "0x20"}, {"DS_SETFONT", "0x40"}, {"DS_MODALFRAME", "0x80"},
      {"DS_NOIDLEMSG", "0x100"}, {"DS_SETFOREGROUND", "0x200"}, {"DS_CONTROL", "0x400"}, {"DS_CENTER", "0x800"},
      {"DS_CENTERMOUSE", "0x1000"}, {"DS_CONTEXTHELP", "0x2000"}, {"DS_SHELLFONT", "(DS_SETFONT|DS_FIXEDSYS)"},
      {"BS_PUSHBUTTON", "0x0"}, {"BS_DEFPUSHBUTTON", "0x1"}, {"BS_CHECKBOX", "0x2"}, {"BS_AUTOCHECKBOX", "0x3"},
      {"BS_RADIOBUTTON", "0x4"}, {"BS_3STATE", "0x5"}, {"BS_AUTO3STATE", "0x6"}, {"BS_GROUPBOX", "0x7"},
      {"BS_USERBUTTON", "0x8"}, {"BS_AUTORADIOBUTTON", "0x9"}, {"BS_PUSHBOX", "0xA"}, {"BS_OWNERDRAW", "0xB"},
      {"BS_LEFTTEXT", "0x20"}, {"BS_TEXT", "0x0"}, {"BS_ICON", "0x40"}, {"BS_BITMAP", "0x80"}, {"BS_LEFT", "0x100"},
      {"BS_RIGHT", "0x200"}, {"BS_CENTER", "0x300"}, {"BS_TOP", "0x400"}, {"BS_BOTTOM", "0x800"}, {"BS_VCENTER", "0xC00"},
      {"BS_PUSHLIKE", "0x1000"}, {"BS_MULTILINE", "0x2000"}, {"BS_NOTIFY", "0x4000"}, {"BS_FLAT", "0x8000"},
      {"BS_RIGHTBUTTON", "BS_LEFTTEXT"},
      {"SS_LEFT", "0x0"}, {"SS_CENTER", "0x1"}, {"SS_RIGHT", "0x2"}, {"SS_ICON", "0x3"}, {"SS_BLACKRECT", "0x4"},
      {"SS_GRAYRECT", "0x5"}, {"SS_WHITERECT", "0x6"}, {"SS_BLACKFRAME", "0x7"}, {"SS_GRAYFRAME", "0x8"},
      {"SS_WHITEFRAME", "0x9"}, {"SS_SIMPLE", "0xB"}, {"SS_LEFTNOWORDWRAP", "0xC"}, {"SS_BITMAP", "0xE"},
      {"SS_ETCHEDHORZ", "0x10"}, {"SS_ETCHEDVERT", "0x11"}, {"SS_ETCHEDFRAME", "0x12"}, {"SS_NOPREFIX", "0x80"},
      {"SS_NOTIFY", "0x100"}, {"SS_CENTERIMAGE", "0x200"}, {"SS_SUNKEN", "0x1000"},
      {"ES_LEFT", "0x0"}, {"ES_CENTER", "0x1"}, {"ES_RIGHT", "0x2"}, {"ES_MULTILINE", "0x4"}, {"ES_UPPERCASE", "0x8"},
      {"ES_LOWERCASE", "0x10"}, {"ES_PASSWORD", "0x20"}, {"ES_AUTOVSCROLL", "0x40"}, {"ES_AUTOHSCROLL", "0x80"},
      {"ES_NOHIDESEL", "0x100"}, {"ES_READONLY", "0x800"}, {"ES_WANTRETURN", "0x1000"}, {"ES_NUMBER", "0x2000"},
      {"CBS_SIMPLE", "0x1"}, {"CBS_DROPDOWN", "0x2"}, {"CBS_DROPDOWNLIST", "0x3"}, {"CBS_OWNERDRAWFIXED", "0x10"},
      {"CBS_AUTOHSCROLL", "0x40"}, {"CBS_OEMCONVERT", "0x80"}, {"CBS_SORT", "0x100"}, {"CBS_HASSTRINGS", "0x200"},
      {"CBS_NOINTEGRALHEIGHT", "0x400"}, {"CBS_DISABLENOSCROLL", "0x800"},
      {"LBS_NOTIFY", "0x1"}, {"LBS_SORT", "0x2"}, {"LBS_NOREDRAW", "0x4"}, {"LBS_MULTIPLESEL", "0x8"},
      {"LBS_HASSTRINGS", "0x40"}, {"LBS_NOINTEGRALHEIGHT", "0x100"},
      {"LBS_STANDARD", "(LBS_NOTIFY|LBS_SORT|WS_VSCROLL|WS_BORDER)"},
      {"SBS_HORZ", "0x0"}, {"SBS_VERT", "0x1"},
      {"IDOK", "1"}, {"IDCANCEL", "2"}, {"IDABORT", "3"}, {"IDRETRY", "4"}, {"IDIGNORE", "5"}, {"IDYES", "6"},
      {"IDNO", "7"}, {"IDCLOSE", "8"}, {"IDHELP", "9"}, {"IDC_STATIC", "(-1)"},
  };
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // reference. The pointers inside it refer to string literals and stay valid as well.
  return defs;
}

}  // namespace rc
