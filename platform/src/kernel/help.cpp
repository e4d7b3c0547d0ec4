// HtmlHelpA: shows a compiled help file in the help viewer (xchm unless the
// setting HELP_VIEWER names another; an empty setting turns help off, and so
// does the test driver's virtual clock unless HELP_VIEWER is set). The viewer
// is started directly with the file as its one argument, not waited for; a
// missing file or viewer shows nothing.
#include "kernel_internal.h"

#include <htmlhelp.h>
#include <sys/stat.h>

#include <string>

HWND WINAPI HtmlHelpA(HWND, LPCSTR file, UINT command, DWORD_PTR) {
  if (command != HH_DISPLAY_TOPIC && command != HH_DISPLAY_TOC && command != HH_DISPLAY_INDEX &&
      command != HH_DISPLAY_SEARCH)
    return nullptr;
  if (!file || !*file) return nullptr;
  // "file.chm::/topic.htm>window": the file is the part before "::" or ">".
  std::string name(file);
  size_t cut = name.find("::");
  if (cut != std::string::npos) name.erase(cut);
  cut = name.find('>');
  if (cut != std::string::npos) name.erase(cut);
  for (char& c : name)
    if (c == '\\') c = '/';
  struct stat st {};
  if (name.empty() || stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  std::string viewer = layer::setting("HELP_VIEWER").value_or(layer::virtualClock() ? "" : "xchm");
  if (viewer.empty()) return nullptr;
  char* argv[] = {viewer.data(), name.data(), nullptr};
  kernel::SpawnOptions opt;
  opt.searchPath = viewer.find('/') == std::string::npos;
  kernel::spawnDetached(viewer, argv, opt);
  return nullptr;
}
