// Screen canvases and picture backdrops.
#include "canvas.h"

#include <stdio.h>
#include <string.h>

// A memory DC with its bitmap: the DC gets its own bitmap back, both are deleted.
static void ReleaseSurface(HDC& dc, HBITMAP& bitmap, HGDIOBJ& previous)
{
    // Null handles are skipped, so an empty or half-built surface can be released too.
    if (dc) {
        // GDI does not delete a bitmap that is still selected into a DC, so the original one goes
        // back in before either object is deleted.
        if (previous)
            SelectObject(dc, previous);
        DeleteDC(dc);
    }
    if (bitmap)
        DeleteObject(bitmap);
    // The arguments are references: clearing them makes a second release do nothing instead of
    // deleting the handles twice.
    dc = nullptr;
    bitmap = nullptr;
    previous = nullptr;
}

void ReleaseScreenCanvas(ScreenCanvas& canvas)
{
    ReleaseSurface(canvas.dc, canvas.bitmap, canvas.previous);
    canvas = ScreenCanvas{};
}

// Sizing the bitmap to the screen rather than to the client area lets the window grow up to screen
// size without drawing past the canvas.
void MakeScreenCanvas(HWND hwnd, ScreenCanvas& canvas)
{
    ReleaseScreenCanvas(canvas);
    HDC wdc = GetDC(hwnd);
    canvas.dc = CreateCompatibleDC(wdc);
    // The bitmap is made from the window's DC. A new memory DC holds a 1 × 1 monochrome bitmap,
    // and one compatible with that would be monochrome as well.
    canvas.bitmap = CreateCompatibleBitmap(wdc, GetDeviceCaps(wdc, HORZRES), GetDeviceCaps(wdc, VERTRES));
    canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
    ReleaseDC(hwnd, wdc);
}

// BeginPaint has run even when the returned DC is NULL, so a caller that gives up at that point
// must still call EndPaint. Otherwise each call is paired with EndCanvasPaint.
HDC BeginCanvasPaint(HWND hwnd, ScreenCanvas& canvas, PAINTSTRUCT& ps)
{
    BeginPaint(hwnd, &ps);
    const RECT& r = ps.rcPaint;
    PatBlt(canvas.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, WHITENESS);
    return canvas.dc;
}

void EndCanvasPaint(HWND hwnd, ScreenCanvas& canvas, PAINTSTRUCT& ps)
{
    const RECT& r = ps.rcPaint;
    // Canvas and window share coordinates, so one rectangle serves as source and target. The copy
    // must come before EndPaint, which releases ps.hdc.
    BitBlt(ps.hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, canvas.dc, r.left, r.top, SRCCOPY);
    EndPaint(hwnd, &ps);
}

// ------------------------------------------------------------------ picture backdrop
void PictureCreate(HWND hwnd, PictureBackdrop& b, const char* fileName)
{
    // This drops the compose surface as well, and nothing below rebuilds it: the picture shows
    // once PictureResize has run.
    PictureRelease(b);
    char path[MAX_PATH];
    snprintf(path, sizeof path, "./%s", fileName);
    b.picture = static_cast<HBITMAP>(
        LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE | LR_LOADFROMFILE));
    if (!b.picture) {
        // Nothing is kept, so paints during the box (and after it) draw nothing.
        MessageBoxA(nullptr, "Image Error", "Debug", MB_OK);
        return;
    }
    b.pictureDC = CreateCompatibleDC(nullptr);
    b.picturePrevious = SelectObject(b.pictureDC, b.picture);
    // The bitmap's own pixel size becomes the size of the overlay and the source size of later
    // scaling.
    BITMAP bm = {};
    GetObjectA(b.picture, sizeof bm, &bm);
    b.pictureWidth = bm.bmWidth;
    b.pictureHeight = bm.bmHeight;

    HDC wdc = GetDC(hwnd);
    b.overlayDC = CreateCompatibleDC(wdc);
    b.overlay = CreateCompatibleBitmap(wdc, b.pictureWidth, b.pictureHeight);
    b.overlayPrevious = SelectObject(b.overlayDC, b.overlay);
    PatBlt(b.overlayDC, 0, 0, b.pictureWidth, b.pictureHeight, WHITENESS);
    ReleaseDC(hwnd, wdc);
}

// Drops only the surface that depends on the window size; picture and overlay stay, so a resize
// need not reload the file.
static void ReleaseCompose(PictureBackdrop& b)
{
    ReleaseSurface(b.composeDC, b.compose, b.composePrevious);
    b.composeWidth = b.composeHeight = 0;
}

