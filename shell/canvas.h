// Off-screen drawing for plot and diagram windows.
//
// How a program uses it
// ---------------------
// ScreenCanvas (a plot window): MakeScreenCanvas on WM_CREATE (and again on
// WM_SIZE/WM_MOVE where the program renews it; the previous one is released
// first). In WM_PAINT:
//     PAINTSTRUCT ps;
//     HDC dc = BeginCanvasPaint(hwnd, canvas, ps);   // paint rectangle cleared white
//     ... draw in window coordinates into dc ...
//     EndCanvasPaint(hwnd, canvas, ps);              // copies the paint rectangle
//
// PictureBackdrop (a diagram window): PictureCreate on WM_CREATE with the
// picture's file name (loaded from the current directory; on failure one
// "Image Error" box and the window stays white), PictureResize on
// WM_SIZE/WM_MOVE. A window that reloads its picture calls PictureRelease
// (or PictureCreate again, which releases first). In WM_PAINT:
//     if (HDC ov = PictureOverlay(backdrop)) { ... draw in picture pixels ... }
//     PicturePaint(hwnd, backdrop);
// or, with the marks in a function of their own, PaintPictureWindow.
// The overlay is combined with the picture by AND, so white leaves the
// picture unchanged. Without a picture (or with a 0 × 0 client) PictureOverlay
// returns NULL and PicturePaint only validates the window.
#pragma once

#include <windows.h>

// The two drawing steps of every plot: a C string at (x, y) with the DC's
// font, and a line from (x0, y0) to (x1, y1) with its pen (the end point left
// out, as LineTo does).
void PlotText(HDC dc, int x, int y, const char* text);
void PlotLine(HDC dc, int x0, int y0, int x1, int y1);

struct ScreenCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;   // the memory DC's original bitmap
};

// A memory DC compatible with the window's, holding a screen-sized bitmap
// (HORZRES × VERTRES); an existing canvas is released first.
void MakeScreenCanvas(HWND hwnd, ScreenCanvas& canvas);
void ReleaseScreenCanvas(ScreenCanvas& canvas);
HDC BeginCanvasPaint(HWND hwnd, ScreenCanvas& canvas, PAINTSTRUCT& ps);
void EndCanvasPaint(HWND hwnd, ScreenCanvas& canvas, PAINTSTRUCT& ps);

// A window's client size.
inline void ClientSizeOf(HWND hwnd, int& w, int& h)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    w = rc.right - rc.left;
    h = rc.bottom - rc.top;
}

struct PictureBackdrop {
    HDC pictureDC = nullptr;
    HBITMAP picture = nullptr;
    HGDIOBJ picturePrevious = nullptr;
    int pictureWidth = 0, pictureHeight = 0;   // 0 when the picture failed to load

    HDC overlayDC = nullptr;                   // the OverlayLayer
    HBITMAP overlay = nullptr;
    HGDIOBJ overlayPrevious = nullptr;

    double scale = 0;
    HDC composeDC = nullptr;
    HBITMAP compose = nullptr;
    HGDIOBJ composePrevious = nullptr;
    int composeWidth = 0, composeHeight = 0;

    int clientWidth = 0, clientHeight = 0;
};

// fileName without a path: "Talvaro3_01a_NoiseRec.bmp" is loaded as
// "./Talvaro3_01a_NoiseRec.bmp". A backdrop that holds surfaces is released
// first; when loading fails nothing is kept (picture size 0) before the
// "Image Error" box shows.
void PictureCreate(HWND hwnd, PictureBackdrop& backdrop, const char* fileName);
// Deletes the picture, overlay and compose surfaces and empties the backdrop:
// it then draws nothing until PictureCreate loads it again.
void PictureRelease(PictureBackdrop& backdrop);
void PictureResize(HWND hwnd, PictureBackdrop& backdrop);
// The overlay cleared to white, or NULL when there is nothing to compose.
HDC PictureOverlay(PictureBackdrop& backdrop);
// withOverlay false: the picture alone (windows without an overlay).
void PicturePaint(HWND hwnd, PictureBackdrop& backdrop, bool withOverlay = true);
// The whole WM_PAINT of a diagram window: the overlay cleared white and
// drawn by drawOverlay (in picture pixels, with the black pen and the white
// brush selected first and the overlay's own put back after), then
// PicturePaint. Without a picture drawOverlay is not called.
void PaintPictureWindow(HWND hwnd, PictureBackdrop& backdrop, void (*drawOverlay)(HDC overlay));
