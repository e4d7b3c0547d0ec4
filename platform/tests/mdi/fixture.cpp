// The MDI tests' fixture frame (see fixture.h).
#include "mdi/fixture.h"

#include "core/wnd.h"
#include "mdi/fixture_ids.h"

#include <map>

namespace fx {

// Runs a small MDI frame and records in the structure behind g what its windows receive. start()
// replaces that structure and creates the frame, whose WM_CREATE builds the client and the
// children, so the procedures read g while creation is still under way. runUntil() and drain()
// then dispatch the messages, and a Script runs its steps from a timer in whichever loop is
// pumping, modal ones included. start() has to come first, because the procedures and Script use g
// unchecked and start() registers their window classes.
Frame* g = nullptr;

namespace {

const char* const kTitles[] = {"1.Controls", "2.Signal", "3.Noise", "4.Four", "5.Five", "6.Six", "7.Seven"};

// EnumChildWindows also visits controls inside the children, and GetParent of a control is an MDI
// child; a WM_MDIDESTROY for it would land in childProc and be counted there. Returning TRUE in
// each case keeps the enumeration going.
BOOL CALLBACK dismissProc(HWND h, LPARAM) {
  // Noted before any message goes out, so a handle that died earlier in the pass shows up as
  // false.
  g->dismissSawLive.push_back(IsWindow(h) != 0);
  if (GetWindow(h, GW_OWNER)) return TRUE;
  SendMessageA(GetParent(h), WM_MDIRESTORE, WPARAM(h), 0);
  // A child that answers 0 refuses to close and stays; frameProc then finds it under the client
  // and keeps the frame.
  if (!SendMessageA(h, WM_QUERYENDSESSION, 0, 0)) return TRUE;
  SendMessageA(GetParent(h), WM_MDIDESTROY, WPARAM(h), 0);
  return TRUE;
}

LRESULT CALLBACK childProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  int me = indexOf(h);
  switch (msg) {
    case WM_CREATE:
      // The title picks the child that gets the check box, since its handle is not in g->children
      // yet and indexOf() still gives 0.
      if (auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
          cs && cs->lpCreateParams && std::string(static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->szTitle) == kTitles[0])
        CreateWindowExA(0, "BUTTON", "Pause", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10, 80, 20, h,
                        reinterpret_cast<HMENU>(2030), g->inst, nullptr);
      return 0;
    case WM_MDIACTIVATE: {
      // Both children get the same pair, the loser in wp and the gainer in lp. Going from 3 to 1
      // logs "deact 3 w=3 l=1", then "act 1 w=3 l=1".
      bool gaining = HWND(lp) == h;
      g->log.push_back(std::string(gaining ? "act " : "deact ") + std::to_string(me) + " w=" +
                       std::to_string(indexOf(HWND(wp))) + " l=" + std::to_string(indexOf(HWND(lp))));
      // The loser puts the initial menu back and the gainer replaces it at once. When the last
      // child goes nobody gains, so the initial menu stays.
      if (gaining) SendMessageA(g->client, WM_MDISETMENU, WPARAM(g->menuGraphs), LPARAM(g->graphsList));
      else SendMessageA(g->client, WM_MDISETMENU, WPARAM(g->menuInit), LPARAM(g->initList));
      DrawMenuBar(g->frame);
      return 0;
    }
    case WM_MDIDESTROY:
      ++g->mdiDestroyToChildren;
      break;
    case WM_SIZE:
    case WM_MOVE:
      if (me == 1) return 0;  // child 1 swallows them, as most panels do
      break;
  }
  return DefMDIChildProcA(h, msg, wp, lp);
}

LRESULT CALLBACK frameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      // Stored here because CreateWindowExA has not returned yet, while the children created below
      // already use g->frame and g->client when they are activated.
      g->frame = h;
      // Children are numbered from 50000 in the window list, so the third has command id 50002.
      CLIENTCREATESTRUCT ccs{g->initList, 50000};
      g->client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, h,
                                  reinterpret_cast<HMENU>(1), g->inst, &ccs);
      RECT r;
      GetClientRect(h, &r);
      for (int i = 0; i < g->childCount; ++i) {
        std::string cls = "Window " + std::to_string(i + 1);
        // Cascades the children by a tenth of the client area at half its size: in a width of 1000
        // the third starts at 200 and is 500 wide. kTitles limits the count to seven.
        MDICREATESTRUCTA mcs{cls.c_str(), kTitles[i], g->inst, i * r.right / 10, i * r.bottom / 10, r.right / 2, r.bottom / 2, 0, 0};
        HWND c = reinterpret_cast<HWND>(SendMessageA(g->client, WM_MDICREATE, 0, LPARAM(&mcs)));
        g->children.push_back(c);
      }
      SetTimer(h, 1, 10, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (!g->paused) ++g->tickCount;
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case CMD_ABOUT:
          MessageBoxA(h, "Fixture frame\nabout text", "MDIDemo", MB_ICONINFORMATION);
          return 0;
        case CMD_EXIT:
          if (g->destroyFrameByMdiDestroy) SendMessageA(g->client, WM_MDIDESTROY, WPARAM(h), 0);
          else DestroyWindow(h);
          return 0;
        case CMD_TILE:
          SendMessageA(g->client, WM_MDITILE, MDITILE_VERTICAL, 0);
          return 0;
        case CMD_CLOSEALL:
          EnumChildWindows(g->client, dismissProc, 0);
          g->menuAfterCloseAll = GetMenu(h);
          return 0;
      }
      break;
    // The close-all pass is sent, not posted, so it has finished when the client is checked. A
    // child still there makes the answer 0, which keeps the frame open or refuses the end of the
    // session; otherwise the default procedure carries on.
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      SendMessageA(h, WM_COMMAND, CMD_CLOSEALL, 0);
      KillTimer(h, 1);
      if (GetWindow(g->client, GW_CHILD)) return 0;
      break;
    case WM_DESTROY:
      KillTimer(h, 1);
      PostQuitMessage(0);
      return 0;
  }
  // Unhandled commands must get here too, as DefFrameProcA turns window-list ids into activations
  // and fits the client to the frame.
  return DefFrameProcA(h, g->client, msg, wp, lp);
}