void PictureRelease(PictureBackdrop& b)
{
    ReleaseCompose(b);
    ReleaseSurface(b.overlayDC, b.overlay, b.overlayPrevious);
    ReleaseSurface(b.pictureDC, b.picture, b.picturePrevious);
    b = PictureBackdrop{};
}

void PictureResize(HWND hwnd, PictureBackdrop& b)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    b.clientWidth = rc.right - rc.left;
    b.clientHeight = rc.bottom - rc.top;
    ReleaseCompose(b);
    // Without a picture, or in a window with no client area, nothing is scaled.
    if (b.pictureWidth <= 0 || b.pictureHeight <= 0 || b.clientWidth <= 0 || b.clientHeight <= 0) {
        b.scale = 0;
        return;
    }
    // The cast avoids integer division, which would turn 300 / 400 into 0.
    double sx = static_cast<double>(b.clientWidth) / b.pictureWidth;
    double sy = static_cast<double>(b.clientHeight) / b.pictureHeight;
    // The smaller ratio makes the whole picture fit. A 400 × 200 picture in a 600 × 400 client has
    // ratios 1.5 and 2, so it becomes 600 × 300.
    b.scale = sx < sy ? sx : sy;
    b.composeWidth = static_cast<int>(b.pictureWidth * b.scale);
    b.composeHeight = static_cast<int>(b.pictureHeight * b.scale);
    // Truncation can bring a side to 0: a 1000 × 1 picture scaled by 0.1 has height 0. No surface
    // is made then, and painting draws nothing.
    if (b.composeWidth <= 0 || b.composeHeight <= 0) {
        b.composeWidth = b.composeHeight = 0;
        return;
    }
    HDC wdc = GetDC(hwnd);
    b.composeDC = CreateCompatibleDC(wdc);
    b.compose = CreateCompatibleBitmap(wdc, b.composeWidth, b.composeHeight);
    b.composePrevious = SelectObject(b.composeDC, b.compose);
    ReleaseDC(hwnd, wdc);
}

HDC PictureOverlay(PictureBackdrop& b)
{
    // The compose DC is tested too, so before the first PictureResize the caller is told not to
    // draw.
    if (!b.overlayDC || !b.composeDC)
        return nullptr;
    PatBlt(b.overlayDC, 0, 0, b.pictureWidth, b.pictureHeight, WHITENESS);
    return b.overlayDC;
}

void PicturePaint(HWND hwnd, PictureBackdrop& b, bool withOverlay)
{
    if (b.composeDC)
        StretchBlt(b.composeDC, 0, 0, b.composeWidth, b.composeHeight, b.pictureDC, 0, 0, b.pictureWidth,
                   b.pictureHeight, SRCCOPY);
    PAINTSTRUCT ps;
    // Called even without a picture: a window left invalid would receive WM_PAINT again and again.
    HDC dc = BeginPaint(hwnd, &ps);
    if (b.composeDC) {
        // The scaled picture, then the marks ANDed onto the window itself: the
        // window shows what ANDing them into the scaled picture first would,
        // and the compose bitmap keeps the plain picture, so a repaint puts
        // back only where the last marks were.
        BitBlt(dc, 0, 0, b.clientWidth, b.clientHeight, b.composeDC, 0, 0, SRCCOPY);
        // The overlay has the picture's pixel size and is stretched to the same target, so marks
        // stay on the picture details they were drawn over.
        if (withOverlay && b.overlayDC)
            StretchBlt(dc, 0, 0, b.composeWidth, b.composeHeight, b.overlayDC, 0, 0, b.pictureWidth,
                       b.pictureHeight, SRCAND);
    }
    EndPaint(hwnd, &ps);
}

void PaintPictureWindow(HWND hwnd, PictureBackdrop& b, void (*drawOverlay)(HDC overlay))
{
    if (HDC overlay = PictureOverlay(b)) {
        // Both are stock objects and need no deletion; the previous ones go back so the overlay DC
        // is unchanged for its next use.
        HGDIOBJ pen = SelectObject(overlay, GetStockObject(BLACK_PEN));
        HGDIOBJ brush = SelectObject(overlay, GetStockObject(WHITE_BRUSH));
        drawOverlay(overlay);
        SelectObject(overlay, pen);
        SelectObject(overlay, brush);
    }
    PicturePaint(hwnd, b);
}

void PlotText(HDC dc, int x, int y, const char* text)
{
    // TextOutA takes a length, so the text must be a non-null, terminated string.
    TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
}

void PlotLine(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}
