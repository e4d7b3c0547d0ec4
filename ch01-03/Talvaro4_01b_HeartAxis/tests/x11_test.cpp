// The program on a real X display with a window manager: when the desktop
// resizes the frame from outside, the frame gets one WM_SIZE with its new
// client size and the program lays its children out for it. The test runs
// itself again under Xvfb with a small window manager; the child process
// asks the X server for the new geometry as another client would.
#include <windows.h>

#include "layer.h"
#include "core/wnd.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
// The tests below are compiled only where the XCB header is found; elsewhere the file adds none.
#define HEART_HAVE_XCB 1
#endif

#include "program_testing.h"
#include "shell.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

#ifdef HEART_HAVE_XCB
namespace {

// A window manager that follows the EWMH convention sets this property on the root window, so a
// non-empty value means that one is up.
bool WindowManagerRunning(xcb_connection_t* c, xcb_window_t root)
{
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The length leaves out the terminating zero. The 0 before it asks the server to create the
    // atom if it is new, so the lookup works even before the window manager has started.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    // A property that is not set still gives a reply, with length 0, so both the pointer and the
    // length are tested.
    xcb_get_property_reply_t* prop = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool running = prop && xcb_get_property_value_length(prop) > 0;
    // XCB replies are allocated for the caller, who must free them; free accepts the null pointer
    // of a failed request.
    free(prop);
    free(atom);
    return running;
}

}  // namespace

// Runs only inside the Xvfb child process started below.
TEST(HeartX11Child, ResizeFromTheDesktop)
{
    if (!std::getenv("HEART_X11_CHILD"))
        GTEST_SKIP() << "runs inside the desktop resize test";
    progtest::FreshDirectory();
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // The window manager is started in the background just before this process, so it may come up
    // later: 200 tries of 50 ms wait about 10 seconds.
    bool managed = false;
    for (int i = 0; i < 200 && !(managed = WindowManagerRunning(x, root)); ++i)
        usleep(50000);
    ASSERT_TRUE(managed) << "no window manager came up";

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    // Phase 0 waits for the frame to settle, phase 1 counts messages after the resize request, and
    // phase 2 means the frame is being destroyed.
    int phase = 0, sizes = 0, changes = 0, paints = 0;
    LPARAM sizeParam = 0;
    bool moveAfterSize = false;
    const uint32_t wanted[4] = {40, 30, 1000, 700};
    // Only the frame's messages in phase 1 count, so the sizes and moves of start-up do not
    // disturb the totals.
    layer::setTraceHook([&](const layer::TraceEntry& e) {
        if (phase != 1 || e.hwnd != FrameWindow)
            return;
        if (e.msg == WM_WINDOWPOSCHANGED)
            ++changes;
        if (e.msg == WM_SIZE) {
            ++sizes;
            sizeParam = e.lParam;
        }
        if (e.msg == WM_MOVE && sizes > 0)
            moveAfterSize = true;
        if (e.msg == WM_PAINT && sizes > 0)
            ++paints;   // CS_HREDRAW | CS_VREDRAW: the whole client again
    });
    std::string outcome = "timed out";
    // This is a small state machine: each call moves on by one phase at most and then gives
    // control back, so the messages caused by the request can be handled in between.
    layer::setIdleHook([&] {
        layer::Wnd* w = FrameWindow ? layer::wnd(FrameWindow) : nullptr;
        if (!w || phase == 2)
            return false;
        // Destroying the frame lets the program end, and outcome keeps its text "timed out", which
        // the outer test does not accept.
        if (Clock::now() > deadline) {
            phase = 2;
            DestroyWindow(FrameWindow);
            return false;
        }
        if (phase == 0) {
            // Shown, and the window manager's own placement followed.
            if (!w->widget || !w->widget->windowHandle() || !w->widget->windowHandle()->isExposed())
                return false;
            // Qt's geometry and the layer's rectangle must agree before the request goes out; a
            // late placement by the window manager would otherwise be counted as a second change.
            const QRect g = w->widget->geometry();
            if (g.x() != w->rect.left || g.y() != w->rect.top || g.width() != w->width())
                return false;
            phase = 1;
            // The request goes over the test's own connection, so the program sees it as a change
            // from outside. XCB reads the values in the order of the mask bits: x, y, width,
            // height.
            xcb_configure_window(x, xcb_window_t(w->widget->winId()),
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 wanted);
            // XCB buffers requests; without the flush the resize might never reach the server.
            xcb_flush(x);
            return false;
        }
        if (w->width() != int(wanted[2]) || w->height() != int(wanted[3]))
            return false;
        phase = 2;
        RECT frame, client;
        GetClientRect(FrameWindow, &frame);
        GetClientRect(MdiClient, &client);
        const int cw = client.right, ch = client.bottom;
        // These are edges, not sizes, built from truncated parts as the layout does: ch = 661
        // gives 110 + 550 = 660 for the lower edge.
        const RECT expect[4] = {{0, 0, 5 * cw / 8, ch / 6},
                                {0, ch / 6, 5 * cw / 8, ch / 6 + 5 * ch / 6},
                                {5 * cw / 8, 0, 5 * cw / 8 + 3 * cw / 8, ch / 6},
                                {5 * cw / 8, ch / 6, 5 * cw / 8 + 3 * cw / 8, ch / 6 + 5 * ch / 6}};
        bool laidOut = cw == frame.right && ch == frame.bottom;
        for (int i = 0; i < 4; ++i) {
            RECT r;
            GetWindowRect(ChildWindows[i], &r);
            MapWindowPoints(nullptr, MdiClient, reinterpret_cast<POINT*>(&r), 2);
            laidOut = laidOut && EqualRect(&r, &expect[i]);
        }
        // WM_SIZE packs the client width into the low word and the height into the high word.
        const bool sizeIsClient = LOWORD(sizeParam) == frame.right && HIWORD(sizeParam) == frame.bottom;
        char line[200];
        // The outer test searches for this text word for word, so both must change together.
        std::snprintf(line, sizeof line, "changes %d sizes %d size-is-client %d move-after-size %d laid-out %d painted %d (%dx%d)",
                      changes, sizes, sizeIsClient ? 1 : 0, moveAfterSize ? 1 : 0, laidOut ? 1 : 0, paints > 0 ? 1 : 0,
                      int(frame.right),
                      int(frame.bottom));
        outcome = line;
        DestroyWindow(FrameWindow);
        return false;
    });
    static char name[] = "heartx11";
    char* argv[] = {name, nullptr};
    const int code = layer::runProcess(1, argv, &WinMain);
    // The hooks hold references to local variables of this test and must be removed before it
    // returns.
    layer::setIdleHook(nullptr);
    layer::setTraceHook(nullptr);
    xcb_disconnect(x);
    std::printf("Heart X11: exit %d %s\n", code, outcome.c_str());
    EXPECT_EQ(code, 0);
}

