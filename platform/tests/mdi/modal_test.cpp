// Modal UI: message boxes, the "AUDIOIN" dialog template, the file-open
// dialog and menus keep the queue draining (timers tick) and keep keys from
// the program's loop; menus, icons and resources through the API.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>

#include "core/wnd.h"
#include "layer.h"
#include "mdi/fixture.h"
#include "mdi/fixture_ids.h"

using fx::g;
namespace fs = std::filesystem;

namespace {

// Checks that message boxes, dialogs, menus and the file dialog run their own message loops
// without starving timers or leaking keys, and that menu and icon resources behave as the API
// promises. Each modal call blocks its test, so a Script is built beforehand and acts from its
// timer inside the modal loop, writing what it sees into locals the test checks afterwards. Keys
// are posted as a press, an optional character and a release, the same three messages that toggle
// g->paused when the space bar reaches the fixture's loop.
void postKey(HWND h, WPARAM vk, char ch) {
  PostMessageA(h, WM_KEYDOWN, vk, 1);
  if (ch) PostMessageA(h, WM_CHAR, WPARAM(ch), 1);
  PostMessageA(h, WM_KEYUP, vk, LPARAM(0xC0000001u));
}

}  // namespace

TEST(MessageBoxes, TimersTickWhileOpenAndItsKeysNeverReachTheLoop) {
  struct Case { WPARAM vk; char ch; };
  // Each of the three keys has to end a box that has only an OK button, Esc included.
  const Case keys[] = {{VK_SPACE, ' '}, {VK_RETURN, '\r'}, {VK_ESCAPE, 27}};
  fx::start();
  for (const Case& k : keys) {
    SCOPED_TRACE(int(k.vk));
    int ticks0 = 0;
    bool ownerDisabled = false;
    HWND box = nullptr;
    fx::Script s({[&] {
                    // Read inside the step, which first runs once the box pumps messages, so the
                    // five ticks that follow must come from the box's own loop.
                    ticks0 = g->tickCount;
                    return true;
                  },
                  [&] { return g->tickCount >= ticks0 + 5; },  // the frame's timer ticks inside the box's loop
                  [&] {
                    // Sampled while the box is open; the check after the call shows that the owner
                    // is enabled again.
                    ownerDisabled = !IsWindowEnabled(g->frame);
                    box = GetFocus();
                    postKey(GetFocus(), k.vk, k.ch);
                    return true;
                  }});
    bool paused = g->paused;
    int r = MessageBoxA(g->frame, "Fixture frame\nabout text", "MDIDemo", MB_ICONINFORMATION);
    EXPECT_EQ(r, IDOK);
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_NE(box, nullptr);
    EXPECT_TRUE(IsWindowEnabled(g->frame));
    // Gives any key message left in the queue the chance to reach the fixture's toggle before
    // paused is compared.
    fx::drain();
    // A leaked press would flip paused three times, an odd number, so it could not cancel itself
    // out.
    EXPECT_EQ(g->paused, paused);  // the space bar pressed in the box did not toggle
  }
}

