// Defaults for hooks other areas provide. Each is weak: the area's own
// definition replaces it when linked.
#include "layer.h"

namespace layer {

__attribute__((weak)) int menuBarHeight(HWND) { return 0; }
__attribute__((weak)) bool attachMenu(HWND, HMENU) { return false; }
__attribute__((weak)) void windowDestroying(HWND) {}
__attribute__((weak)) bool menuSysCommand(HWND, WPARAM, LPARAM) { return false; }
__attribute__((weak)) void trackSystemMenu(HWND, POINT) {}
__attribute__((weak)) void paintMenuBar(HWND, QPainter&, const QRect&) {}
__attribute__((weak)) bool menuBarMouse(HWND, UINT, POINT) { return false; }
__attribute__((weak)) void registerMdiClasses() {}

}  // namespace layer

