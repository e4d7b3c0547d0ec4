// One program of the build against its help page: every window, control and
// menu command the page names exists in the program with that text, and the
// program's Help command starts the viewer with the program's help file. The build compiles
// this once per program that it holds (HELP_PROGRAM, HELP_FILE, HELP_PAGE;
// HELP_SUITE names the tests after the program).
#include "driver.h"
#include "help_pages.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <set>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using namespace helptest;
using namespace standin;

// The text as the window shows it: "&&" is an ampersand, a single "&" marks
// the next letter; a menu item's text ends at its tab.
std::string shown(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\t') break;
    if (text[i] == '&' && i + 1 < text.size()) i++;
    out += text[i];
  }
  return normalise(out);
}

driver::RunResult runProgram(const std::function<void()>& script) {
  driver::init();
  driver::answerMessageBoxes(IDOK);  // a missing picture, say
  driver::clearModalLog();
  return driver::runWinMain(&WinMain, [&] {
    driver::pump();
    script();
  });
}

// The Help command of the menu bar a top-level window shows: its id, or 0.
UINT findHelpCommand(HWND* owner) {
  return driver::onUi<UINT>([&]() -> UINT {
    for (HWND h : driver::findAll(nullptr)) {
      HMENU bar = GetParent(h) ? NULL : GetMenu(h);
      for (int p = 0; bar && p < GetMenuItemCount(bar); p++) {
        HMENU popup = GetSubMenu(bar, p);
        for (int i = 0; popup && i < GetMenuItemCount(popup); i++) {
          char text[128] = {};
          GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
          if (shown(text) == "Help" && GetMenuItemID(popup, i) != UINT(-1)) {
            *owner = h;
            return GetMenuItemID(popup, i);
          }
        }
      }
    }
    return 0;
  });
}

}  // namespace

TEST(HELP_SUITE, PageNamesWindowsControlsAndCommandsAsTheProgramLabelsThem) {
  const std::string html = readText(std::string(HELP_SOURCE_DIR) + "/" HELP_FILE "/" HELP_PAGE);
  const auto controls = markedNames(html, "ctl");
  const auto windows = markedNames(html, "win");
  const auto commands = markedNames(html, "cmd");
  ASSERT_FALSE(controls.empty()) << HELP_PAGE " names no control";
  std::set<std::string> texts, menuPaths;
  runProgram([&] {
    // Captions (an MDI child's title) show an ampersand as it stands, controls
    // take it for a mnemonic: either reading names the window.
    for (HWND h : driver::findAll(nullptr)) {
      texts.insert(shown(driver::textOf(h)));
      texts.insert(normalise(driver::textOf(h)));
    }
    driver::onUi([&] {
      for (HWND h : driver::findAll(nullptr)) {
        HMENU bar = GetParent(h) ? NULL : GetMenu(h);
        for (int p = 0; bar && p < GetMenuItemCount(bar); p++) {
          char popupText[128] = {};
          GetMenuStringA(bar, p, popupText, sizeof popupText, MF_BYPOSITION);
          HMENU popup = GetSubMenu(bar, p);
          for (int i = 0; popup && i < GetMenuItemCount(popup); i++) {
            char text[128] = {};
            GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
            menuPaths.insert(shown(popupText) + " > " + shown(text));
          }
        }
      }
    });
  });
  for (const auto& name : controls)
    EXPECT_TRUE(texts.count(name)) << HELP_PAGE " names the control \"" << name
                                   << "\", which " HELP_PROGRAM " does not show";
  for (const auto& name : windows)
    EXPECT_TRUE(texts.count(name)) << HELP_PAGE " names the window \"" << name
                                   << "\", which " HELP_PROGRAM " does not show";
  // Menu commands as "Popup > Item", from the menu bar shown while one of the
  // program's windows is active.
  for (const auto& name : commands)
    EXPECT_TRUE(menuPaths.count(name)) << HELP_PAGE " names the command \"" << name
                                       << "\", which " HELP_PROGRAM "'s menu does not hold";
}

// The viewer, a stand-in first on the search path, records its arguments.
TEST(HELP_SUITE, HelpCommandStartsTheViewerWithTheProgramsHelpFile) {
  TempDir bin;
  const fs::path log = bin.path / "viewer.log";
  writeScript(bin.path / "xchm", "echo \"$#:$1\" >> '" + log.string() + "'");
  ScopedEnv viewer("WINLAYER_HELP_VIEWER", "xchm");
  ScopedEnv path("PATH", pathWithFirst(bin.path).c_str());
  ASSERT_TRUE(fs::exists(HELP_FILE ".chm")) << "the help file is not in the suite folder";
  runProgram([&] {
    HWND owner = nullptr;
    UINT id = findHelpCommand(&owner);
    // An MDI program offers Help while one of its windows is active.
    for (HWND child : driver::findAll(nullptr, nullptr, driver::findWindow("MDICLIENT"))) {
      if (id) break;
      if (driver::onUi<HWND>([&] { return GetParent(child); }) != driver::findWindow("MDICLIENT"))
        continue;
      driver::clickNonClient(child, HTCAPTION);
      id = findHelpCommand(&owner);
    }
    ASSERT_NE(id, 0u) << HELP_PROGRAM " offers no Help command";
    driver::onUi([&] { PostMessageA(owner, WM_COMMAND, id, 0); });
    driver::pump();
    EXPECT_TRUE(waitForLines(log, 1));
  });
  const auto lines = readLines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "1:" HELP_FILE ".chm");
}
