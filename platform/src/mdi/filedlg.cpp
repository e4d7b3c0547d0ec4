// The file-open dialog: Qt's own widget-based file dialog, kept in the
// process and run from the layer's modal loop, so that the queue keeps
// draining while it is open. The current directory is left as it is.
#include "mdi/mdi_internal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <cstring>
#include <optional>

namespace mdi {
namespace {

// Zero after a pick or a cancel; GetOpenFileNameA clears it on entry, so a code from an earlier
// call never lingers.
DWORD g_lastError = 0;

// State of the one open file dialog, shared by GetOpenFileNameA, which owns it on its stack, and
// answerOpenFile, which reaches it through g_open.
struct Open {
  QFileDialog* dialog = nullptr;
  bool done = false;
  std::optional<std::string> answer;  // set by a scripted answer
  // Tells a scripted cancel (set, with no answer) from a dialog the user closed.
  bool scripted = false;
  HWND owner = nullptr;
};
Open* g_open = nullptr;

// "Name\0pattern\0Name\0pattern\0\0" → Qt's "Name (pattern)" filters.
QStringList filters(LPCSTR f, std::vector<std::string>* patterns) {
  QStringList out;
  if (!f) return out;
  while (*f) {
    std::string name = f;
    f += name.size() + 1;
    // A name without a pattern ends the list and is dropped.
    if (!*f) break;
    std::string pat = f;
    f += pat.size() + 1;
    std::string qtPat = pat;
    // Qt separates patterns with spaces: "Text" with "*.txt;*.md" becomes "Text (*.txt *.md)".
    for (char& c : qtPat)
      if (c == ';') c = ' ';
    out << QString::fromLatin1((name + " (" + qtPat + ")").c_str());
    patterns->push_back(pat);
  }
  return out;
}

// Gives the offset of the name after the last separator or drive colon: 7 for "C:\dir\a.txt".
// False means no name is left, and the offset then equals the path's length.
bool baseName(const std::string& path, size_t* offset) {
  size_t cut = path.find_last_of("/\\:");
  *offset = cut == std::string::npos ? 0 : cut + 1;
  return *offset < path.size();
}

// Returns the chosen name into the caller's structure, as documented.
BOOL deliver(LPOPENFILENAMEA ofn, std::string path) {
  if (ofn->lpstrDefExt && *ofn->lpstrDefExt && !std::strpbrk(ofn->lpstrDefExt, "*?")) {
    size_t off;
    baseName(path, &off);
    // The search starts at the name, so a dot in a folder does not count as an extension.
    if (path.find('.', off) == std::string::npos) path += std::string(".") + ofn->lpstrDefExt;
  }
  // The terminating null must fit too; a path that doesn't fit is not copied in part.
  if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile) {
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      // The needed size in the first two bytes.
      uint16_t need = uint16_t(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, 2);
    }
    g_lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  size_t off;
  baseName(path, &off);
  ofn->nFileOffset = WORD(off);
  size_t dot = path.find_last_of('.');
  // Without an extension this is the index of the terminating null: 11 for "C:\a.b\file", where
  // the only dot lies before the name.
  ofn->nFileExtension = WORD(dot != std::string::npos && dot >= off ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    std::string title = path.substr(off);
    // A long title is cut to fit and does not fail the call.
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = 0;
  }
  g_lastError = 0;
  return TRUE;
}

}  // namespace
}  // namespace mdi

