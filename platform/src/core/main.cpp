// The process entry of every program: starts the layer, then WinMain.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace layer { int runProcess(int argc, char** argv, int (*winMain)(HINSTANCE, HINSTANCE, LPSTR, int)); }

int main(int argc, char** argv) { return layer::runProcess(argc, argv, &WinMain); }
