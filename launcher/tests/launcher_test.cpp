// The launcher run as a program under the test driver: its buttons and their
// grid places, the painted headings and lines, process start of the chapter
// programs (stand-in programs in a temporary suite folder record their start),
// its menu commands and its two start-up failures.
#include "driver.h"
#include "launcher_ids.h"
#include "standin.h"

#include <gtest/gtest.h>
#include <dirent.h>

#include <cstring>
#include <fstream>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using namespace standin;

struct Button {
  int id;
  const char* text;
  int column, row, slot;  // slot 0: the single button a quarter row down
};

// The buttons as the suite has always shown them, byte for byte.
const Button kButtons[] = {
    {20011, "Measurement && Noise", 0, 1, 1},
    {20012, "ECG Measurement Model", 0, 1, 2},
    {20021, "Convolution", 1, 1, 1},
    {20022, "Fourier Series", 1, 1, 2},
    {20031, "Linear Filters", 0, 2, 1},
    {20032, "Feedback Control", 0, 2, 2},
    {20041, "Sampling && Quantization", 1, 2, 1},
    {20042, "Audio Digitization", 1, 2, 2},
    {20043, "Digital Measurement", 1, 2, 3},
    {20051, "Short-Time Fourier-Trans", 0, 3, 1},
    {20052, "Wavelet Analysis", 0, 3, 2},
    {20061, "Cost Minimizing: Filter", 1, 3, 1},
    {20062, "Learning Neuron", 1, 3, 2},
    {20071, "Gait Animation 3D", 0, 4, 1},
    {20072, "3D Vector Cardiogram", 0, 4, 2},
    {20073, "Gait Visualization", 0, 4, 3},
    {20081, "System Identification", 1, 4, 0},
    {20091, "Action Potential", 2, 1, 2},
    {20101, "Nerve Firing", 3, 1, 2},
    {20111, "Nerve Stimulation", 2, 2, 2},
    {20121, "Muscle Force", 3, 2, 2},
    {20131, "Electromyography", 2, 3, 2},
    {20141, "Spinal Reflex", 3, 3, 2},
    {20151, "Blood Flow", 2, 4, 1},
    {20152, "Pressure Measure", 2, 4, 2},
    {20153, "Blood Circulation", 2, 4, 3},
    {20161, "Infectious Diseases", 3, 4, 1},
};

// Runs the launcher with the script; every message box is answered with OK.
driver::RunResult runLauncher(const std::function<void(HWND)>& script) {
  driver::init();
  driver::answerMessageBoxes(IDOK);
  driver::clearModalLog();
  return driver::runWinMain(&WinMain, [&] {
    driver::pump();  // the program is up once it first waits for a message
    HWND w = driver::findWindow("Talvaro4");
    ASSERT_NE(w, nullptr);
    script(w);
  });
}

void setClientSize(HWND w, int width, int height) {
  driver::onUi([&] {
    RECT wr, cr;
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
    MoveWindow(w, wr.left, wr.top, width + dx, height + dy, TRUE);
  });
  driver::pump();
  const RECT c = driver::clientRect(w);
  ASSERT_EQ(c.right - c.left, width);
  ASSERT_EQ(c.bottom - c.top, height);
}