TEST(MessageBoxes, WithoutOwnerAndButtonsByScript) {
  layer::core::ensureStarted();
  fx::start();
  // The step repeats on each tick until answerButton reports success, so it does not matter if the
  // box is not up at the first tick.
  fx::Script s({[] { return layer::answerButton(IDNO); }});
  EXPECT_EQ(MessageBoxA(nullptr, "Question", nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
  // Esc does nothing in a Yes/No box; a scripted Yes ends it.
  fx::Script s2({[] {
                   // Had Esc closed the box, the call could not return IDYES from the step after
                   // it.
                   postKey(GetFocus(), VK_ESCAPE, 27);
                   return true;
                 },
                 [] { return layer::answerButton(IDYES); }});
  EXPECT_EQ(MessageBoxA(g->frame, "Again?", "Debug", MB_YESNO), IDYES);
}

namespace {

struct AudioIn {
  std::vector<UINT> seen;  // MM_WIM_DATA order (wParam) and commands
  std::vector<int> commands;
  RECT client{};
  POINT clientOrigin{};
  HWND dlg = nullptr;
};
// Gives the dialog procedure access to the running test's state; it must be set before DialogBoxA,
// since WM_INITDIALOG already writes through it.
AudioIn* ai = nullptr;

INT_PTR CALLBACK audioInProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      ai->dlg = h;
      GetClientRect(h, &ai->client);
      // clientOrigin starts at (0, 0), so the conversion leaves the screen position of the
      // client's top left corner.
      ClientToScreen(h, &ai->clientOrigin);
      // Posted, not sent, so they arrive only if the dialog's loop drains the queue, and seen
      // shows whether their order held.
      for (UINT i = 1; i <= 3; ++i) PostMessageA(h, 0x3C0 /* MM_WIM_DATA */, i, 0);
      return 0;
    case 0x3C0:
      ai->seen.push_back(UINT(wp));
      return 0;
    case WM_COMMAND:
      ai->commands.push_back(LOWORD(wp));
      // Only IDOK ends the dialog, and 7 becomes the result of DialogBoxA. IDCANCEL is recorded
      // and otherwise ignored, so Esc and the close box leave it open.
      if (LOWORD(wp) == IDOK) EndDialog(h, 7);
      return 0;
  }
  return 0;
}

}  // namespace

