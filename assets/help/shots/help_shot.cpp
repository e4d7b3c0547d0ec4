// Takes the screenshot of a program that its help page shows: runs the
// program under the test driver, gives its main window a fixed size, lets two
// seconds of its simulation run and saves the window, scaled to 800 pixels
// wide, as a PNG.   help_shot <file.png>
#include "driver.h"

#include <QImage>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  driver::init();
  driver::answerMessageBoxes(IDOK);
  bool saved = false;
  driver::runWinMain(&WinMain, [&] {
    driver::pump();
    HWND top = nullptr;
    for (HWND h : driver::findAll(nullptr))
      if (!driver::onUi<HWND>([&] { return GetParent(h); })) {
        top = h;
        break;
      }
    if (!top) return;
    // A move as well as a size, so that a chapter program lays out its
    // windows for the new size.
    driver::onUi([&] { MoveWindow(top, 8, 8, 1280, 800, TRUE); });
    driver::runFor(2000);
    const QImage shot = driver::capture(top).scaledToWidth(800, Qt::SmoothTransformation);
    saved = shot.save(QString::fromLocal8Bit(argv[1]), "PNG");
  });
  return saved ? 0 : 1;
}
