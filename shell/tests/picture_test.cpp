// The picture backdrop of a diagram window, in a plain window under the test
// driver: loading, release and reload, and a failed load that keeps nothing.
#include "canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "program_testing.h"

namespace {

// Shared by the window procedure and the tests, because the procedure receives only a window
// handle. Tests change it directly, then resize and repaint to see the effect.
PictureBackdrop Backdrop;

LRESULT CALLBACK DiagramProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        PictureResize(hwnd, Backdrop);
        return 0;
    case WM_PAINT:
        // The mark goes into the overlay before PicturePaint, so it shows in the same paint; a
        // null overlay skips it.
        if (HDC ov = PictureOverlay(Backdrop))
            PatBlt(ov, 0, 0, 4, 4, BLACKNESS);   // a black mark in the picture's corner
        PicturePaint(hwnd, Backdrop);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A 24-bit picture of w × h pixels in one colour (bottom-up rows, padded to 4 bytes).
void WritePicture(const char* name, int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    // Rounds the row up to a multiple of 4 bytes: 40 pixels take 120 bytes, while 3 pixels take 9
    // and are padded to 12.
    const int row = (3 * w + 3) / 4 * 4;
    // The pixels start after a 14-byte file header and a 40-byte info header; a 40 x 30 picture
    // makes 54 + 3600 = 3654 bytes.
    const uint32_t size = 54 + row * h;
    std::vector<uint8_t> f(size, 0);
    auto put32 = [&](int at, uint32_t v) {
        // Header numbers are stored lowest byte first, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    f[26] = 1;
    f[28] = 24;
    put32(34, row * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A 24-bit bitmap stores blue first, then green and red.
            uint8_t* p = &f[54 + y * row + 3 * x];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
}

HWND MakeDiagramWindow()
{
    driver::init();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &DiagramProc;
    wc.hInstance = nullptr;
    // The white background is what the tests expect wherever no picture is drawn.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "PictureTestDiagram";
    RegisterClassA(&wc);
    HWND w = CreateWindowA("PictureTestDiagram", "Diagram", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                           nullptr, nullptr, wc.hInstance, nullptr);
    driver::pump();
    return w;
}

void Repaint(HWND w)
{
    // Erasing matters here: without it, pixels of a released picture could stay on screen and pass
    // for a fresh paint.
    InvalidateRect(w, nullptr, TRUE);
    driver::pump();
}

int ImageErrorBoxes()
{
    int n = 0;
    for (const driver::ModalRecord& m : driver::modalLog())
        n += m.text == "Image Error" && m.caption == "Debug";
    return n;
}

}  // namespace

TEST(PictureBackdrop, ReleasedPictureDrawsNothingAndLoadsAgain)
{
    progtest::FreshDirectory();
    WritePicture("diagram.bmp", 40, 30, 0, 0, 255);
    HWND w = MakeDiagramWindow();
    PictureCreate(w, Backdrop, "diagram.bmp");
    // The window's first WM_SIZE came before the picture was loaded, so the sizing is repeated
    // here.
    PictureResize(w, Backdrop);
    Repaint(w);
    // This point lies outside the 40 x 30 source, so blue here shows that the picture fills more
    // than its own size.
    EXPECT_EQ(progtest::ClientPixel(w, 100, 100), RGB(0, 0, 255));
    EXPECT_EQ(progtest::ClientPixel(w, 1, 1), RGB(0, 0, 0));

    // The handles are copied first because the release clears the fields; GetObjectType then gives
    // 0 for each deleted object.
    const HGDIOBJ surfaces[] = {Backdrop.pictureDC, Backdrop.picture, Backdrop.overlayDC,
                                Backdrop.overlay, Backdrop.composeDC, Backdrop.compose};
    PictureRelease(Backdrop);
    for (HGDIOBJ h : surfaces) EXPECT_EQ(GetObjectType(h), 0u) << h;
    EXPECT_EQ(Backdrop.pictureWidth, 0);
    EXPECT_EQ(Backdrop.pictureDC, nullptr);
    // Resizing and painting an empty backdrop must work too, and leave only the white background.
    PictureResize(w, Backdrop);
    Repaint(w);
    EXPECT_EQ(progtest::ClientPixel(w, 100, 100), RGB(255, 255, 255));

    // Reloading over a loaded backdrop releases the old surfaces first.
    PictureCreate(w, Backdrop, "diagram.bmp");
    const HGDIOBJ first = Backdrop.pictureDC;
    PictureCreate(w, Backdrop, "diagram.bmp");
    EXPECT_EQ(GetObjectType(first), 0u);
    PictureResize(w, Backdrop);
    Repaint(w);
    EXPECT_EQ(progtest::ClientPixel(w, 100, 100), RGB(0, 0, 255));
    EXPECT_EQ(ImageErrorBoxes(), 0);
    PictureRelease(Backdrop);
    DestroyWindow(w);
}

TEST(PictureBackdrop, FailedLoadsKeepNoSurfaceAndShowTheBoxEachTime)
{
    progtest::FreshDirectory();
    WritePicture("diagram.bmp", 40, 30, 0, 0, 255);
    HWND w = MakeDiagramWindow();
    driver::answerMessageBoxes(IDOK);
    // Clears earlier records so that the count at the end covers this test's loads alone.
    driver::clearModalLog();
    PictureCreate(w, Backdrop, "diagram.bmp");
    PictureResize(w, Backdrop);
    const HGDIOBJ loaded = Backdrop.pictureDC;
    // Only the first pass replaces a loaded picture; the other 99 start from an empty backdrop,
    // and the resize must not create surfaces for it.
    for (int i = 0; i < 100; ++i) {
        PictureCreate(w, Backdrop, "missing.bmp");
        PictureResize(w, Backdrop);
        ASSERT_EQ(Backdrop.pictureDC, nullptr);
        ASSERT_EQ(Backdrop.overlayDC, nullptr);
        ASSERT_EQ(Backdrop.composeDC, nullptr);
        ASSERT_EQ(Backdrop.pictureWidth, 0);
    }
    // The picture loaded before the loop must be gone even though its replacement failed.
    EXPECT_EQ(GetObjectType(loaded), 0u);
    // One box per failed load, with none skipped as a repeat.
    EXPECT_EQ(ImageErrorBoxes(), 100);
    Repaint(w);
    EXPECT_EQ(progtest::ClientPixel(w, 100, 100), RGB(255, 255, 255));
    DestroyWindow(w);
}
