// Internal interfaces between the areas of the layer (core, gdi, controls,
// mdi, kernel). Nothing here is visible to program code.
//
// Ownership: each declaration names the area that implements it. Areas call
// each other only through this header (and the public Win32 API).
#pragma once

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFont;
class QImage;
class QPainter;
class QRect;
class QRegion;
class QWidget;

namespace layer {

// ---------------------------------------------------------------- handles (core)
// Every handle is an index into one validated table with a generation count;
// a stale, NULL or foreign handle yields nullptr, never a crash, and values are
// not reused soon.
enum class HKind : uint8_t {
  None, Window, Menu, DC, Pen, Brush, Font, Bitmap, Region, Icon, Cursor,
  Instance, File, Process, Thread, WaveIn, WaveOut, Global, Heap, Accel, Comm,
};
uintptr_t handleAlloc(HKind kind, void* object);   // never returns 0
void* handleGet(uintptr_t handle, HKind kind);     // nullptr if stale or other kind
HKind handleKind(uintptr_t handle);                // HKind::None if stale
void handleFree(uintptr_t handle);
template <class T, class H> T* handleAs(H h, HKind kind) {
  return static_cast<T*>(handleGet(reinterpret_cast<uintptr_t>(h), kind));
}
template <class H> H handleMake(HKind kind, void* object) {
  return reinterpret_cast<H>(handleAlloc(kind, object));
}

// ---------------------------------------------------------------- pixel memory (core)
// A w x h RGB32 image (contents undefined) for a drawing surface: a bitmap, a
// window surface or a screen image. Large ones sit on huge pages where the
// system offers them, so drawing down a column touches few page entries. A
// null image when the memory cannot be had.
QImage newSurfaceImage(int w, int h);

// The union of many rectangles as one region, built in a single sweep:
// adding them to a growing region one at a time costs the square of their
// number.
QRegion unionOf(const std::vector<QRect>& rects);
// A region that holds the rectangles, in fewer pieces: more than a few
// rectangles whose tops lie in one strip of rows and that come near each
// other go as their bounding box. For showing what changed, where every
// piece costs more than the few pixels between them.
QRegion coarseUnionOf(std::vector<QRect> rects);

// Work on a rectangle of such an image goes row after row, and a tile or a
// run a few rows high steps a whole image row each time, which the
// processor's own prefetching does not foresee: unasked, every row waits for
// memory in turn. These ask for the rows kRowsAhead ahead of the one in hand
// (at most kAheadBytes of each; a longer row streams by itself).
constexpr int kRowsAhead = 8;
constexpr size_t kAheadBytes = 512;

// One cache line. (A plain __builtin_prefetch in a loop of its own is
// taken away by the optimiser as a loop without effects.)
inline void prefetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// The first bytes of a row, to be read or written (x86 has no separate hint
// for a line about to be written).
inline void prefetchRow(const void* row, size_t bytes) {
  const char* p = static_cast<const char*>(row);
  bytes = bytes < kAheadBytes ? bytes : kAheadBytes;
  for (size_t i = 0; i < bytes; i += 64) prefetchLine(p + i);
  if (bytes) prefetchLine(p + bytes - 1);
}

// work(y) for rows 0 .. rows - 1 in turn, with ahead(y) asking for row y
// kRowsAhead rows before work needs it.
template <class Ahead, class Work>
inline void rowsAhead(int rows, Ahead ahead, Work work) {
  for (int y = 0; y < rows && y < kRowsAhead; ++y) ahead(y);
  for (int y = 0; y < rows; ++y) {
    if (y + kRowsAhead < rows) ahead(y + kRowsAhead);
    work(y);
  }
}

// The first rows (up to kRowsAhead) of a rectangle `bytes` wide whose
// first row starts at `first`.
inline void prefetchFirstRows(const void* first, ptrdiff_t bpl, int rows, size_t bytes) {
  const char* p = static_cast<const char*>(first);
  for (int y = 0; y < rows && y < kRowsAhead; ++y) prefetchRow(p + y * bpl, bytes);
}

// work(i) for parts 0 .. n - 1 in turn, with ask(i + 1) asking for the next
// part's first rows before work(i): the parts a drawing leaves are small and
// far apart, and each would otherwise wait for memory from its start.
template <class Ask, class Work>
inline void partsAhead(size_t n, Ask ask, Work work) {
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 < n) ask(i + 1);
    work(i);
  }
}

