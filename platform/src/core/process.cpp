// The layer's start: QApplication with the fixed look, the system classes,
// the process instance, and the process entry that runs WinMain.
#include "core/wnd.h"

#include <QApplication>
#include <QPalette>
#include <QSessionManager>
#include <QStyleFactory>

#include <cstdlib>

namespace layer {
void useRealScreen();
namespace core {
void setSyncFlush(bool on);

namespace {
// Set before the work in ensureStarted begins, so a call made from inside that work returns at
// once.
bool g_started = false;

// A COLORREF keeps red in its lowest byte, so 0x000000FF gives QColor(255, 0, 0); the channels are
// taken out by name, not passed on as one number.
QColor qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void applyLook() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  if (QStyle* s = QStyleFactory::create("Fusion")) app->setStyle(s);
  QPalette pal;
  pal.setColor(QPalette::Window, qc(sysColor(COLOR_BTNFACE)));
  pal.setColor(QPalette::WindowText, qc(sysColor(COLOR_WINDOWTEXT)));
  pal.setColor(QPalette::Base, qc(sysColor(COLOR_WINDOW)));
  pal.setColor(QPalette::AlternateBase, qc(sysColor(COLOR_BTNFACE)));
  pal.setColor(QPalette::Text, qc(sysColor(COLOR_WINDOWTEXT)));
  pal.setColor(QPalette::Button, qc(sysColor(COLOR_BTNFACE)));
  pal.setColor(QPalette::ButtonText, qc(sysColor(COLOR_BTNTEXT)));
  pal.setColor(QPalette::Highlight, qc(sysColor(COLOR_HIGHLIGHT)));
  pal.setColor(QPalette::HighlightedText, qc(sysColor(COLOR_HIGHLIGHTTEXT)));
  pal.setColor(QPalette::Light, qc(sysColor(COLOR_BTNHIGHLIGHT)));
  pal.setColor(QPalette::Midlight, qc(sysColor(COLOR_3DLIGHT)));
  pal.setColor(QPalette::Mid, qc(sysColor(COLOR_BTNSHADOW)));
  pal.setColor(QPalette::Dark, qc(sysColor(COLOR_BTNSHADOW)));
  pal.setColor(QPalette::Shadow, qc(sysColor(COLOR_3DDKSHADOW)));
  // The calls above name no group and so set the colour for all groups, Disabled included. These
  // three must come after them or the grey would be overwritten.
  pal.setColor(QPalette::Disabled, QPalette::WindowText, qc(sysColor(COLOR_GRAYTEXT)));
  pal.setColor(QPalette::Disabled, QPalette::Text, qc(sysColor(COLOR_GRAYTEXT)));
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, qc(sysColor(COLOR_GRAYTEXT)));
  app->setPalette(pal);
}
}  // namespace

void ensureStarted() {
  if (g_started) return;
  g_started = true;
  if (!QCoreApplication::instance()) {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, hence statics
    // and not locals.
    static int argc = 1;
    static char name[] = "winlayer";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  applyLook();
  useRealScreen();
  desktop();
  registerLayerClasses();
}

}  // namespace core

HINSTANCE processInstance() {
  static HINSTANCE inst = handleMake<HINSTANCE>(HKind::Instance, nullptr);
  return inst;
}

void startLayer(bool underDriver) {
  // The clock is switched before ensureStarted, so that the start already runs under it.
  if (underDriver) setVirtualClock(true);
  core::ensureStarted();
  // Comes after ensureStarted, as the platform name is known only once the application exists.
  core::setSyncFlush(!underDriver && QGuiApplication::platformName() != "offscreen");
}

// Asks the windows in turn and stops at the first refusal, then tells all that still exist the
// outcome. With three windows and the second refusing, the third is never asked, yet each gets
// WM_ENDSESSION with FALSE.
bool sessionEnding() {
  // Handles are copied first, since a handler may destroy windows while the loops run; IsWindow
  // then skips those gone.
  std::vector<HWND> tops;
  for (Wnd* t : core::topLevels()) tops.push_back(t->hwnd);
  bool agreed = true;
  for (HWND h : tops)
    if (IsWindow(h) && !SendMessageA(h, WM_QUERYENDSESSION, 0, 0)) {
      agreed = false;
      break;
    }
  for (HWND h : tops)
    if (IsWindow(h)) SendMessageA(h, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
  return agreed;
}

int runProcess(int argc, char** argv, int (*winMain)(HINSTANCE, HINSTANCE, LPSTR, int)) {
  static int s_argc = argc;
  // Made here with the real arguments, so ensureStarted finds an instance and doesn't make its
  // own.
  if (!QCoreApplication::instance()) new QApplication(s_argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
#ifndef QT_NO_SESSIONMANAGER
  // The desktop's log-off or shutdown: the windows are asked first.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
    if (!sessionEnding()) manager.cancel();
  });
#endif
  startLayer(false);
  static char empty[] = "";
  int code = winMain(processInstance(), nullptr, empty, SW_SHOWNORMAL);
  return code;
}

}  // namespace layer