RECT rectInParent(HWND child, HWND parent) {
  return driver::onUi<RECT>([&] {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(NULL, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
  });
}

void clickButton(HWND w, int id) {
  HWND b = driver::findControl(w, id);
  ASSERT_NE(b, nullptr) << id;
  const RECT r = driver::clientRect(b);
  driver::click(b, r.right / 2, r.bottom / 2);
}

void postCommand(HWND w, int id) {
  driver::onUi([&] { PostMessageA(w, WM_COMMAND, id, 0); });
  driver::pump();
}

// The window's client area as captured, and where it sits in the capture.
struct ClientShot {
  QImage image;
  int ox = 0, oy = 0;
  COLORREF at(int x, int y) const {
    const QRgb p = image.pixel(ox + x, oy + y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
};

ClientShot shoot(HWND w) {
  ClientShot s;
  s.image = driver::capture(w);
  const RECT c = driver::clientRect(w);
  if (s.image.width() != c.right || s.image.height() != c.bottom) {
    const RECT wr = driver::windowRect(w);
    const POINT o = driver::onUi<POINT>([&] {
      POINT p{0, 0};
      ClientToScreen(w, &p);
      return p;
    });
    s.ox = o.x - wr.left;
    s.oy = o.y - wr.top;
  }
  return s;
}

// How many pixels of the text, drawn at (x, y) of the client area with bold
// "Times New Roman" of the height in black on white, differ from a rendering
// of the same text in a memory device context; -1 if nothing could be drawn.
// Only the first maxWidth columns count: a long heading runs on under the
// next cell's heading, which is painted after it.
int textMismatch(HWND w, const ClientShot& shot, const char* text, int height, int x, int y,
                 int maxWidth = 1 << 20) {
  return driver::onUi<int>([&] {
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             FF_MODERN | VARIABLE_PITCH, "Times New Roman");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, size.cx, size.cy, WHITENESS);
    TextOutA(dc, 0, 0, text, int(std::strlen(text)));
    int bad = size.cx > 0 && size.cy > 0 ? 0 : -1;
    for (int j = 0; j < size.cy && bad >= 0; j++)
      for (int i = 0; i < size.cx && i < maxWidth; i++)
        if ((GetPixel(dc, i, j) & 0xFFFFFF) != shot.at(x + i, y + j)) bad++;
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return bad;
  });
}

bool hasZombieChildren() {
  const std::string me = std::to_string(getpid());
  DIR* proc = opendir("/proc");
  bool found = false;
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    char ppid[32] = {};
    if (std::sscanf(line.c_str() + close + 1, " %c %31s", &state, ppid) == 2 && state == 'Z' &&
        me == ppid)
      found = true;
  }
  if (proc) closedir(proc);
  return found;
}

const char kStandIn[] = "Talvaro4_01a_NoiseRec";  // the program of the first button

// A stand-in that appends "<pid> <process group> <argument count>" to log.
void writeRecordingStandIn(const fs::path& dir, const fs::path& log) {
  writeScript(dir / kStandIn, "group=$(cut -d' ' -f5 /proc/$$/stat)\necho \"$$ $group $#\" >> '" +
                                  log.string() + "'");
}

}  // namespace

TEST(LauncherWindow, ButtonsCarryTheirTextsAndSitAtTheirGridPlaces) {
  const SIZE sizes[] = {{800, 500}, {800, 600}, {1000, 700}, {1283, 917}};
  runLauncher([&](HWND w) {
    EXPECT_EQ(driver::findAll("button", nullptr, w).size(), std::size(kButtons));
    for (const SIZE& s : sizes) {
      setClientSize(w, s.cx, s.cy);
      const int W = s.cx, H = s.cy, cw = W / 4, rh = H / 5, bw = (cw * 3) / 4, bh = rh / 5;
      for (const Button& b : kButtons) {
        SCOPED_TRACE(std::string(b.text) + " at " + std::to_string(W) + "x" + std::to_string(H));
        HWND h = driver::findControl(w, b.id);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(driver::textOf(h), b.text);
        const int x = b.column < 2 ? cw / 16 + 4 + b.column * cw : 4 + b.column * cw;
        const int y = b.slot > 0 ? b.row * rh + b.slot * bh : 4 * rh + rh / 4;
        const RECT r = rectInParent(h, w);
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.top, y);
        EXPECT_EQ(r.right - r.left, bw);
        EXPECT_EQ(r.bottom - r.top, bh);
      }
    }
  });
}

// After the window shrinks or grows, every button shows itself whole at its
// new size, as a fresh repaint of it would.
TEST(LauncherWindow, ResizedButtonsAreRedrawnWhole) {
  runLauncher([&](HWND w) {
    for (const SIZE& s : {SIZE{1000, 700}, SIZE{1300, 900}}) {
      setClientSize(w, s.cx, s.cy);
      for (const Button& b : kButtons) {
        HWND h = driver::findControl(w, b.id);
        const QImage shown = driver::capture(h);
        driver::onUi([&] { InvalidateRect(h, NULL, TRUE); });
        driver::pump();
        EXPECT_TRUE(shown == driver::capture(h)) << b.text << " at " << s.cx << "x" << s.cy;
      }
    }
    driver::saveOnFailure(w, "launcher_resized");
  });
}