// n pixels from p on set to rgb. Where the processor has them, runs of a
// cache line or more go by its 32-byte stores (the plain loop is built for
// the oldest x86-64, whose stores are half as wide).
#if defined(__x86_64__)
extern const bool kWidePixelStores;
void fillPixelsWide(uint32_t* p, size_t n, uint32_t rgb);
#endif
inline void fillPixels(uint32_t* p, size_t n, uint32_t rgb) {
#if defined(__x86_64__)
  if (n >= 16 && kWidePixelStores) return fillPixelsWide(p, n, rgb);
#endif
  std::fill(p, p + n, rgb);
}

// `rows` rows of `bytes` bytes from src to dst, each advancing by its own
// bytes per line.
inline void copyImageRows(unsigned char* dst, ptrdiff_t dbpl, const unsigned char* src, ptrdiff_t sbpl, int rows,
                          size_t bytes) {
  rowsAhead(
      rows,
      [&](int y) {
        prefetchRow(src + y * sbpl, bytes);
        prefetchRow(dst + y * dbpl, bytes);
      },
      [&](int y) { std::memcpy(dst + y * dbpl, src + y * sbpl, bytes); });
}

// copyImageRows for pixels that are written and not read back soon (a
// display's backing store): rows of kStreamBytes or more go past the caches
// where the processor can, leaving them to what is drawn next.
constexpr size_t kStreamBytes = 256;
void streamImageRows(unsigned char* dst, ptrdiff_t dbpl, const unsigned char* src, ptrdiff_t sbpl, int rows,
                     size_t bytes);
// Makes the rows streamed so far seen by every reader (before they are shown).
void streamFence();

// ---------------------------------------------------------------- settings (core)
// The layer's own settings: environment variables WINLAYER_<NAME>, read only
// by the layer. Programs read none.
std::optional<std::string> setting(const char* name);
bool settingFlag(const char* name);  // "1", "yes", "true", "on"

// ---------------------------------------------------------------- clock (core)
// Milliseconds since the layer started. Under the test driver this is the
// virtual clock; otherwise the monotonic clock.
uint64_t nowMs();
bool virtualClock();
// Under the virtual clock, let time pass (Sleep, busy polls); no-op otherwise.
void advanceVirtual(uint64_t ms);
void setVirtualClock(bool on);   // the test driver turns it on before anything runs

// ---------------------------------------------------------------- queue (core)
// Safe from any thread: appends a posted message and wakes GetMessageA.
BOOL postFromAnyThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs a modal loop on the layer's pump until done() returns true: posted
// messages, input, paints and timers reach every window of the thread; the
// program's own loop (SpaceToggle, TranslateMDISysAccel) sees none of them.
// The owner's top-level window is disabled for the duration when owner != 0.
// Returns false if WM_QUIT arrived (it is re-posted for the outer loop).
bool runModalLoop(HWND owner, const std::function<bool()>& done);

// Hooks the test driver installs (core). Called on the UI thread.
struct ModalEvent {
  enum Kind { MessageBox, Dialog, OpenFile, Menu } kind;
  HWND window;            // the modal window (box, dialog) or menu owner
  std::string caption, text;
  UINT flags;             // MessageBox type flags
  // A scripted answer the driver may give from its hook: when answered is
  // set after notifyModalOpened returns, the area closes the UI at once with
  // answer (the button or command id; IDCANCEL for a cancelled dialog) and,
  // for the file dialog, answerText (the chosen path). Otherwise the modal
  // loop runs and the script may answer through input.
  mutable bool answered = false;
  mutable int answer = 0;
  mutable std::string answerText = std::string();
};
// The driver may answer a modal UI by script; the box/dialog area calls this
// once after it is shown and then runs its loop.
void notifyModalOpened(const ModalEvent& ev);
void notifyModalClosed(const ModalEvent& ev);

