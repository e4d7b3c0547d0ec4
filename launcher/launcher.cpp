// The suite's main window: a plain resizable window whose client area is a
// grid of four columns and five rows. The top row holds the titles of the
// course's two parts; each cell below holds one chapter's heading and the
// buttons of its programs. A button starts its program from the current
// directory as a process of its own; the launcher neither waits for it nor
// keeps any record of it.
#include "launcher.h"
#include "launcher_ids.h"

#include <htmlhelp.h>

#include <cstdio>
#include <cstring>

namespace {

const char kClassName[] = "Talvaro4";
const char kHelpFile[] = "Talvaro4_HELP.chm";

// Drawing tools, made once when the window is created and kept for the life
// of the process.
HFONT TimesFont12, TimesFont14, TimesFont24;
HFONT ArialFont14, ArialFont16;
HPEN BlackPen0, BlackPen2, BlackPen4;

// The layout of the last WM_SIZE, kept for painting.
int ClientW, ClientH;

HFONT MakeFont(int height, const char* face, DWORD family) {
  return CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, family, face);
}

void MakeDrawingTools() {
  TimesFont12 = MakeFont(12, "Times New Roman", FF_MODERN | VARIABLE_PITCH);
  TimesFont14 = MakeFont(14, "Times New Roman", FF_MODERN | VARIABLE_PITCH);
  TimesFont24 = MakeFont(24, "Times New Roman", FF_MODERN | VARIABLE_PITCH);
  ArialFont14 = MakeFont(14, "ARIAL", FF_MODERN);
  ArialFont16 = MakeFont(16, "ARIAL", FF_MODERN);
  BlackPen0 = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  BlackPen2 = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  BlackPen4 = CreatePen(PS_SOLID, 4, RGB(0, 0, 0));
}

void CreateProgramButtons(HWND hwnd, HINSTANCE instance) {
  for (const ProgramButton& b : ProgramButtons)
    CreateWindowA("button", b.text, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), instance, NULL);
}

const ProgramButton* FindProgramButton(int id) {
  for (const ProgramButton& b : ProgramButtons)
    if (b.id == id) return &b;
  return nullptr;
}

// Buttons of the left half sit a sixteenth of a column further right than
// those of the right half; the single button of chapter 8 sits a quarter row
// below its cell's top.
void LayOutButtons(HWND hwnd, int w, int h) {
  const int m = 4;
  const int cw = w / 4, rh = h / 5;
  const int bw = (cw * 3) / 4, bh = rh / 5;
  for (const ProgramButton& b : ProgramButtons) {
    int x = m + b.column * cw;
    if (b.column < 2) x += cw / 16;
    int y = b.slot > 0 ? b.row * rh + b.slot * bh : 4 * rh + rh / 4;
    MoveWindow(GetDlgItem(hwnd, b.id), x, y, bw, bh, TRUE);
  }
}

void Line(HDC hdc, int x0, int y0, int x1, int y1) {
  MoveToEx(hdc, x0, y0, NULL);
  LineTo(hdc, x1, y1);
}

void Text(HDC hdc, int x, int y, const char* text) {
  TextOutA(hdc, x, y, text, static_cast<int>(std::strlen(text)));
}

void PaintGrid(HDC hdc) {
  const int w = ClientW, h = ClientH;
  // Grid lines with the window's default pen; the first vertical one lies left
  // of the window.
  for (int i = 0; i < 4; i++) Line(hdc, (i * w) / 4 - w / 32, 0, (i * w) / 4 - w / 32, h);
  for (int i = 0; i < 5; i++) Line(hdc, 0, (i * h) / 5, w, (i * h) / 5);

  HFONT oldFont = static_cast<HFONT>(
      SelectObject(hdc, (w < h ? w : h) >= 600 ? TimesFont14 : TimesFont12));
  for (const ChapterHeading& c : ChapterHeadings) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    Text(hdc, (c.column * w) / 4 + 2, (c.row * h) / 5 + 2, buffer);
  }

  // The separator between the course's two parts, over the middle grid line.
  HPEN oldPen = static_cast<HPEN>(SelectObject(hdc, BlackPen4));
  Line(hdc, 2 * w / 4 - w / 32, 0, 2 * w / 4 - w / 32, h);
  SelectObject(hdc, oldPen);

  SelectObject(hdc, TimesFont24);
  Text(hdc, w / 64, 4, "PART I:");
  Text(hdc, w / 32 + 4, h / 8, "Signals and Systems");
  Text(hdc, w / 2 + 4, 4, "PART II:");
  Text(hdc, w / 2 + 4, h / 8, "Models in Physiology");
  SelectObject(hdc, oldFont);
}

// Starts the program relative to the current directory. The result is not
// checked: a program that is missing simply does not start. The handles are
// released at once, since the launcher never uses them.
void StartProgram(const ProgramButton& b) {
  char commandLine[MAX_PATH];
  std::snprintf(commandLine, sizeof commandLine, "%s", b.executable);
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  std::memset(&process, 0, sizeof process);
  if (CreateProcessA(b.executable, commandLine, NULL, NULL, FALSE, CREATE_NEW_PROCESS_GROUP,
                     NULL, NULL, &startup, &process)) {
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
}

void ShowAbout(HWND hwnd) {
  char text[256];
  std::snprintf(text, sizeof text, "%s\n\nProgram Suite Main Window\n\n%s", kSuiteEditionLines,
                kSuiteAuthorLines);
  MessageBoxA(hwnd, text, kClassName, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

LRESULT CALLBACK LauncherWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      MakeDrawingTools();
      CreateProgramButtons(hwnd, reinterpret_cast<LPCREATESTRUCTA>(lParam)->hInstance);
      return 0;
    case WM_SIZE:
      ClientW = LOWORD(lParam);
      ClientH = HIWORD(lParam);
      LayOutButtons(hwnd, ClientW, ClientH);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      PaintGrid(hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (const ProgramButton* b = FindProgramButton(id)) {
        StartProgram(*b);
        break;
      }
      switch (id) {
        case IDM_ABOUT:
          ShowAbout(hwnd);
          return 0;
        case IDM_EXIT:
          SendMessageA(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case IDM_HELP:
          HtmlHelpA(GetDesktopWindow(), kHelpFile, HH_DISPLAY_TOPIC, 0);
          return 0;
      }
      break;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  WNDCLASSEXA wc;
  std::memset(&wc, 0, sizeof wc);
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = LauncherWndProc;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_LAUNCHER_BIG));
  wc.hIconSm = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_LAUNCHER_SMALL));
  wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = MAKEINTRESOURCEA(IDM_LAUNCHER_MENU);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExA(&wc)) {
    MessageBoxA(NULL, "This program requires Windows 10/Windows8 or later!", kClassName,
                MB_ICONERROR);
    return 0;
  }

  // Programs are started relative to the current directory; a launcher that
  // cannot even read it has nothing to offer.
  char directory[MAX_PATH];
  if (GetCurrentDirectoryA(MAX_PATH, directory) == 0) return 1;

  HWND hwnd = CreateWindowA(kClassName, kSuiteCreditLine, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, hInstance,
                            NULL);
  ShowWindow(hwnd, nCmdShow);
  UpdateWindow(hwnd);

  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