// The headings are drawn with their full text, "&&" as two ampersands, in the
// 12-pixel font below 600 pixels and the 14-pixel font from 600; the part
// titles in the 24-pixel font.
TEST(LauncherWindow, HeadingsAndPartTitlesArePaintedWithTheirFonts) {
  struct Case { int W, H, headingFont; };
  const Case cases[] = {{800, 500, 12}, {800, 600, 14}};
  runLauncher([&](HWND w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
      setClientSize(w, c.W, c.H);
      const ClientShot shot = shoot(w);
      const int W = c.W, H = c.H;
      const int cell = W / 4;
      EXPECT_EQ(textMismatch(w, shot, "Chapter 1: Measurement && Analysis", c.headingFont, 2, H / 5 + 2, cell), 0);
      EXPECT_EQ(textMismatch(w, shot, "Chapter 3: Filters && Sytem Control", c.headingFont, 2, 2 * H / 5 + 2, cell), 0);
      EXPECT_EQ(textMismatch(w, shot, "Chapter 16: Infectious Diseases", c.headingFont, 3 * W / 4 + 2, 4 * H / 5 + 2), 0);
      EXPECT_EQ(textMismatch(w, shot, "PART I:", 24, W / 64, 4), 0);
      EXPECT_EQ(textMismatch(w, shot, "Signals and Systems", 24, W / 32 + 4, H / 8), 0);
      EXPECT_EQ(textMismatch(w, shot, "PART II:", 24, W / 2 + 4, 4), 0);
      EXPECT_EQ(textMismatch(w, shot, "Models in Physiology", 24, W / 2 + 4, H / 8), 0);
      // A single ampersand would not match.
      EXPECT_GT(textMismatch(w, shot, "Chapter 1: Measurement & Analysis", c.headingFont, 2, H / 5 + 2, cell), 0);
    }
    driver::saveOnFailure(w, "launcher_headings");
  });
}

TEST(LauncherWindow, GridLinesAndPartSeparator) {
  runLauncher([&](HWND w) {
    const int W = 800, H = 500;
    setClientSize(w, W, H);
    const ClientShot shot = shoot(w);
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    const int freeY = 2 * (H / 5) + 9 * (H / 5) / 10;  // below the buttons of row 2
    for (int i = 1; i <= 3; i += 2) {  // the thin column lines
      const int x = (i * W) / 4 - W / 32;
      EXPECT_EQ(shot.at(x, freeY), black) << i;
      EXPECT_EQ(shot.at(x + 2, freeY), white) << i;
    }
    const int sx = 2 * W / 4 - W / 32;  // the separator, four pixels wide
    EXPECT_EQ(shot.at(sx - 1, freeY), black);
    EXPECT_EQ(shot.at(sx + 1, freeY), black);
    EXPECT_EQ(shot.at(sx - 4, freeY), white);
    EXPECT_EQ(shot.at(sx + 4, freeY), white);
    for (int i = 1; i <= 4; i++) {  // the row lines, clear of text and buttons
      EXPECT_EQ(shot.at(W / 4 - W / 16, (i * H) / 5), black) << i;
      EXPECT_EQ(shot.at(W / 4 - W / 16, (i * H) / 5 + 1), white) << i;
    }
    driver::saveOnFailure(w, "launcher_grid");
  });
}

// Each click starts one more instance from the current directory, in a
// process group of its own and with no arguments.
TEST(LauncherPrograms, EachClickStartsTheProgramFromTheCurrentDirectory) {
  TempDir suite;
  const fs::path log = suite.path / "starts.log";
  writeRecordingStandIn(suite.path, log);
  ScopedCwd cwd(suite.path);
  runLauncher([&](HWND w) {
    clickButton(w, 20011);
    clickButton(w, 20011);
  });
  ASSERT_TRUE(waitForLines(log, 2));
  const auto lines = readLines(log);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    int pid = 0, group = 0, args = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d", &pid, &group, &args), 3) << line;
    EXPECT_EQ(group, pid) << "a new process group";
    EXPECT_NE(group, int(getpgrp()));
    EXPECT_EQ(args, 0);
  }
  EXPECT_NE(lines[0], lines[1]);
}

