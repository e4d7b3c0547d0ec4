// Window DCs over a window's retained surface (the window manager keeps the
// pixels; see layer::windowSurface), and the hooks other areas draw through.
#include "gdi/gdi_internal.h"

namespace gdi {
namespace {

bool refreshWindow(DC* dc) {
  layer::Surface s;
  if (!layer::windowSurface(dc->hwnd, &s, dc->keepLent) || !s.image || s.image->isNull()) return false;
  dc->target = s.image;
  dc->mono = false;
  dc->origin = QPoint(s.clientX, s.clientY);
  dc->bounds = QRect(s.clientX, s.clientY, s.clientW, s.clientH) & s.image->rect();
  dc->surfaceWrites = s.writes;
  dc->surfaceCopy = s.copy;
  dc->clip.clear();
  if (dc->hasClip) {
    for (const QRect& r : dc->clientClip)
      if (QRect c = r.translated(dc->origin) & dc->bounds; !c.isEmpty()) dc->clip.push_back(c);
  } else if (!dc->bounds.isEmpty()) {
    dc->clip.push_back(dc->bounds);
  }
  return true;
}

// System-colour brushes need the window manager's colour table; linking
// window DCs brings it in.
const bool kHooked = (sysColorHook = &layer::sysColor, true);

}  // namespace
}  // namespace gdi

using namespace gdi;

namespace layer {

HDC createWindowDC(HWND hwnd, const QRegion* clip) {
  (void)kHooked;
  auto dc = std::make_unique<DC>();
  dc->memory = false;
  dc->hwnd = hwnd;
  dc->refresh = &refreshWindow;
  if (clip) {
    dc->hasClip = true;
    dc->clientClip = *clip;
  }
  return newDC(std::move(dc));
}

void releaseWindowDC(HDC hdc) {
  DC* dc = dcOf(hdc);
  if (!dc || dc->memory) return;
  closePainter(dc);
  HWND hwnd = dc->hwnd;
  // What was drawn, or the whole clip when some drawing did not say where.
  QRegion shown;
  dc->keepLent = true;  // (only the DC's geometry is wanted here)
  if ((dc->drewSomewhere || !dc->drawn.empty()) && refreshWindow(dc)) {
    QRect b;
    for (const QRect& c : dc->clip) b |= c;
    shown = dc->drewSomewhere ? QRegion(b) : drawnRegion(dc) & b;
    shown.translate(-dc->origin);
  }
  freeDC(hdc);
  if (!shown.isEmpty()) surfaceChanged(hwnd, shown);
}

}  // namespace layer
