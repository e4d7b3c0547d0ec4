// Shared pieces of the kernel area: the objects behind file, port and process
// handles, last-error bookkeeping and failure injection.
#pragma once

#include "layer.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

namespace kernel {

// Maps an errno value to the documented error code and stores it as the
// thread's last error.
void setErrnoError(int err);
DWORD errnoToWin(int err);

// Serial port objects (serial.cpp), reached through HKind::Comm handles.
struct CommPort;
// Returns the port number n of "COMn" or "\\.\COMn" (1 … 255), else 0.
int commPortNumber(const char* name);
HANDLE commOpen(int port, DWORD access, DWORD share);
BOOL commRead(CommPort* port, void* buf, DWORD n, DWORD* done);
BOOL commWrite(CommPort* port, const void* buf, DWORD n, DWORD* done);
void commClose(CommPort* port);

// Process handles (process.cpp): HKind::Process and HKind::Thread.
BOOL processCloseHandle(HANDLE h);

// Failure injection for tests: WINLAYER_FAIL is a comma-separated list of
// API names, each optionally "=value". Returns true when name is listed and
// stores the value (defaultValue when none is given).
bool injectedFailure(const char* name, long defaultValue, long* value);

// Starts a program directly (no shell) without waiting; the child is reaped
// by the layer when it ends. Returns the child's pid, or -1 with errno set.
struct SpawnOptions {
  bool newGroup = false;
  bool searchPath = false;          // look the program up in PATH (viewers)
  const char* directory = nullptr;  // working directory of the child
  char* const* envp = nullptr;      // nullptr: inherit
};
int spawnDetached(const std::string& path, char* const* argv, const SpawnOptions& opt);

}  // namespace kernel