// Started from another folder than the one holding the programs, a click
// starts nothing and shows nothing, and the launcher goes on.
TEST(LauncherPrograms, FromAnotherDirectoryNothingStartsAndNothingIsShown) {
  TempDir suite, elsewhere;
  const fs::path log = suite.path / "starts.log";
  writeRecordingStandIn(suite.path, log);
  ScopedCwd cwd(elsewhere.path);
  const auto result = runLauncher([&](HWND w) {
    for (const Button& b : kButtons) clickButton(w, b.id);
    driver::runFor(1000);
    EXPECT_TRUE(driver::modalLog().empty());
    EXPECT_FALSE(driver::modalOpen());
    EXPECT_EQ(driver::findWindow("Talvaro4"), w);
  });
  EXPECT_TRUE(result.endedByDriver);
  EXPECT_FALSE(fs::exists(log));
}

TEST(LauncherPrograms, HundredClicksLeaveNoZombies) {
  TempDir suite;
  const fs::path log = suite.path / "starts.log";
  writeScript(suite.path / kStandIn, "echo x >> '" + log.string() + "'");
  ScopedCwd cwd(suite.path);
  runLauncher([&](HWND w) {
    for (int i = 0; i < 100; i++) clickButton(w, 20011);
    ASSERT_TRUE(waitForLines(log, 100));
    EXPECT_TRUE(waitFor([] { return !hasZombieChildren(); })) << "finished programs were not reaped";
  });
  EXPECT_EQ(readLines(log).size(), 100u);
}

// File > Exit and the close box end the launcher with code 0; a program it
// started keeps running and finishes its work afterwards. (The launcher's
// class stays registered, so each test runs it once.)
void endLauncherWhileAProgramRuns(const std::function<void(HWND)>& end) {
  TempDir suite;
  const fs::path log = suite.path / "run.log";
  writeScript(suite.path / kStandIn,
              "echo started >> '" + log.string() + "'\nsleep 1\necho finished >> '" + log.string() + "'");
  ScopedCwd cwd(suite.path);
  const auto result = runLauncher([&](HWND w) {
    clickButton(w, 20011);
    ASSERT_TRUE(waitForLines(log, 1));
    end(w);
  });
  EXPECT_FALSE(result.endedByDriver);
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_TRUE(waitForLines(log, 2));
  EXPECT_EQ(readLines(log).back(), "finished");
}

TEST(LauncherPrograms, FileExitEndsTheLauncherWhileProgramsRunOn) {
  endLauncherWhileAProgramRuns([](HWND w) { postCommand(w, IDM_EXIT); });
}

TEST(LauncherPrograms, CloseBoxEndsTheLauncherWhileProgramsRunOn) {
  endLauncherWhileAProgramRuns([](HWND w) { driver::clickNonClient(w, HTCLOSE); });
}

TEST(LauncherMenu, ResourcesGiveTheClassItsMenuAndIcons) {
  runLauncher([&](HWND w) {
    driver::onUi([&] {
      EXPECT_NE(GetClassLongPtrA(w, GCLP_HICON), 0u);
      EXPECT_NE(GetClassLongPtrA(w, GCLP_HICONSM), 0u);
      HMENU bar = GetMenu(w);
      ASSERT_NE(bar, nullptr);
      ASSERT_EQ(GetMenuItemCount(bar), 2);
      char text[64];
      struct Item { int popup, pos; UINT id; const char* text; };
      const Item items[] = {{0, 0, IDM_EXIT, "E&xit"}, {1, 0, IDM_HELP, "Help"}, {1, 1, IDM_ABOUT, "&About ..."}};
      GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
      EXPECT_STREQ(text, "&File");
      GetMenuStringA(bar, 1, text, sizeof text, MF_BYPOSITION);
      EXPECT_STREQ(text, "&Help");
      EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 0)), 1);
      EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 1)), 2);
      for (const Item& i : items) {
        HMENU popup = GetSubMenu(bar, i.popup);
        EXPECT_EQ(GetMenuItemID(popup, i.pos), i.id);
        GetMenuStringA(popup, i.pos, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, i.text);
      }
    });
  });
}