LRESULT CALLBACK scriptProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
std::map<HWND, Script*> scripts;
// For each script, its steps and the index of the next one to run.
std::map<Script*, std::pair<std::vector<std::function<bool()>>, size_t>> steps;

LRESULT CALLBACK scriptProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    auto it = scripts.find(h);
    if (it != scripts.end()) {
      auto& [list, next] = steps[it->second];
      // One step at most runs per tick. A step that returns false is tried again on the next tick,
      // so it can wait for a condition without blocking.
      if (next < list.size() && list[next]()) ++next;
      if (next >= list.size()) KillTimer(h, 1);
    }
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void start(int children) {
  layer::core::ensureStarted();
  static bool registered = false;
  delete g;
  g = new Frame;
  g->childCount = children;
  // Window classes last for the whole process, so later calls skip the registration.
  if (!registered) {
    registered = true;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = frameProc;
    wc.hInstance = g->inst;
    wc.hIcon = LoadIconA(g->inst, MAKEINTRESOURCEA(IDI_FRAME));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MdiFrame";
    RegisterClassA(&wc);
    for (int i = 0; i < 7; ++i) {
      static std::string names[7];
      names[i] = "Window " + std::to_string(i + 1);
      WNDCLASSA cc{};
      cc.style = CS_NOCLOSE | CS_HREDRAW | CS_VREDRAW;
      cc.lpfnWndProc = childProc;
      cc.cbWndExtra = 4;
      cc.hInstance = g->inst;
      cc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
      cc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      cc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      cc.lpszClassName = names[i].c_str();
      RegisterClassA(&cc);
    }
    WNDCLASSA sc{};
    sc.lpfnWndProc = scriptProc;
    sc.hInstance = g->inst;
    sc.lpszClassName = "FixtureScript";
    RegisterClassA(&sc);
  }
  // Loaded before the frame is created, because its WM_CREATE hands initList to the client.
  g->menuInit = LoadMenuA(g->inst, "MdiMenuInit");
  g->menuGraphs = LoadMenuA(g->inst, "MdiMenuGraphs");
  g->initList = GetSubMenu(g->menuInit, 0);
  g->graphsList = GetSubMenu(g->menuGraphs, 1);
  CreateWindowExA(0, "MdiFrame", "Fixture", WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, 0, 0, GetSystemMetrics(SM_CXFULLSCREEN),
                  GetSystemMetrics(SM_CYFULLSCREEN), nullptr, g->menuInit, g->inst, nullptr);
  ShowWindow(g->frame, SW_SHOWNORMAL);
  UpdateWindow(g->frame);
  drain();
}

bool runUntil(const std::function<bool()>& cond, int maxMessages) {
  for (int n = 0; n < maxMessages; ++n) {
    // Tested before GetMessageA, which blocks on an empty queue; the frame's timer keeps messages
    // coming so that the condition is looked at again.
    if (cond()) return true;
    MSG msg;
    BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    if (r == 0 || r == -1) {
      g->exitCode = int(msg.wParam);
      return cond();
    }
    if (g->client && IsWindow(g->client) && TranslateMDISysAccel(g->client, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // A full press of the space bar brings three such messages, so paused flips three times and
    // ends up changed.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_KEYUP) && msg.wParam == ' ')
      g->paused = !g->paused;
  }
  return cond();
}

void drain() {
  MSG msg;
  // The cap ends the loop even if timers keep producing messages.
  for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (msg.message == WM_QUIT) {
      g->exitCode = int(msg.wParam);
      return;
    }
    if (g->client && IsWindow(g->client) && TranslateMDISysAccel(g->client, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if ((msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_KEYUP) && msg.wParam == ' ')
      g->paused = !g->paused;
  }
}

int indexOf(HWND h) {
  if (!g || !h) return 0;
  for (size_t i = 0; i < g->children.size(); ++i)
    if (g->children[i] == h) return int(i) + 1;
  return 0;
}

Script::Script(std::vector<std::function<bool()>> list) {
  window = CreateWindowExA(0, "FixtureScript", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, g->inst, nullptr);
  // Both maps are filled before the timer starts, so the first tick finds its steps.
  scripts[window] = this;
  steps[this] = {std::move(list), 0};
  SetTimer(window, 1, 1, nullptr);
}

Script::~Script() {
  // Removed before the window goes, so a late tick finds no script; steps not yet run are dropped.
  scripts.erase(window);
  steps.erase(this);
  DestroyWindow(window);
}

bool Script::finished() const {
  auto it = steps.find(const_cast<Script*>(this));
  return it == steps.end() || it->second.second >= it->second.first.size();
}

std::vector<std::string> itemTexts(HMENU m) {
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    UINT st = GetMenuState(m, UINT(i), MF_BYPOSITION);
    if (st & MF_SEPARATOR) { out.push_back("-"); continue; }
    char buf[128] = {};
    GetMenuStringA(m, UINT(i), buf, sizeof buf, MF_BYPOSITION);
    out.push_back(std::string((st & MF_CHECKED) ? "[x]" : "") + buf);
  }
  return out;
}

std::string windowText(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

}  // namespace fx

// Leaks inside the third-party libraries (font configuration, Qt) are not
// ours; the test's own environment may not carry the suppression file.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\nleak:libfreetype\n"
         "leak:libglib-2.0\nleak:libdbus-1\n";
}
