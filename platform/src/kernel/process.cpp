// Processes: CreateProcessA over posix_spawn (no shell, no search path), the
// current directory, and the reaping of finished children.
#include "kernel_internal.h"

#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// State shared by the reaping thread and the handles. pid is set before that thread starts and
// does not change afterwards; done and exitCode are guarded by lock.
struct Child {
  pid_t pid = 0;
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
};

// One handle (process or thread) onto a child's shared state.
struct ChildRef {
  // Handles store a plain pointer, so this small heap object holds the shared ownership for one
  // handle.
  std::shared_ptr<Child> child;
};

// Every child is waited for by a small thread of its own, so none is left a
// zombie, whether or not its handles are kept.
void reap(std::shared_ptr<Child> c) {
  // The lambda copies the shared pointer, so the Child stays alive until the thread has stored the
  // result, even if both handles are closed first.
  std::thread([c] {
    int status = 0;
    pid_t r;
    do r = waitpid(c->pid, &status, 0);
    while (r < 0 && errno == EINTR);
    std::lock_guard<std::mutex> g(c->lock);
    c->done = true;
    // A normal exit keeps its status. Death by a signal becomes 128 plus its number, so SIGKILL,
    // number 9, gives 137. If waitpid itself failed there is no status, and 0 is stored.
    if (r == c->pid && WIFEXITED(status)) c->exitCode = DWORD(WEXITSTATUS(status));
    else if (r == c->pid && WIFSIGNALED(status)) c->exitCode = DWORD(128 + WTERMSIG(status));
    else c->exitCode = 0;
    c->ended.notify_all();
  }).detach();
}

// Starts the program and its reaping thread, and returns the shared state. On failure it returns
// null and stores the error number in err.
std::shared_ptr<Child> spawnChild(const std::string& path, char* const* argv, const kernel::SpawnOptions& opt,
                                  int* err) {
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  // The attributes set below take effect only when their flags are given here.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (opt.newGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 makes the child the leader of a new group whose id is its own pid.
    posix_spawnattr_setpgroup(&attr, 0);
  }
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // Signals ignored by this process would stay ignored in the new program, and blocked ones would
  // stay blocked, so the defaults and an empty mask are set explicitly.
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGQUIT}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, flags);
  if (opt.directory) posix_spawn_file_actions_addchdir_np(&fa, opt.directory);
  pid_t pid = 0;
  char* const* envp = opt.envp ? opt.envp : environ;
  int r = opt.searchPath ? posix_spawnp(&pid, path.c_str(), &fa, &attr, argv, envp)
                         : posix_spawn(&pid, path.c_str(), &fa, &attr, argv, envp);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number instead of setting errno.
  if (r != 0) {
    *err = r;
    return nullptr;
  }
  auto c = std::make_shared<Child>();
  c->pid = pid;
  // The reaping thread must start for each child that was spawned, or the child would remain a
  // zombie.
  reap(c);
  return c;
}

// The command line split as the programs' platform does: blanks separate,
// double quotes group, backslashes escape only before a quote.
std::vector<std::string> splitCommandLine(const char* s) {
  std::vector<std::string> out;
  const char* p = s;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string arg;
    bool quoted = false;
    // Blanks end the argument only outside quotes. Since the push follows this loop, a bare pair
    // of quotes yields an empty argument.
    while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
      if (*p == '\\') {
        size_t n = 0;
        while (p[n] == '\\') ++n;
        // Before a quote, two backslashes stand for one. Three backslashes and a quote give one
        // backslash and a literal quote; two and a quote give one backslash, and the quote is left
        // for the next pass, where it opens or closes a group.
        if (p[n] == '"') {
          arg.append(n / 2, '\\');
          p += n;
          if (n % 2) {
            arg += '"';
            ++p;
          }
        } else {
          arg.append(n, '\\');
          p += n;
        }
      } else if (*p == '"') {
        quoted = !quoted;
        ++p;
      } else {
        arg += *p++;
      }
    }
    out.push_back(arg);
  }
  return out;
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  // The regular file test is needed because directories usually carry the execute permission too.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

namespace kernel {

// No handle is made, so the reaping thread holds the last reference once this returns. The pid may
// belong to a child that has already ended.
int spawnDetached(const std::string& path, char* const* argv, const SpawnOptions& opt) {
  int err = 0;
  auto c = spawnChild(path, argv, opt, &err);
  if (!c) {
    errno = err;
    return -1;
  }
  return c->pid;
}

// Releases one reference; the child keeps running. Returns FALSE without setting the last error
// for other kinds of handle, which leaves that to CloseHandle.
BOOL processCloseHandle(HANDLE h) {
  auto v = reinterpret_cast<uintptr_t>(h);
  layer::HKind k = layer::handleKind(v);
  if (k != layer::HKind::Process && k != layer::HKind::Thread) return FALSE;
  auto* ref = static_cast<ChildRef*>(layer::handleGet(v, k));
  layer::handleFree(v);
  delete ref;
  return TRUE;
}

}  // namespace kernel

