// Screen canvases and picture backdrops.
#include "canvas.h"

#include <stdio.h>

void ReleaseScreenCanvas(ScreenCanvas& canvas)
{
    if (canvas.dc) {
        if (canvas.previous)
            SelectObject(canvas.dc, canvas.previous);
        DeleteDC(canvas.dc);
    }
    if (canvas.bitmap)
        DeleteObject(canvas.bitmap);
    canvas = ScreenCanvas{};
}

void MakeScreenCanvas(HWND hwnd, ScreenCanvas& canvas)
{
    ReleaseScreenCanvas(canvas);
    HDC wdc = GetDC(hwnd);
    canvas.dc = CreateCompatibleDC(wdc);
    canvas.bitmap = CreateCompatibleBitmap(wdc, GetDeviceCaps(wdc, HORZRES), GetDeviceCaps(wdc, VERTRES));
    canvas.previous = SelectObject(canvas.dc, canvas.bitmap);
    ReleaseDC(hwnd, wdc);
}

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
    BitBlt(ps.hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, canvas.dc, r.left, r.top, SRCCOPY);
    EndPaint(hwnd, &ps);
}

// ------------------------------------------------------------------ picture backdrop
void PictureCreate(HWND hwnd, PictureBackdrop& b, const char* fileName)
{
    b.pictureDC = CreateCompatibleDC(nullptr);
    char path[MAX_PATH];
    snprintf(path, sizeof path, "./%s", fileName);
    b.picture = static_cast<HBITMAP>(
        LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE | LR_LOADFROMFILE));
    if (!b.picture) {
        MessageBoxA(nullptr, "Image Error", "Debug", MB_OK);
        b.pictureWidth = b.pictureHeight = 0;
        return;
    }
    b.picturePrevious = SelectObject(b.pictureDC, b.picture);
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

static void ReleaseCompose(PictureBackdrop& b)
{
    if (b.composeDC) {
        if (b.composePrevious)
            SelectObject(b.composeDC, b.composePrevious);
        DeleteDC(b.composeDC);
    }
    if (b.compose)
        DeleteObject(b.compose);
    b.composeDC = nullptr;
    b.compose = nullptr;
    b.composePrevious = nullptr;
    b.composeWidth = b.composeHeight = 0;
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
    double sx = static_cast<double>(b.clientWidth) / b.pictureWidth;
    double sy = static_cast<double>(b.clientHeight) / b.pictureHeight;
    b.scale = sx < sy ? sx : sy;
    b.composeWidth = static_cast<int>(b.pictureWidth * b.scale);
    b.composeHeight = static_cast<int>(b.pictureHeight * b.scale);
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
    if (!b.overlayDC || !b.composeDC)
        return nullptr;
    PatBlt(b.overlayDC, 0, 0, b.pictureWidth, b.pictureHeight, WHITENESS);
    return b.overlayDC;
}

void PicturePaint(HWND hwnd, PictureBackdrop& b, bool withOverlay)
{
    if (b.composeDC) {
        StretchBlt(b.composeDC, 0, 0, b.composeWidth, b.composeHeight, b.pictureDC, 0, 0, b.pictureWidth,
                   b.pictureHeight, SRCCOPY);
        if (withOverlay && b.overlayDC)
            StretchBlt(b.composeDC, 0, 0, b.composeWidth, b.composeHeight, b.overlayDC, 0, 0,
                       b.pictureWidth, b.pictureHeight, SRCAND);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (b.composeDC)
        BitBlt(dc, 0, 0, b.clientWidth, b.clientHeight, b.composeDC, 0, 0, SRCCOPY);
    EndPaint(hwnd, &ps);
}
