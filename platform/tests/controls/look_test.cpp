// The fixed look: a panel with each kind of control, enabled and disabled,
// compared pixel for pixel with the reference picture kept beside this file.
#include "fixture.h"

#include <filesystem>

namespace ctltest {
namespace {

using Look = Panel;

// Builds two matching columns of controls, disables the second and compares a capture of the panel
// with a stored picture. The local add() creates a control through make(), numbers it and keeps
// its handle for the later disabling pass. States, ranges and list items are set while everything
// is still enabled, then focus is removed and the queue drained before the capture. A missing
// picture or a difference fails the test and saves this run's image in the working directory.
TEST_F(Look, PanelOfEveryControlMatchesTheReference) {
  MoveWindow(panel(), 0, 0, 520, 330, TRUE);
  std::vector<HWND> made;
  for (int col = 0; col < 2; ++col) {  // the second column is disabled
    // The columns start at x 10 and 265, with ids from 100 and 200. Fourteen controls per column
    // keep the two id ranges apart.
    int x = 10 + col * 255, id = 100 * (col + 1);
    auto add = [&](const char* cls, const char* text, DWORD style, int y, int w, int h) {
      HWND c = make(cls, text, WS_CHILD | WS_VISIBLE | style, id++, x, y, w, h);
      made.push_back(c);
      return c;
    };
    add("BUTTON", "&Push && go", BS_PUSHBUTTON, 10, 110, 26);
    add("BUTTON", "Default", BS_DEFPUSHBUTTON, 10, 110, 26);
    MoveWindow(made.back(), x + 120, 10, 110, 26, TRUE);
    HWND chk = add("BUTTON", "Check box", BS_AUTOCHECKBOX, 44, 110, 20);
    SendMessageA(chk, BM_SETCHECK, BST_CHECKED, 0);
    add("BUTTON", "", BS_AUTOCHECKBOX | BS_LEFTTEXT, 44, 110, 20);
    MoveWindow(made.back(), x + 120, 44, 110, 20, TRUE);
    HWND r1 = add("BUTTON", "Radio one", BS_AUTORADIOBUTTON | WS_GROUP, 68, 110, 20);
    add("BUTTON", "Radio two", BS_AUTORADIOBUTTON, 88, 110, 20);
    SendMessageA(r1, BM_SETCHECK, BST_CHECKED, 0);
    HWND like = add("BUTTON", "Run\nCalc", BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_MULTILINE, 68, 110, 40);
    MoveWindow(like, x + 120, 68, 110, 40, TRUE);
    SendMessageA(like, BM_SETCHECK, BST_CHECKED, 0);
    add("BUTTON", "Group", BS_GROUPBOX, 112, 230, 50);
    add("STATIC", "VOLTAGE CLAMP\nCONTROL", SS_LEFT, 128, 110, 32);
    add("STATIC", "-0-", WS_BORDER | SS_SUNKEN | SS_CENTER, 128, 100, 22);
    MoveWindow(made.back(), x + 120, 130, 100, 22, TRUE);
    HWND hb = add("SCROLLBAR", "Scale", SBS_HORZ, 172, 200, 17);
    // The range comes before the position, because a position is clamped to the range in force
    // when it is set.
    SetScrollRange(hb, SB_CTL, 0, 10, TRUE);
    SetScrollPos(hb, SB_CTL, 3, TRUE);
    HWND vb = add("SCROLLBAR", "", SBS_VERT, 172, 17, 100);
    MoveWindow(vb, x + 213, 172, 17, 100, TRUE);
    SetScrollRange(vb, SB_CTL, 0, 10, TRUE);
    SetScrollPos(vb, SB_CTL, 10, TRUE);
    HWND list = add("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 200, 200, 120);
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("  441 Hz"));
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    HWND edit = add("COMBOBOX", "", CBS_DROPDOWN | WS_VSCROLL, 232, 200, 120);
    SendMessageA(edit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("System:#0"));
    SendMessageA(edit, CB_SETCURSEL, 0, 0);
    MoveWindow(list, x, 200, 200, 120, TRUE);
    MoveWindow(edit, x, 232, 200, 120, TRUE);
  }
  // Ids of 200 and up belong to the second column.
  for (HWND c : made)
    if (GetWindowLongA(c, GWL_ID) >= 200) EnableWindow(c, FALSE);
  // Without this a focused control could draw its focus mark and change the picture.
  SetFocus(nullptr);
  pump();
  QImage shot = grab(panel());

  // The path comes from this source file's location, so the working directory does not matter for
  // finding the reference.
  std::filesystem::path ref = std::filesystem::path(__FILE__).parent_path() / "reference" / "panel.png";
  QImage want(QString::fromStdString(ref.string()));
  if (want.isNull()) {
    shot.save(QStringLiteral("controls_panel_actual.png"));
    FAIL() << "no reference picture at " << ref << "; this run's picture is controls_panel_actual.png";
  }
  // QImage treats pictures of different formats as unequal, so the loaded one is converted before
  // the pixels are compared.
  want = want.convertToFormat(shot.format());
  if (want != shot) {
    shot.save(QStringLiteral("controls_panel_actual.png"));
    ADD_FAILURE() << "the panel differs from " << ref << "; see controls_panel_actual.png";
  }
}

}  // namespace
}  // namespace ctltest