// Depth of the modal loops now running (0 in the program's own loop).
int modalDepth();
// Wakes a GetMessageA that waits (from the UI thread; other threads post).
void wakeQueue();

// ---------------------------------------------------------------- start and entry (core)
// The process instance handed to WinMain (and to GetModuleHandle).
HINSTANCE processInstance();
// Creates QApplication when none exists (with the Fusion look and the fixed
// palette) and registers the system classes; underDriver turns on the
// virtual clock. Idempotent. The layer's main and the test driver call it.
void startLayer(bool underDriver);
// The desktop's session is ending: WM_QUERYENDSESSION to every top-level
// window (until one refuses), then WM_ENDSESSION with whether it ends.
bool sessionEnding();
int runProcess(int argc, char** argv, int (*winMain)(HINSTANCE, HINSTANCE, LPSTR, int));
// The screen: the fixed 1920 x 1080 headless screen (work area 1920 x 1040),
// or the real primary screen's geometry and available geometry.
RECT screenRectMetric();
RECT workArea();

// ---------------------------------------------------------------- test hooks (core)
// Called when the queue has nothing to retrieve now (GetMessageA, modal
// loops). Returns true when it did something and the queue should be looked
// at again; false lets the queue wait.
void setIdleHook(std::function<bool()> hook);
// True when nothing is posted, no input waits, no window needs painting and
// no timer is due at the current time.
bool queueIdle();
uint64_t nextTimerDueMs();   // UINT64_MAX when no timer runs
// Every call of a window procedure (sent or dispatched).
struct TraceEntry {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  int depth;            // nesting of procedure calls (0: from the loop)
  bool dispatched;      // from DispatchMessageA (else sent)
  std::string className;
  uint64_t time;
};
void setTraceHook(std::function<void(const TraceEntry&)> hook);
// notifyModalOpened/Closed reach this hook (opened = true/false).
void setModalHook(std::function<void(const ModalEvent&, bool opened)> hook);

// ---------------------------------------------------------------- input (core)
// Input enters the layer here, from the Qt bridge and from the test driver
// alike. msg is WM_MOUSEMOVE, WM_[LRM]BUTTONDOWN/UP or WM_MOUSEWHEEL (with
// wheelDelta); the point is in screen coordinates. Keys: a virtual-key code
// pressed or released (a press of a key already down is an auto-repeat);
// text is what the key types ("" none; TranslateMessage falls back to the
// US layout when the key came without text).
void inputMouse(UINT msg, POINT screenPt, int wheelDelta = 0);
void inputKey(UINT vk, bool down, UINT scan = 0, const std::string& text = std::string("\x01"));

// ---------------------------------------------------------------- windows (core)
struct Wnd;                                   // defined in core/wnd.h
Wnd* wnd(HWND hwnd);                          // nullptr when stale
// A window with its children as shown (from its top-level window's
// composite). Safe from any thread; null image for a stale handle.
QImage captureWindow(HWND hwnd);

