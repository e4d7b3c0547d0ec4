// Frame costs of a plot window: clearing the screen-sized canvas, drawing a
// 4096-point trace, labelling, copying the canvas to a window,
// stretching a picture with its overlay into a compose surface, and ANDing
// an overlay onto a window-sized surface.
// Bitmaps skip work that would not change their pixels (a whole fill of a
// bitmap that is still that colour, a repeated shrink of an unchanged
// picture), so each benchmark changes what a real frame changes.
// Built with -DSUITE_BENCH=ON; the time per iteration is the time per frame.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <vector>

namespace {

struct Surface {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  Surface(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    bm = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

constexpr int W = 1920, H = 1080;

std::vector<POINT> trace(int phase) {
  std::vector<POINT> pts(4096);
  for (int i = 0; i < 4096; ++i)
    pts[size_t(i)] = POINT{i * W / 4096, LONG(H / 2 + (H / 3) * std::sin((i + phase) * 0.01) * std::cos(i * 0.003))};
  return pts;
}

// Every pixel changes: white and black in turn.
void Clear(benchmark::State& s) {
  Surface canvas(W, H);
  bool white = false;
  for (auto _ : s) PatBlt(canvas.dc, 0, 0, W, H, (white = !white) ? WHITENESS : BLACKNESS);
}
BENCHMARK(Clear)->Unit(benchmark::kMillisecond);

void Polyline4096(benchmark::State& s) {
  Surface canvas(W, H);
  std::vector<POINT> pts = trace(0);
  for (auto _ : s) Polyline(canvas.dc, pts.data(), int(pts.size()));
}
BENCHMARK(Polyline4096)->Unit(benchmark::kMillisecond);

void WidePolyline4096(benchmark::State& s) {
  Surface canvas(W, H);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  SelectObject(canvas.dc, pen);
  std::vector<POINT> pts = trace(0);
  for (auto _ : s) Polyline(canvas.dc, pts.data(), int(pts.size()));
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}
BENCHMARK(WidePolyline4096)->Unit(benchmark::kMillisecond);

// One ECG-like trace of 1024 points across 1024 pixels, thin and width 2.
void Trace1024(benchmark::State& s) {
  Surface canvas(W, H);
  HPEN pen = CreatePen(PS_SOLID, int(s.range(0)), RGB(255, 0, 0));
  SelectObject(canvas.dc, pen);
  std::vector<POINT> pts(1024);
  for (int i = 0; i < 1024; ++i) pts[size_t(i)] = POINT{100 + i, LONG(500 + 200 * std::sin(i * 0.05) * std::sin(i * 0.007))};
  for (auto _ : s) Polyline(canvas.dc, pts.data(), int(pts.size()));
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}
BENCHMARK(Trace1024)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void Labels50(benchmark::State& s) {
  Surface canvas(W, H);
  HFONT f = CreateFontA(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN | VARIABLE_PITCH,
                        "Times New Roman");
  SelectObject(canvas.dc, f);
  for (auto _ : s)
    for (int i = 0; i < 50; ++i) TextOutA(canvas.dc, 20 + (i % 10) * 180, 40 + (i / 10) * 200, "-12.50 mV", 9);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}
BENCHMARK(Labels50)->Unit(benchmark::kMillisecond);

// A visible top-level window as large as the screen.
HWND plotWindow() {
  static HWND w = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "GdiBenchPlot";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "GdiBenchPlot", "Plot", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr, nullptr, nullptr,
                           nullptr);
  }();
  return w;
}

// Copy into the window's surface through a window DC, as WM_PAINT does,
// including the push to the screen when the DC is released.
void CopyCanvasToWindow(benchmark::State& s) {
  Surface canvas(W, H);
  HWND w = plotWindow();
  for (auto _ : s) {
    HDC dc = GetDC(w);
    BitBlt(dc, 0, 0, W, H, canvas.dc, 0, 0, SRCCOPY);
    ReleaseDC(w, dc);
  }
}
BENCHMARK(CopyCanvasToWindow)->Unit(benchmark::kMillisecond);

void WholeFrame(benchmark::State& s) {
  Surface canvas(W, H);
  HWND w = plotWindow();
  std::vector<POINT> pts = trace(0);
  for (auto _ : s) {
    PatBlt(canvas.dc, 0, 0, W, H, WHITENESS);
    MoveToEx(canvas.dc, 0, H / 2, nullptr);
    LineTo(canvas.dc, W, H / 2);
    Polyline(canvas.dc, pts.data(), int(pts.size()));
    HDC dc = GetDC(w);
    BitBlt(dc, 0, 0, W, H, canvas.dc, 0, 0, SRCCOPY);
    ReleaseDC(w, dc);
  }
}
BENCHMARK(WholeFrame)->Unit(benchmark::kMillisecond);

// A diagram window's paint: the overlay cleared and drawn on (rings and two
// lines), the picture and the overlay shrunk into the compose surface. With
// argument 1 the picture changes every frame too.
void PictureWithOverlay(benchmark::State& s) {
  Surface picture(2100, 1950), overlay(2100, 1950), compose(1000, 928);
  int tick = 0;
  for (auto _ : s) {
    if (s.range(0)) SetPixel(picture.dc, tick % 2100, 100, RGB(0, 0, tick & 255));
    PatBlt(overlay.dc, 0, 0, 2100, 1950, WHITENESS);
    for (int r = 350 - tick % 3 * 10; r > 0; r -= 50) Ellipse(overlay.dc, 300 - r, 700 - r, 300 + r, 700 + r);
    MoveToEx(overlay.dc, 490, 170, nullptr);
    LineTo(overlay.dc, 598, 170);
    LineTo(overlay.dc, 598, 210 + tick % 50);
    StretchBlt(compose.dc, 0, 0, 1000, 928, picture.dc, 0, 0, 2100, 1950, SRCCOPY);
    StretchBlt(compose.dc, 0, 0, 1000, 928, overlay.dc, 0, 0, 2100, 1950, SRCAND);
    ++tick;
  }
}
BENCHMARK(PictureWithOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A diagram window's overlay ANDed onto a window-sized surface as a
// shrink: light rings drawn on white, ANDed where they lie. With argument N
// the frame first walks N MiB of other memory, as the rest of a program's
// frame does, so the surfaces are no longer in the cache.
void OverlayAnd(benchmark::State& s) {
  Surface overlay(800, 1000), win(717, 1000);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xDD, 0xDD, 0xDD));
  HGDIOBJ oldPen = SelectObject(overlay.dc, pen);
  SelectObject(overlay.dc, GetStockObject(WHITE_BRUSH));
  static const int radii[7] = {20, 50, 100, 150, 200, 260, 350};
  std::vector<char> other(size_t(s.range(0)) << 20);
  int tick = 0;
  for (auto _ : s) {
    s.PauseTiming();
    PatBlt(overlay.dc, 0, 0, 800, 1000, WHITENESS);
    for (int r : radii) {
      r -= tick % 3 * 5;
      Ellipse(overlay.dc, 300 - r, 700 - r, 300 + r, 700 + r);
    }
    for (size_t i = 0; i < other.size(); i += 64) other[i]++;
    s.ResumeTiming();
    StretchBlt(win.dc, 0, 0, 709, 886, overlay.dc, 0, 0, 800, 1000, SRCAND);
    ++tick;
  }
  SelectObject(overlay.dc, oldPen);
  DeleteObject(pen);
}
BENCHMARK(OverlayAnd)->Arg(0)->Arg(48)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