using namespace mdi;

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
  g_lastError = 0;
  if (!ofn || ofn->lStructSize < OPENFILENAME_SIZE_VERSION_400A) {
    g_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  // The modal loop dispatches messages, so a window procedure can call in here again while the
  // dialog is open.
  if (g_open) {  // one file dialog at a time
    g_lastError = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  std::vector<std::string> patterns;
  QStringList nameFilters = filters(ofn->lpstrFilter, &patterns);
  std::string initial = ofn->lpstrFile ? ofn->lpstrFile : "";
  QString dir = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? QString::fromLocal8Bit(ofn->lpstrInitialDir) : QDir::currentPath();
  const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : "Open";

  Open op;
  op.owner = ofn->hwndOwner;
  g_open = &op;
  QFileDialog dlg(nullptr, QString::fromLatin1(title), dir);
  op.dialog = &dlg;
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  // With OFN_CREATEPROMPT a missing name must get through the dialog, or the question below would
  // never be asked.
  bool mustExist = (ofn->Flags & OFN_FILEMUSTEXIST) && !(ofn->Flags & OFN_CREATEPROMPT);
  dlg.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!nameFilters.isEmpty()) {
    dlg.setNameFilters(nameFilters);
    // nFilterIndex counts from 1, so 2 selects nameFilters[1]; 0 leaves the dialog's own choice.
    int idx = int(ofn->nFilterIndex) - 1;
    if (idx >= 0 && idx < nameFilters.size()) dlg.selectNameFilter(nameFilters[idx]);
  }
  if (!initial.empty()) {
    QFileInfo fi(QString::fromLocal8Bit(initial.c_str()));
    // A bare file name keeps the starting directory set above.
    if (fi.isAbsolute() || initial.find_first_of("/\\") != std::string::npos) dlg.setDirectory(fi.absolutePath());
    dlg.selectFile(fi.fileName());
  }
  QObject::connect(&dlg, &QDialog::finished, [&](int) {
    op.done = true;
    // The loop tests done only between messages, so WM_NULL wakes a waiting GetMessageA.
    if (ofn->hwndOwner && IsWindow(ofn->hwndOwner)) PostMessageA(ofn->hwndOwner, WM_NULL, 0, 0);
  });
  dlg.setWindowModality(Qt::ApplicationModal);
  // open() returns at once; the waiting is done in modalLoop.
  dlg.open();

  layer::ModalEvent ev = modalEvent(layer::ModalEvent::OpenFile, ofn->hwndOwner, title, initial, ofn->Flags);
  BOOL result = FALSE;
  // One pass per showing: a refused or missing file opens the dialog again and repeats the
  // notifications.
  for (;;) {
    // Still true from the last pass, which would end modalLoop at once.
    op.done = false;
    ev.answered = false;
    layer::notifyModalOpened(ev);
    if (ev.answered) {
      op.scripted = true;
      op.answer = ev.answer == IDCANCEL ? std::nullopt : std::optional<std::string>(ev.answerText);
      // hide() does not emit finished, so done is set by hand.
      op.done = true;
      dlg.hide();
    }
    modalLoop(ofn->hwndOwner, [&] { return op.done; }, nullptr);
    std::optional<std::string> chosen;
    if (op.scripted) {
      chosen = op.answer;
      // Cleared so that a further pass reads the widgets again.
      op.scripted = false;
    } else if (dlg.result() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
      chosen = QDir::toNativeSeparators(dlg.selectedFiles().front()).toLocal8Bit().toStdString();
    }
    layer::notifyModalClosed(ev);
    if (!chosen) break;  // Cancel: the buffer is left as it was
    std::string path = *chosen;
    // A relative answer is resolved against the process's current directory, not the one the
    // dialog shows.
    if (!QFileInfo(QString::fromLocal8Bit(path.c_str())).isAbsolute())
      path = QDir::current().absoluteFilePath(QString::fromLocal8Bit(path.c_str())).toLocal8Bit().toStdString();
    bool exists = QFileInfo::exists(QString::fromLocal8Bit(path.c_str()));
    if (!exists && (ofn->Flags & OFN_CREATEPROMPT)) {
      // Confirmed, then returned; nothing is created here.
      size_t off;
      baseName(path, &off);
      std::string q = path.substr(off) + "\nThis file does not exist.\nDo you want to create it?";
      if (MessageBoxA(ofn->hwndOwner, q.c_str(), title, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        dlg.open();
        continue;
      }
    } else if (!exists && mustExist) {
      dlg.open();
      continue;
    }
    result = deliver(ofn, path);
    break;
  }
  // op dies with this call, so the pointer must not outlive it.
  g_open = nullptr;
  return result;
}

// Returns 0 when the title was copied, -1 for an unusable name, else the size needed with the
// null: "C:\docs\a.txt" with room for 3 gives 6.
short WINAPI GetFileTitleA(LPCSTR lpszFile, LPSTR Buf, WORD cchSize) {
  if (!lpszFile) return -1;
  std::string path = lpszFile;
  size_t off;
  if (!baseName(path, &off)) return -1;  // empty, or ends with a separator
  std::string title = path.substr(off);
  if (title.find_first_of("*?\"<>|") != std::string::npos) return -1;
  if (!Buf || cchSize < title.size() + 1) return short(title.size() + 1);
  std::memcpy(Buf, title.c_str(), title.size() + 1);
  return 0;
}

DWORD WINAPI CommDlgExtendedError(void) { return g_lastError; }

namespace layer {

// Answers a dialog that is already open; a null path cancels it. It only records the answer and
// wakes the loop, and GetOpenFileNameA then checks the path like a user's choice.
bool answerOpenFile(const char* path) {
  if (!mdi::g_open) return false;
  mdi::g_open->scripted = true;
  mdi::g_open->answer = path ? std::optional<std::string>(path) : std::nullopt;
  mdi::g_open->done = true;
  mdi::g_open->dialog->hide();
  if (mdi::g_open->owner && IsWindow(mdi::g_open->owner)) PostMessageA(mdi::g_open->owner, WM_NULL, 0, 0);
  return true;
}

}  // namespace layer