// Process and thread handles lead to the same Child, so both can be waited on. The pointer is
// borrowed from the handle's reference, and no new share is taken.
static Child* childOf(HANDLE h) {
  auto v = reinterpret_cast<uintptr_t>(h);
  layer::HKind k = layer::handleKind(v);
  if (k != layer::HKind::Process && k != layer::HKind::Thread) return nullptr;
  auto* ref = static_cast<ChildRef*>(layer::handleGet(v, k));
  return ref ? ref->child.get() : nullptr;
}

BOOL WINAPI CreateProcessA(LPCSTR app, LPSTR cmdLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL, DWORD flags, LPVOID environment, LPCSTR directory,
                           LPSTARTUPINFOA, LPPROCESS_INFORMATION pi) {
  std::vector<std::string> args = cmdLine ? splitCommandLine(cmdLine) : std::vector<std::string>{};
  // app decides which program runs, while the arguments still come from cmdLine. Without app, the
  // first argument names the program.
  std::string name = app ? std::string(app) : (args.empty() ? std::string() : args[0]);
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The program expects at least argv[0], so the name as given fills in for a missing or blank
  // command line.
  if (args.empty()) args.push_back(name);
  for (char& c : name)
    if (c == '\\') c = '/';
  // A relative name means the current directory only; "X.exe" that does not
  // exist stands for the program "X" beside it.
  std::string path = name.find('/') == std::string::npos ? "./" + name : name;
  if (!isExecutableFile(path) && path.size() > 4 &&
      strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0) {
    // "tool.exe" has become "./tool.exe" by now; if that is not an executable file but "./tool"
    // is, the latter is started.
    std::string bare = path.substr(0, path.size() - 4);
    if (isExecutableFile(bare)) path = bare;
  }
  struct stat st {};
  // Checked before spawning so that a missing file and one that may not be executed give different
  // error codes.
  if (stat(path.c_str(), &st) != 0) {
    kernel::setErrnoError(errno);
    return FALSE;
  }
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The pointers lead into args, which must not change until the child has been spawned.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // An environment block: "name=value\0...\0\0".
  std::vector<char*> envp;
  // An empty block still yields a list holding just the terminator, so the child gets no
  // variables; a null environment makes it inherit this process's.
  if (environment) {
    for (char* e = static_cast<char*>(environment); *e; e += std::strlen(e) + 1) envp.push_back(e);
    envp.push_back(nullptr);
  }
  std::string dir = directory ? std::string(directory) : std::string();
  for (char& c : dir)
    if (c == '\\') c = '/';
  kernel::SpawnOptions opt;
  opt.newGroup = flags & CREATE_NEW_PROCESS_GROUP;
  opt.directory = directory ? dir.c_str() : nullptr;
  opt.envp = environment ? envp.data() : nullptr;
  int err = 0;
  auto child = spawnChild(path, argv.data(), opt, &err);
  if (!child) {
    kernel::setErrnoError(err);
    return FALSE;
  }
  if (pi) {
    // Each handle has its own reference, so they can be closed in either order.
    pi->hProcess = layer::handleMake<HANDLE>(layer::HKind::Process, new ChildRef{child});
    pi->hThread = layer::handleMake<HANDLE>(layer::HKind::Thread, new ChildRef{child});
    // Process and thread are given the same id, the child's pid.
    pi->dwProcessId = DWORD(child->pid);
    pi->dwThreadId = DWORD(child->pid);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE h, LPDWORD code) {
  Child* c = childOf(h);
  if (!c || !code) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The lock keeps the read from crossing with the reaping thread. While the child runs the code
  // is STILL_ACTIVE.
  std::lock_guard<std::mutex> g(c->lock);
  *code = c->exitCode;
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE h, DWORD ms) {
  Child* c = childOf(h);
  if (!c) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // Waiting on done rather than on the notification alone covers a child that ended before the
  // call as well as spurious wake-ups. The state is not consumed, so later waits succeed at once.
  std::unique_lock<std::mutex> g(c->lock);
  if (ms == INFINITE) {
    c->ended.wait(g, [c] { return c->done; });
    return WAIT_OBJECT_0;
  }
  return c->ended.wait_for(g, std::chrono::milliseconds(ms), [c] { return c->done; }) ? WAIT_OBJECT_0
                                                                                      : WAIT_TIMEOUT;
}

DWORD WINAPI GetCurrentProcessId(void) { return DWORD(getpid()); }

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buf) {
  std::vector<char> tmp(PATH_MAX + 1);
  if (!getcwd(tmp.data(), tmp.size())) {
    kernel::setErrnoError(errno);
    return 0;
  }
  DWORD len = DWORD(std::strlen(tmp.data()));
  // For "/tmp", a size of 4 writes nothing and returns 5, while a size of 5 writes the text and
  // returns 4. A result not below size therefore means the buffer was too small.
  if (!buf || size <= len) return len + 1;  // the size needed, terminator included
  std::memcpy(buf, tmp.data(), len + 1);
  return len;
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  // Changes the directory for the whole process, so relative names in the file calls and in
  // CreateProcessA are resolved from there afterwards.
  if (chdir(p.c_str()) != 0) {
    kernel::setErrnoError(errno);
    return FALSE;
  }
  return TRUE;
}