TEST(HeartX11, FrameFollowsAResizeByTheDesktop)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run not installed";
    if (std::system("command -v evilwm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "evilwm not installed";
    char self[4096];
    // readlink does not terminate the string, so one byte is kept back for the zero written below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    // The first argument after the sh -c script becomes $0, which hands this program's path to the
    // shell. The window manager runs in the background while exec replaces the shell with the
    // child test.
    const std::string cmd =
        std::string("env HEART_X11_CHILD=1 QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "
                    "xvfb-run -a -s '-screen 0 1280x1024x24' sh -c "
                    "'evilwm --bw 0 --fn fixed >/dev/null 2>&1 & exec \"$0\" --gtest_filter=HeartX11Child.*' '") +
        self + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    const int st = pclose(p);
    // Skipping needs both a missing result line and a message about the display, so a child that
    // got as far as printing its result cannot be skipped.
    if (out.find("Heart X11:") == std::string::npos &&
        (out.find("xvfb-run") != std::string::npos || out.find("could not connect to display") != std::string::npos ||
         out.find("Xvfb failed") != std::string::npos))
        GTEST_SKIP() << "Xvfb could not start:\n" << out;
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
    // One change of the rectangle: one WM_SIZE with the new client size, the
    // WM_MOVE after it (so the layout on WM_MOVE sees the new size), the
    // children laid out for that size and the frame repainted.
    EXPECT_NE(out.find("Heart X11: exit 0 changes 1 sizes 1 size-is-client 1 move-after-size 1 laid-out 1 painted 1"),
              std::string::npos)
        << out;
}
#endif