// The retained surface of a window: each window keeps its own pixels.
// clientOrigin is the client area's offset inside the image.
// A bitmap copied whole into a window's surface, as the GDI area recorded
// it; the window manager keeps it with the surface and counts every write to
// the surface, so that a later write shows the copy is no longer all there.
// Writes that say where they drew are noted: while every write since the
// copy did, the copy is all there outside those places.
struct WindowCopy {
  uint64_t id = 0;      // names the copy (0: none)
  RECT from{}, to{};    // the bitmap's rectangle and where it went in the surface
  std::vector<RECT> since;  // where later writes drew (surface coordinates)
  uint64_t noted = 0;       // the write count up to which all are in `since`, from the
                            // count just after the copy (0: a write did not say)
  // While set, the surface's `to` rectangle is out of date: the window's
  // pixels there are the bitmap's `from` at the last copy, kept in this image
  // (the bitmap's own, shared until the bitmap next writes). Composition
  // reads them from here; anything else that reaches the surface first has
  // them put into it (see windowSurface).
  std::shared_ptr<const QImage> lent;
};
struct Surface {
  QImage* image = nullptr;
  int clientX = 0, clientY = 0;
  int clientW = 0, clientH = 0;
  uint64_t* writes = nullptr;  // count of writes to the surface; a writer adds one
  WindowCopy* copy = nullptr;
};
// keepLent: a copy's lent pixels (see WindowCopy) are left where they are,
// for a caller that does not touch the pixels or is about to replace them.
bool windowSurface(HWND hwnd, Surface* out, bool keepLent = false);
// The window's last copy lends it the image's pixels (see WindowCopy).
void lendPixels(HWND hwnd, const QImage& image);
// Puts the pixels lent to the window into its surface.
void takeBackLent(HWND hwnd);
// After drawing into a window's surface (client coordinates): push the pixels
// to the screen at once, without the event loop (GetDC drawing in busy polls).
void surfaceChanged(HWND hwnd, const QRegion& clientRegion);
// Non-client parts changed (caption text, activation, scroll bars): redraw them
// without touching the client.
void redrawNonClient(HWND hwnd);
// The window manager's own placement of a window in any state (an MDI
// client's icon arrangement, a maximised child fitted to the client): the
// window takes the rectangle (parent coordinates) with the messages of
// SetWindowPos. SetWindowPos itself only changes where a minimised or
// maximised window is restored to (and moves an icon).
void placeWindow(HWND hwnd, const RECT& rect);

// Standard non-client painting (core) calls these hooks of other areas.
// Window scroll bars (controls): paint the bar of a WS_HSCROLL/WS_VSCROLL
// window into its non-client rectangle; route a press in it.
void paintWindowScrollBars(HWND hwnd, QPainter& p, const QRect& windowRect);
bool windowScrollBarMouse(HWND hwnd, UINT msg, POINT screenPt);
// Menu bar (mdi): height 0 when the window has no menu.
void paintMenuBar(HWND hwnd, QPainter& p, const QRect& barRect);
bool menuBarMouse(HWND hwnd, UINT msg, POINT screenPt);

// ---------------------------------------------------------------- controls (controls)
// Registers the standard control classes ("BUTTON", "STATIC", "SCROLLBAR",
// "COMBOBOX", "EDIT" and the combo box's list "ComboLBox") for the process.
// Core calls it once when the layer starts, before WinMain; calling it again
// is harmless.
void registerControlClasses();

// ---------------------------------------------------------------- menus, icons, MDI (mdi)
// Height of the window's menu bar in its non-client area: metrics::kMenu when
// the window has a menu (SetMenu or CreateWindow's menu/class menu), else 0.
int menuBarHeight(HWND hwnd);
// CreateWindowExA of a top-level window (core) attaches its menu (the hMenu
// argument, else the class menu loaded with LoadMenuA) through this, without
// redrawing; returns false when hMenu is not a menu.
bool attachMenu(HWND hwnd, HMENU hMenu);
// DestroyWindow (core) calls this once for every window it destroys, after
// WM_DESTROY and before the handle goes stale: the attached menu is destroyed
// with the window and the window leaves the MDI bookkeeping.
void windowDestroying(HWND hwnd);
// DefWindowProc's WM_SYSCOMMAND (core) hands SC_KEYMENU and SC_MOUSEMENU here:
// opens the system menu (lParam ' ' or a press on the caption icon) or the menu
// bar (Alt, Alt+letter). Returns true when handled.
bool menuSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
// Opens the window's system menu at a screen point and sends the chosen
// WM_SYSCOMMAND (CS_NOCLOSE leaves Close out).
void trackSystemMenu(HWND hwnd, POINT screenPt);
// Pixels of an icon for caption and task-bar drawing: the image nearest the
// size (32 or 16). Returns false for a stale or NULL icon.
bool iconImage(HICON icon, int size, QImage* out);
// The standard cursor id (32512 = IDC_ARROW ...) of a cursor handle, 0 if none.
int cursorId(HCURSOR cursor);
// Registers "MDICLIENT", the dialog class "#32770" and the menu class "#32768"
// for the process. Core calls it once when the layer starts, before WinMain;
// calling it again is harmless.
void registerMdiClasses();

