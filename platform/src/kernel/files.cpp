// Files: CreateFileA over POSIX descriptors with Windows' creation and
// sharing rules, buffered reads, and the handle calls shared with serial
// ports and processes (ReadFile, WriteFile, CloseHandle).
#include "kernel_internal.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Kept per thread, so a failing call in one thread cannot overwrite the code another thread is
// about to read.
thread_local DWORD g_lastError = 0;

// Open files of this process by (device, inode), for the sharing check that
// a lock between processes cannot express (read against write sharing).
struct OpenEntry {
  DWORD access;
  DWORD share;
};
// One entry per open handle, so several handles on one file sit under the same key. The entries
// point into File objects and are not owned here; closeFile must take an entry out before it
// deletes the File.
struct ShareTable {
  std::mutex lock;
  std::multimap<std::pair<dev_t, ino_t>, OpenEntry*> open;
};
// Created on first use and never destroyed, so a handle closed while static destructors run still
// finds the table.
ShareTable& shares() {
  static ShareTable* t = new ShareTable;
  return *t;
}

// Two opens fit together when the access of each is allowed by the share mode of the other, hence
// the tests in both directions. Example: a reads and shares reading, b reads and writes and shares
// both. b permits what a does, but a does not share writing, so the last test reports a conflict.
bool sharingConflict(const OpenEntry& a, const OpenEntry& b) {
  const DWORD kRead = GENERIC_READ | GENERIC_ALL, kWrite = GENERIC_WRITE | GENERIC_ALL;
  if ((a.access & kRead) && !(b.share & FILE_SHARE_READ)) return true;
  if ((a.access & kWrite) && !(b.share & FILE_SHARE_WRITE)) return true;
  if ((b.access & kRead) && !(a.share & FILE_SHARE_READ)) return true;
  if ((b.access & kWrite) && !(a.share & FILE_SHARE_WRITE)) return true;
  return false;
}

constexpr size_t kReadBuffer = 64 * 1024;

// Must stay at one address while open, because the share table keeps a pointer to its share
// member. Reads and writes pass pos to pread and pwrite, so the descriptor's own offset plays no
// part.
struct File {
  int fd = -1;
  DWORD access = 0;
  OpenEntry share{};
  std::pair<dev_t, ino_t> key{};
  // Absolute path that closeFile unlinks; empty means the file is kept.
  std::string deleteOnClose;
  uint64_t pos = 0;                 // the handle's file pointer
  std::vector<uint8_t> buf;         // read-ahead of the bytes at [bufStart, bufStart + bufLen)
  uint64_t bufStart = 0;
  // Zero means nothing is buffered, whatever bufStart and the size of buf say.
  size_t bufLen = 0;
};

std::string hostPath(const char* name) {
  std::string p(name);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

// Undoes an open that has reached the share table, for CloseHandle and for the late failures in
// CreateFileA. Closing the descriptor also gives up its flock lock.
void closeFile(File* f) {
  {
    ShareTable& t = shares();
    std::lock_guard<std::mutex> g(t.lock);
    auto range = t.open.equal_range(f->key);
    for (auto it = range.first; it != range.second; ++it) {
      // Matched by address, since other handles on the same file have the same key and may have
      // equal access and share values.
      if (it->second == &f->share) {
        t.open.erase(it);
        break;
      }
    }
  }
  if (!f->deleteOnClose.empty()) unlink(f->deleteOnClose.c_str());
  close(f->fd);
  delete f;
}

// Callers take null to mean that h is no file handle; ReadFile, WriteFile and CloseHandle then try
// the other kinds.
File* fileOf(HANDLE h) { return layer::handleAs<File>(h, layer::HKind::File); }

}  // namespace

namespace kernel {

DWORD errnoToWin(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: case EBUSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOSPC: return ERROR_WRITE_FAULT;
    default: return ERROR_GEN_FAILURE;
  }
}

void setErrnoError(int err) { g_lastError = errnoToWin(err); }

// Walks the list item by item and compares names without regard to case, ignoring blanks around
// them. With the list "GlobalLock, GlobalAlloc=5", asking for GlobalAlloc stores 5, while
// GlobalLock stores defaultValue. The first match wins, and value is left untouched when nothing
// matches.
bool injectedFailure(const char* name, long defaultValue, long* value) {
  auto list = layer::setting("FAIL");
  if (!list) return false;
  size_t n = std::strlen(name);
  const std::string& s = *list;
  size_t i = 0;
  while (i <= s.size()) {
    size_t end = s.find(',', i);
    if (end == std::string::npos) end = s.size();
    std::string item = s.substr(i, end - i);
    size_t eq = item.find('=');
    // Without "=", eq is npos and the whole item becomes the key.
    std::string key = item.substr(0, eq);
    while (!key.empty() && key.front() == ' ') key.erase(key.begin());
    while (!key.empty() && key.back() == ' ') key.pop_back();
    if (key.size() == n && strncasecmp(key.c_str(), name, n) == 0) {
      *value = eq == std::string::npos ? defaultValue : std::strtol(item.c_str() + eq + 1, nullptr, 0);
      return true;
    }
    i = end + 1;
  }
  return false;
}

}  // namespace kernel