TEST(LauncherMenu, AboutShowsTheProgramLineCaptionedTalvaro4) {
  runLauncher([&](HWND w) {
    postCommand(w, IDM_ABOUT);
    const auto log = driver::modalLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, layer::ModalEvent::MessageBox);
    EXPECT_EQ(log[0].caption, "Talvaro4");
    EXPECT_NE(log[0].text.find("Program Suite Main Window"), std::string::npos) << log[0].text;
    EXPECT_EQ(log[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
  });
}

// Help starts the viewer (a stand-in first on the search path) with the help
// file's name; without the file nothing starts and nothing is shown.
TEST(LauncherMenu, HelpStartsTheViewerWithTheHelpFile) {
  TempDir suite, bin;
  const fs::path log = suite.path / "viewer.log";
  writeScript(bin.path / "xchm", "echo \"$#:$1\" >> '" + log.string() + "'");
  // Under the test driver the layer starts a viewer only when one is named;
  // a bare name is looked up on the search path.
  ScopedEnv viewer("WINLAYER_HELP_VIEWER", "xchm");
  ScopedEnv path("PATH", pathWithFirst(bin.path).c_str());
  ScopedCwd cwd(suite.path);
  runLauncher([&](HWND w) {
    postCommand(w, IDM_HELP);  // no help file yet
    std::ofstream(suite.path / "Talvaro4_HELP.chm") << "help";
    postCommand(w, IDM_HELP);
    ASSERT_TRUE(waitForLines(log, 1));
    EXPECT_TRUE(driver::modalLog().empty());
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(readLines(log), std::vector<std::string>{"1:Talvaro4_HELP.chm"});
}

TEST(LauncherMenu, HelpWithoutAViewerShowsNothing) {
  TempDir suite, emptyBin;
  std::ofstream(suite.path / "Talvaro4_HELP.chm") << "help";
  ScopedEnv viewer("WINLAYER_HELP_VIEWER", "xchm");
  ScopedEnv path("PATH", emptyBin.path.c_str());  // no viewer anywhere
  ScopedCwd cwd(suite.path);
  const auto result = runLauncher([&](HWND w) {
    postCommand(w, IDM_HELP);
    EXPECT_TRUE(driver::modalLog().empty());
    EXPECT_EQ(driver::findWindow("Talvaro4"), w);
  });
  EXPECT_TRUE(result.endedByDriver);
}

TEST(LauncherStart, UnreadableCurrentDirectoryEndsWithCodeOneAndNoWindow) {
  const fs::path home = fs::current_path();
  int exitCode = -1;
  {
    TempDir gone;
    ScopedCwd cwd(gone.path);
    fs::remove(gone.path);  // the current directory no longer exists
    driver::init();
    driver::clearModalLog();
    exitCode = driver::runWinMain(&WinMain, [] {}).exitCode;
  }
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(driver::modalLog().empty());
  EXPECT_EQ(driver::findWindow("Talvaro4"), nullptr);
  EXPECT_EQ(fs::current_path(), home);
}

// The program's class named, or "*": every class the program registers (the
// layer's own classes still register, so the box can show).
class LauncherRegistration : public ::testing::TestWithParam<const char*> {};

TEST_P(LauncherRegistration, FailedClassRegistrationShowsTheErrorBoxAndEndsWithCodeZero) {
  ScopedEnv fail("WINLAYER_FAIL_REGISTERCLASS", GetParam());
  driver::init();
  driver::answerMessageBoxes(IDOK);
  driver::clearModalLog();
  const auto result = driver::runWinMain(&WinMain, [] {});
  EXPECT_EQ(result.exitCode, 0);
  const auto log = driver::modalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "This program requires Windows 10/Windows8 or later!");
  EXPECT_EQ(log[0].caption, "Talvaro4");
  EXPECT_EQ(log[0].flags & MB_ICONMASK, UINT(MB_ICONERROR));
}

INSTANTIATE_TEST_SUITE_P(LauncherStart, LauncherRegistration, ::testing::Values("Talvaro4", "*"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "ClassNamed" : "Star");
                         });