// Scripted answers to the modal UI of this area (the test driver calls these
// while the UI is open, e.g. from notifyModalOpened or later):
// the open file dialog returns path (nullptr: Cancel); false if none is open.
bool answerOpenFile(const char* path);
// The topmost open message box or dialog acts as if its button with this id
// were clicked (for a message box IDOK, IDCANCEL, IDYES ...); false if none.
bool answerButton(int id);
// The open menu chooses the item with this command id (0: closes the menu
// without a choice); false if no menu is open or no enabled item has the id.
bool answerMenu(UINT id);

// ---------------------------------------------------------------- device contexts (gdi)
// Window DCs over a window's retained client surface, clipped to clip (client
// coordinates; nullptr = whole client). Fresh default attributes every time.
HDC createWindowDC(HWND hwnd, const QRegion* clip);
void releaseWindowDC(HDC hdc);  // flushes to the screen via surfaceChanged
// The screen's DC (GetDC(NULL)): device capabilities, text metrics and
// screen-colour compatible bitmaps; what is drawn on it goes nowhere.
// Released with releaseWindowDC.
HDC createScreenDC();
// The painter of a DC, for controls and non-client drawing (nullptr if stale).
QPainter* dcPainter(HDC hdc);
// Fill with the brush (for WM_ERASEBKGND's class brush: small values
// COLOR_n + 1 stand for the system colour brush of index n).
void fillWithBrush(HDC hdc, const RECT& rc, HBRUSH brush);
// The painter of a DC stays open until the DC is released (or its bitmap
// changes); GDI calls on the same DC draw between the painter's uses and
// leave its state as it was. Its coordinates are the DC's (client) ones.
// The Qt font and the metrics a GDI font draws with (NULL or stale: the
// system font), for controls that lay out or draw text through Qt.
bool fontInfo(HFONT font, QFont* qfont, TEXTMETRICA* tm);

// ---------------------------------------------------------------- metrics (core)
// The fixed metrics every area uses (pixels at 96 dpi).
namespace metrics {
constexpr int kScreenW = 1920, kScreenH = 1080, kTaskbar = 40;
constexpr int kCaption = 23, kMenu = 20, kFrame = 8, kBorder = 1, kDlgFrame = 3,
              kEdge = 2, kScroll = 17, kMinTrackW = 136, kMinTrackH = 39,
              kMinimizedW = 160, kMinimizedH = 24;
constexpr int kSysFontHeight = 16, kSysFontAveWidth = 7;
constexpr int kDlgBaseX = 8, kDlgBaseY = 16;
}  // namespace metrics
COLORREF sysColor(int index);  // GetSysColor's fixed table

// ---------------------------------------------------------------- audio (kernel)
// Under the virtual clock the null audio devices follow layer time. Core calls
// this after it moves the virtual clock (advanceVirtual, any thread, without
// holding the queue's lock), so that the buffers played or recorded meanwhile
// are marked and their MM_WOM_DONE/MM_WIM_DATA are posted before the queue is
// next pumped. Until then the devices' own threads catch up a little later.
void audioClockAdvanced();
// What an open wave output has done so far (for tests and benchmarks).
struct WaveOutStats {
  unsigned queued = 0;     // buffers written and not yet done
  unsigned maxQueued = 0;  // the most queued at once
  unsigned dropped = 0;    // buffers dropped by the queue bound
  uint64_t framesWritten = 0, framesPlayed = 0;
};
bool waveOutStats(HWAVEOUT hwo, WaveOutStats* out);

}  // namespace layer