DWORD WINAPI GetLastError(void) { return g_lastError; }
void WINAPI SetLastError(DWORD code) { g_lastError = code; }

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD flags, HANDLE) {
  if (!name || !*name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Port names are recognised before any path handling, so "COM3" never reaches the file system as
  // a file name.
  if (int port = kernel::commPortNumber(name)) {
    if (disposition != OPEN_EXISTING) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    return kernel::commOpen(port, access, share);
  }
  // Expanded once here, so that ReadFile and WriteFile need to test only the specific bit.
  if (access & GENERIC_ALL) access |= GENERIC_READ | GENERIC_WRITE;
  const bool rd = access & GENERIC_READ, wr = access & GENERIC_WRITE;
  // With neither right asked for, the descriptor is still opened for reading, but ReadFile refuses
  // it because access lacks GENERIC_READ.
  int oflags = O_CLOEXEC | (rd && wr ? O_RDWR : wr ? O_WRONLY : O_RDONLY);
  // No case adds O_TRUNC: an existing file must keep its contents until the sharing checks have
  // passed. The truncation follows further down.
  switch (disposition) {
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: case OPEN_ALWAYS: oflags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    case TRUNCATE_EXISTING:
      if (!wr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  std::string path = hostPath(name);
  // Looked up before open, because afterwards a file that O_CREAT has just made looks the same as
  // an old one.
  struct stat before {};
  const bool existed = stat(path.c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = open(path.c_str(), oflags, mode);
  if (fd < 0) {
    kernel::setErrnoError(errno);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  fstat(fd, &st);
  auto* f = new File;
  f->fd = fd;
  f->access = access;
  f->share = {access, share};
  // Taken from the open descriptor, so different names or links for one file give the same key.
  f->key = {st.st_dev, st.st_ino};
  // Sharing: against this process's own opens, then against other processes
  // with a lock (exclusive when nothing is shared).
  {
    // Held over the check, the flock and the insertion; otherwise two threads could both pass the
    // check before either had added its entry.
    ShareTable& t = shares();
    std::lock_guard<std::mutex> g(t.lock);
    auto range = t.open.equal_range(f->key);
    for (auto it = range.first; it != range.second; ++it) {
      if (sharingConflict(*it->second, f->share)) {
        close(fd);
        delete f;
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
      }
    }
    // FILE_SHARE_DELETE alone counts as sharing nothing and so takes the exclusive lock.
    int lockOp = (share & (FILE_SHARE_READ | FILE_SHARE_WRITE)) == 0 ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a conflict fail at once instead of blocking with the share table locked.
    if (flock(fd, lockOp | LOCK_NB) != 0) {
      close(fd);
      delete f;
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
    t.open.emplace(f->key, &f->share);
  }
  if ((disposition == CREATE_ALWAYS && existed) || disposition == TRUNCATE_EXISTING) {
    if (ftruncate(fd, 0) != 0) {
      // Saved because the calls inside closeFile may change errno.
      int e = errno;
      closeFile(f);
      kernel::setErrnoError(e);
      return INVALID_HANDLE_VALUE;
    }
  }
  if (flags & FILE_FLAG_DELETE_ON_CLOSE) {
    // Made absolute now, since SetCurrentDirectoryA may change what a relative path means before
    // the handle is closed.
    char* abs = realpath(path.c_str(), nullptr);
    if (abs) {
      f->deleteOnClose = abs;
      free(abs);
    }
  }
  HANDLE h = layer::handleMake<HANDLE>(layer::HKind::File, f);
  if (!h) {
    closeFile(f);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  // A successful open also sets the last error: it is how the caller learns whether CREATE_ALWAYS
  // or OPEN_ALWAYS found an existing file.
  SetLastError((existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS))
                   ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL WINAPI ReadFile(HANDLE h, LPVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED) {
  if (done) *done = 0;
  File* f = fileOf(h);
  if (!f) {
    if (auto* port = layer::handleAs<kernel::CommPort>(h, layer::HKind::Comm))
      return kernel::commRead(port, buffer, n, done);
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!(f->access & GENERIC_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (n && !buffer) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  DWORD got = 0;
  // Each pass copies from the buffer, reads straight into the caller's memory or refills the
  // buffer. Example: 70000 bytes wanted with 6000 still buffered. The first pass copies 6000; the
  // remaining 64000 are below kReadBuffer, so the next refills the buffer and the third copies
  // them, leaving up to 1536 bytes for later calls.
  while (got < n) {
    if (f->pos >= f->bufStart && f->pos < f->bufStart + f->bufLen) {
      size_t off = size_t(f->pos - f->bufStart);
      size_t take = std::min<size_t>(n - got, f->bufLen - off);
      std::memcpy(out + got, f->buf.data() + off, take);
      got += DWORD(take);
      f->pos += take;
      continue;
    }
    if (n - got >= kReadBuffer) {  // large reads bypass the buffer
      ssize_t r = pread(f->fd, out + got, n - got, off_t(f->pos));
      if (r < 0) {
        if (errno == EINTR) continue;
        kernel::setErrnoError(errno);
        if (done) *done = got;
        return FALSE;
      }
      if (r == 0) break;
      got += DWORD(r);
      f->pos += uint64_t(r);
      continue;
    }
    f->buf.resize(kReadBuffer);
    ssize_t r = pread(f->fd, f->buf.data(), kReadBuffer, off_t(f->pos));
    if (r < 0) {
      if (errno == EINTR) continue;
      kernel::setErrnoError(errno);
      // The failed pread may have disturbed buf, so its old contents must not be served again.
      f->bufLen = 0;
      if (done) *done = got;
      return FALSE;
    }
    f->bufStart = f->pos;
    f->bufLen = size_t(r);
    // bufLen is now 0, so a later read at this position asks the file again and sees data appended
    // meanwhile.
    if (r == 0) break;  // end of file: TRUE with what was read
  }
  if (done) *done = got;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE h, LPCVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED) {
  if (done) *done = 0;
  File* f = fileOf(h);
  if (!f) {
    if (auto* port = layer::handleAs<kernel::CommPort>(h, layer::HKind::Comm))
      return kernel::commWrite(port, buffer, n, done);
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!(f->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (n && !buffer) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  const auto* in = static_cast<const uint8_t*>(buffer);
  DWORD put = 0;
  while (put < n) {
    // pwrite may take fewer bytes than asked, so the loop goes on from put until n bytes are
    // written or an error ends it.
    ssize_t r = pwrite(f->fd, in + put, n - put, off_t(f->pos));
    if (r < 0) {
      if (errno == EINTR) continue;
      kernel::setErrnoError(errno);
      break;
    }
    put += DWORD(r);
    f->pos += uint64_t(r);
  }
  // The read-ahead no longer matches the file where it overlaps the write.
  f->bufLen = 0;
  if (done) *done = put;
  // A write cut short by an error returns FALSE, yet done and pos still count the bytes that went
  // out.
  return put == n;
}

DWORD WINAPI SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method) {
  File* f = fileOf(h);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  // The two halves form one signed 64-bit distance. The low half goes through uint32_t so that its
  // sign bit does not spread into the high half: high -1 with low -10 gives -10, high 1 with low 0
  // gives 4294967296.
  int64_t move = distanceHigh ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                              : int64_t(distance);
  int64_t base;
  switch (method) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = int64_t(f->pos); break;
    case FILE_END: {
      struct stat st {};
      if (fstat(f->fd, &st) != 0) {
        kernel::setErrnoError(errno);
        return INVALID_SET_FILE_POINTER;
      }
      base = st.st_size;
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  int64_t target = base + move;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without distanceHigh the result must fit the return value, and 0xFFFFFFFF is excluded because
  // it equals INVALID_SET_FILE_POINTER.
  if (!distanceHigh && target > int64_t(0xFFFFFFFEll)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The position may lie beyond the end of the file. The read-ahead stays, since ReadFile checks
  // pos against its range.
  f->pos = uint64_t(target);
  if (distanceHigh) *distanceHigh = LONG(uint64_t(target) >> 32);
  // With distanceHigh given, a valid low half can equal INVALID_SET_FILE_POINTER; the cleared
  // error lets the caller tell it from a failure.
  SetLastError(ERROR_SUCCESS);
  return DWORD(uint64_t(target) & 0xFFFFFFFFu);
}

DWORD WINAPI GetFileSize(HANDLE h, LPDWORD high) {
  File* f = fileOf(h);
  struct stat st {};
  if (!f || fstat(f->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = uint64_t(st.st_size);
  if (high) *high = DWORD(size >> 32);
  // Cleared for the same reason: the low half of a large size can equal INVALID_FILE_SIZE.
  SetLastError(ERROR_SUCCESS);
  return DWORD(size & 0xFFFFFFFFu);
}

BOOL WINAPI FlushFileBuffers(HANDLE h) {
  if (layer::handleAs<kernel::CommPort>(h, layer::HKind::Comm)) return TRUE;
  File* f = fileOf(h);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // fsync gives EINVAL for descriptors that do not support syncing, which counts as success here.
  if (fsync(f->fd) != 0 && errno != EINVAL) {
    kernel::setErrnoError(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE h) {
  if (File* f = fileOf(h)) {
    // The handle leaves the table before its object is destroyed, so a lookup cannot return a File
    // that is already deleted.
    layer::handleFree(reinterpret_cast<uintptr_t>(h));
    closeFile(f);
    return TRUE;
  }
  if (auto* port = layer::handleAs<kernel::CommPort>(h, layer::HKind::Comm)) {
    layer::handleFree(reinterpret_cast<uintptr_t>(h));
    kernel::commClose(port);
    return TRUE;
  }
  if (kernel::processCloseHandle(h)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

BOOL WINAPI DeleteFileA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string path = hostPath(name);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(path.c_str()) != 0) {
    kernel::setErrnoError(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st {};
  if (stat(hostPath(name).c_str(), &st) != 0) {
    kernel::setErrnoError(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (access(hostPath(name).c_str(), W_OK) != 0) a |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL stands for the absence of other attributes, so it is not combined with
  // them.
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}
