/*
 * Records each message that reaches the fixture windows in one shared log and lets a test step in
 * before the default handling. Both window procedures log first, then ask the onMessage hook, and
 * fall back to their own handling only if the hook leaves its flag false. Classes must be
 * registered before windows are made; the log and hook outlive a test unless it clears them. A
 * separate helper starts this test program again through a shell and collects its output.
 */
#include "fixture.h"

#include <cstdio>
#include <unistd.h>

namespace fx {

LRESULT (*onMessage)(HWND, UINT, WPARAM, LPARAM, bool*) = nullptr;

std::vector<Entry>& log() {
  static std::vector<Entry> v;
  return v;
}
void clearLog() { log().clear(); }

// A null h matches the messages of all windows. The result keeps log order, not the order of
// `only`, and a value listed twice there is reported twice.
std::vector<UINT> messagesOf(HWND h, const std::vector<UINT>& only) {
  std::vector<UINT> out;
  for (auto& e : log()) {
    if (h && e.hwnd != h) continue;
    for (UINT m : only)
      if (m == e.msg) out.push_back(m);
  }
  return out;
}

int count(HWND h, UINT msg) {
  int n = 0;
  for (auto& e : log())
    if ((!h || e.hwnd == h) && e.msg == msg) ++n;
  return n;
}

namespace {

LRESULT CALLBACK windowProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  log().push_back(Entry{h, m, wp, lp});
  if (onMessage) {
    bool handled = false;
    LRESULT r = onMessage(h, m, wp, lp, &handled);
    if (handled) return r;
  }
  // BeginPaint validates the update region; without it WM_PAINT would keep coming.
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

LRESULT CALLBACK frameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  log().push_back(Entry{h, m, wp, lp});
  if (onMessage) {
    bool handled = false;
    LRESULT r = onMessage(h, m, wp, lp, &handled);
    if (handled) return r;
  }
  switch (m) {
    case WM_CREATE:
      makeChild(h, 100, 10, 10, 50, 50);
      return 0;
    case WM_MOVE: {
      RECT rc;
      GetClientRect(h, &rc);
      // A client rectangle starts at 0,0, so right and bottom are its width and height.
      MoveWindow(GetDlgItem(h, 100), 0, 0, rc.right, rc.bottom, TRUE);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace

void registerClasses() {
  driver::init();
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = windowProc;
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = "FxWindow";
  wc.cbWndExtra = 4;
  RegisterClassA(&wc);
  // The same wc is reused, so fields not set again, such as cbWndExtra, carry over to the later
  // classes.
  wc.style = 0;
  wc.lpszClassName = "FxPlain";
  RegisterClassA(&wc);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = "FxDbl";
  RegisterClassA(&wc);
  wc.style = 0;
  wc.lpfnWndProc = frameProc;
  wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "FxFrame";
  RegisterClassA(&wc);
}

HWND makeFrame(const char* title, int w, int h, DWORD extraStyle) {
  return CreateWindowA("FxFrame", title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | extraStyle, 0, 0, w, h,
                       nullptr, nullptr, nullptr, nullptr);
}

HWND makeChild(HWND parent, int id, int x, int y, int w, int h, const char* cls, DWORD extraStyle) {
  return CreateWindowA(cls, "", WS_CHILD | WS_VISIBLE | extraStyle, x, y, w, h, parent,
                       (HMENU)(INT_PTR)id, nullptr, nullptr);
}

std::string runSelf(const std::string& env, const std::string& filter, bool onX, int* status, bool* noX) {
  *status = -1;
  *noX = false;
  char self[4096];
  // readlink adds no terminator, so one byte is kept back for it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  // The settings stay unquoted so that the shell splits them into separate variables; env stands
  // before xvfb-run, which passes them on to the test program.
  const std::string cmd = "env " + env + " ASAN_OPTIONS=detect_leaks=0 " +
                          (onX ? "xvfb-run -a -s '-screen 0 1280x1024x24' " : "") + "'" + self +
                          "' --gtest_filter=" + filter + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  // A line over 511 characters arrives in pieces, joined again in out.
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  *status = pclose(p);
  // The child never ran its tests: Xvfb did not start.
  *noX = onX && out.find("[==========]") == std::string::npos &&
         (out.find("xvfb-run") != std::string::npos || out.find("could not connect to display") != std::string::npos ||
          out.find("Xvfb failed") != std::string::npos);
  return out;
}

}  // namespace fx