TEST(Dialog, AudioInTemplateSizePostedDataAndKeys) {
  fx::start();
  AudioIn state;
  ai = &state;
  HWND panel = g->children[0];
  // recordChecked starts as true, so the final check passes only if the step really read an
  // unchecked button.
  bool ownerDisabled = false, recordChecked = true;
  // Waits for all three posted messages before any key is sent, which keeps the recorded orders
  // predictable.
  fx::Script s({[&] { return state.seen.size() == 3; },
                [&] {
                  // The owner passed in is an MDI child, yet it is the top-level frame around it
                  // that gets disabled.
                  ownerDisabled = !IsWindowEnabled(g->frame);
                  postKey(state.dlg, VK_ESCAPE, 27);  // IDCANCEL reaches the procedure, which ignores it
                  return true;
                },
                [&] {
                  PostMessageA(state.dlg, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box: IDCANCEL again
                  return true;
                },
                [&] { return state.commands.size() >= 2; },
                [&] {
                  postKey(state.dlg, VK_TAB, '\t');  // focus to "Record": it must not check itself
                  return true;
                },
                [&] {
                  recordChecked = IsDlgButtonChecked(state.dlg, IDC_RECORD) != 0;
                  SetWindowTextA(state.dlg, "Record:   1");
                  postKey(GetFocus(), VK_RETURN, '\r');  // Enter presses the default "DONE"
                  return true;
                }});
  INT_PTR r = DialogBoxA(g->inst, "AUDIOIN", panel, audioInProc);
  EXPECT_EQ(r, 7);
  EXPECT_TRUE(s.finished());
  // 64 × 20 dialog units with the system font's base units 8 × 16.
  EXPECT_EQ(state.client.right, 128);
  // A dialog unit is a quarter of the base width across and an eighth of the base height down: 64
  // × 8 / 4 = 128 and 20 × 16 / 8 = 40.
  EXPECT_EQ(state.client.bottom, 40);
  POINT po{0, 0};
  ClientToScreen(panel, &po);
  // One unit across is 8 / 4 = 2 pixels.
  EXPECT_EQ(state.clientOrigin.x, po.x + 2);  // (1, 0) DLU from the owner's client origin
  EXPECT_EQ(state.clientOrigin.y, po.y);
  EXPECT_EQ(state.seen, (std::vector<UINT>{1, 2, 3}));
  EXPECT_EQ(state.commands, (std::vector<int>{IDCANCEL, IDCANCEL, IDOK}));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_FALSE(recordChecked);
  EXPECT_TRUE(IsWindowEnabled(g->frame));
  EXPECT_FALSE(IsWindow(state.dlg));
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
  // A template that cannot be found gives -1 without a dialog, which cannot be confused with the 7
  // from EndDialog.
  EXPECT_EQ(DialogBoxA(g->inst, "NOSUCHDIALOG", panel, audioInProc), -1);
}

TEST(Dialog, MenuTrackingKeepsTimersAndKeysAway) {
  fx::start();
  int ticks0 = g->tickCount;
  bool paused = g->paused;
  RECT r;
  ASSERT_TRUE(GetMenuItemRect(g->frame, GetMenu(g->frame), 2, &r));  // "&Help"
  // The first step holds the menu open until five more ticks have been counted, which proves that
  // the tracking loop dispatches timers.
  fx::Script s({[&] { return g->tickCount >= ticks0 + 5; },
                [&] {
                  // Addressed to the frame itself, so only the menu's loop can keep it from the
                  // toggle.
                  postKey(g->frame, VK_SPACE, ' ');
                  return true;
                },
                [&] {
                  // The first Down selects "&Help" and the second "&About"; Enter then chooses it.
                  postKey(g->frame, VK_DOWN, 0);  // "&Help" → "&About"
                  return true;
                },
                [&] {
                  postKey(g->frame, VK_DOWN, 0);
                  return true;
                },
                [&] {
                  postKey(g->frame, VK_RETURN, '\r');
                  return true;
                },
                [&] { return layer::answerButton(IDOK); }});  // the About box the command opens
  // Returns only when the menu has closed, so the ticks can be checked right after it.
  layer::menuBarMouse(g->frame, WM_NCLBUTTONDOWN, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  EXPECT_GE(g->tickCount, ticks0 + 5);
  // Dispatches the chosen command. Its message box blocks inside that dispatch until the script's
  // last step presses OK.
  fx::runUntil([&] { return s.finished(); });
  EXPECT_TRUE(s.finished());
  fx::drain();
  EXPECT_EQ(g->paused, paused);
}

TEST(FileDialog, ScriptedNamesCancelAndTheCreatePrompt) {
  fx::start();
  // The process id keeps test runs that share the temporary directory apart.
  fs::path dir = fs::temp_directory_path() / ("mdi_open_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "Talvaro3_04b_SoundGrab_000.sig") << "x";
  std::string cwd = fs::current_path().string();
  char file[260] = "Talvaro3_04b_SoundGrab_000.sig";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = g->children[0];
  // Description and pattern are each ended by a NUL, and the literal's own terminator supplies the
  // second NUL that closes the list.
  ofn.lpstrFilter = "Digitized Audio (Talvaro3_04b_SoundGrab_???.*)\0*.sig\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = 260;
  ofn.lpstrDefExt = "*";
  ofn.Flags = OFN_HIDEREADONLY | OFN_CREATEPROMPT;
  std::string existing = (dir / "Talvaro3_04b_SoundGrab_000.sig").string();
  bool disabled = false;
  fx::Script s1({[&] {
    disabled = !IsWindowEnabled(g->frame);
    // A path picks that file, while a null pointer, as in the second script, cancels the dialog.
    return layer::answerOpenFile(existing.c_str());
  }});
  EXPECT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_TRUE(disabled);
  EXPECT_EQ(std::string(file), existing);
  // nFileOffset is the index where the bare name begins: for "/a/b.sig" it would be 3.
  EXPECT_EQ(std::string(file + ofn.nFileOffset), "Talvaro3_04b_SoundGrab_000.sig");
  char title[64];
  // Zero means success; a buffer that is too small would give the size needed instead.
  EXPECT_EQ(GetFileTitleA(file, title, sizeof title), 0);
  EXPECT_STREQ(title, "Talvaro3_04b_SoundGrab_000.sig");

  fx::Script s2({[] { return layer::answerOpenFile(nullptr); }});
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(file), existing);  // Cancel leaves the buffer

  std::string fresh = (dir / "Talvaro3_04b_SoundGrab_001.sig").string();
  // The file does not exist, so OFN_CREATEPROMPT raises a question, which the second step answers
  // once the name has been accepted.
  fx::Script s3({[&] { return layer::answerOpenFile(fresh.c_str()); }, [] { return layer::answerButton(IDYES); }});
  EXPECT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(std::string(file), fresh);
  EXPECT_FALSE(fs::exists(fresh));  // confirmed, returned, not created
  // Picking files in another directory must not move the process there.
  EXPECT_EQ(fs::current_path().string(), cwd);
  fs::remove_all(dir);
}

TEST(Resources, MenusIconsAndStaleHandles) {
  layer::core::ensureStarted();
  HINSTANCE inst = reinterpret_cast<HINSTANCE>(uintptr_t(0x400000));
  // Resource names are matched without regard to case, so this finds "MdiMenuGraphs".
  HMENU m = LoadMenuA(inst, "mdimenugraphs");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(LoadMenuA(inst, "NoSuchMenu"), nullptr);
  EXPECT_EQ(LoadMenuA(inst, MAKEINTRESOURCEA(109)), nullptr);
  EXPECT_EQ(GetMenuItemCount(m), 3);
  // The menu has three items at positions 0 to 2, so 3 is just past the end.
  EXPECT_EQ(GetSubMenu(m, 3), nullptr);
  EXPECT_EQ(GetSubMenu(nullptr, 0), nullptr);
  HMENU help = GetSubMenu(m, 2);
  EXPECT_EQ(fx::itemTexts(help), (std::vector<std::string>{"&Help", "&About"}));
  // The call returns the state before the change: unchecked the first time, checked when the mark
  // is removed again.
  EXPECT_EQ(CheckMenuItem(m, CMD_ABOUT, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, CMD_ABOUT, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(m, CMD_SAVE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(m, CMD_SAVE, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
  // An unknown id gives -1, distinct from either previous state.
  EXPECT_EQ(CheckMenuItem(m, 9999, MF_BYCOMMAND), DWORD(-1));
  HMENU init = LoadMenuA(inst, "MdiMenuInit");
  char text[64];
  GetMenuStringA(GetSubMenu(init, 1), 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Tile Windows\tShift+F4");  // the key label is text only
  EXPECT_TRUE(DestroyMenu(m));
  // The first call ended the handle, so a second one must fail rather than free anything twice.
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_FALSE(DestroyMenu(help));  // went with its menu
  EXPECT_FALSE(IsMenu(m));
  EXPECT_EQ(LoadAcceleratorsA(inst, "MDIDemo"), nullptr);
  MSG msg{};
  EXPECT_EQ(TranslateAcceleratorA(nullptr, nullptr, &msg), 0);

  HICON big = LoadIconA(inst, MAKEINTRESOURCEA(IDI_FRAME));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(LoadIconA(inst, MAKEINTRESOURCEA(IDI_FRAME)), big);  // shared
  EXPECT_EQ(LoadIconA(inst, MAKEINTRESOURCEA(119)), nullptr);
  QImage img;
  ASSERT_TRUE(layer::iconImage(big, 32, &img));
  EXPECT_EQ(img.width(), 32);
  EXPECT_EQ(img.pixel(2, 2), qRgb(200, 0, 0));    // the 32-pixel image: red left half
  EXPECT_EQ(img.pixel(30, 30), qRgb(255, 255, 255));
  // The same icon handle holds a separate image for each size; green at 16 pixels shows that the
  // red one was not merely scaled down.
  ASSERT_TRUE(layer::iconImage(big, 16, &img));
  EXPECT_EQ(img.pixel(2, 2), qRgb(0, 160, 0));    // the 16-pixel image of the same file
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(layer::cursorId(LoadCursorA(nullptr, IDC_ARROW)), 32512);
  EXPECT_EQ(LoadCursorA(inst, MAKEINTRESOURCEA(1)), nullptr);
}
