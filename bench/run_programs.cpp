// The program benchmark: starts every listed program that is built, headless
// and on an X display of its own (Xvfb, 1920 x 1080, with the evilwm window
// manager when it is installed), each with the settings
// file its line asks for, and prints one table of what each run reached.
//
//   suite_bench_programs --suite <folder> --list <programs.txt> [--seconds N] [--no-xvfb]
//
// Each run gets its own copy of the suite folder (the executables linked, the
// rest copied) with the listed settings file written into it. The figures
// come from the layer's run figures (WINLAYER_STATS) and from /proc:
//   interval   the interval of the timer that fired most often (ms)
//   ticks/s    how often that timer fired per second of real time
//   cpu %      user + system time of the process per second of real time
//   rss MB     resident memory at the end of the run
//   paint ms   from starting the process to the end of its first complete paint
// The rates cover the N seconds (default 10) that follow the first paint.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
  std::string name, settingsFile;
  std::vector<std::string> values;
};

struct Result {
  bool ok = false;
  std::string why;  // when not ok
  unsigned interval = 0;
  double ticksPerSecond = 0, cpuPercent = 0, rssMb = 0, paintMs = 0;
};

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleepMs(int ms) {
  timespec ts{ms / 1000, long(ms % 1000) * 1000000};
  nanosleep(&ts, nullptr);
}

std::vector<Program> readList(const std::string& path) {
  std::vector<Program> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    Program p;
    std::string values;
    if (!(fields >> p.name) || p.name[0] == '#') continue;
    fields >> p.settingsFile >> values;
    if (p.settingsFile == "-") p.settingsFile.clear();
    std::string v;
    std::istringstream vs(values == "-" ? std::string() : values);
    while (std::getline(vs, v, ',')) p.values.push_back(v);
    out.push_back(std::move(p));
  }
  return out;
}

bool copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return bool(in) && bool(out);
}

// The run's own suite folder: executables linked, everything else copied,
// sub-folders copied the same way.
bool populate(const std::string& from, const std::string& to) {
  DIR* d = opendir(from.c_str());
  if (!d) return false;
  bool ok = true;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string src = from + "/" + n, dst = to + "/" + n;
    struct stat st{};
    if (stat(src.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ok = mkdir(dst.c_str(), 0755) == 0 && populate(src, dst) && ok;
    } else if (st.st_mode & S_IXUSR) {
      ok = symlink(src.c_str(), dst.c_str()) == 0 && ok;
    } else {
      ok = copyFile(src, dst) && ok;
    }
  }
  closedir(d);
  return ok;
}

void removeTree(const std::string& path) {
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      std::string p = path + "/" + n;
      struct stat st{};
      if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(p);
      else unlink(p.c_str());
    }
    closedir(d);
  }
  rmdir(path.c_str());
}

struct Snapshot {
  int64_t time = 0, firstPaint = 0;
  std::vector<std::pair<unsigned, uint64_t>> timers;  // interval, count
};

std::optional<Snapshot> readStats(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  Snapshot s;
  std::string key;
  while (in >> key) {
    if (key == "time") in >> s.time;
    else if (key == "first_paint") in >> s.firstPaint;
    else if (key == "timer") {
      unsigned iv = 0;
      uint64_t n = 0;
      in >> iv >> n;
      s.timers.emplace_back(iv, n);
    } else {
      std::getline(in, key);
    }
  }
  if (s.time == 0) return std::nullopt;
  return s;
}

// User + system time of a process in seconds, from /proc/<pid>/stat.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {  // field 3 is the state
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double rssMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

bool running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 150; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    sleepMs(20);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

pid_t spawn(const std::string& exe, const std::string& dir, const std::vector<std::string>& env,
            const std::string& log) {
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    execve(exe.c_str(), argv, envp.data());
    _exit(127);
  }
  return pid;
}

std::vector<std::string> environmentFor(const std::string& display, const std::string& statsFile) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("QT_QPA_PLATFORM=", 0) == 0 || s.rfind("DISPLAY=", 0) == 0 || s.rfind("WINLAYER_", 0) == 0)
      continue;
    env.push_back(s);
  }
  if (display.empty()) {
    env.push_back("QT_QPA_PLATFORM=offscreen");
  } else {
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("DISPLAY=" + display);
  }
  env.push_back("WINLAYER_STATS=" + statsFile);
  env.push_back("WINLAYER_AUDIO=null");
  return env;
}

Result runOne(const Program& p, const std::string& suite, const std::string& display, int seconds) {
  Result r;
  char tmpl[] = "/tmp/suite-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    r.why = "no run folder";
    return r;
  }
  std::string dir = tmpl, runSuite = dir + "/suite";
  mkdir(runSuite.c_str(), 0755);
  if (!populate(suite, runSuite)) {
    removeTree(dir);
    r.why = "suite folder not copied";
    return r;
  }
  if (!p.settingsFile.empty()) {
    std::ofstream cfg(runSuite + "/" + p.settingsFile, std::ios::binary);
    for (const auto& v : p.values) cfg << v << "\r\n";
  }
  std::string stats = dir + "/stats";
  int64_t start = monotonicNs();
  pid_t pid = spawn(runSuite + "/" + p.name, runSuite, environmentFor(display, stats), dir + "/output");
  // Up to 30 s for the first complete paint.
  std::optional<Snapshot> first;
  while (monotonicNs() - start < 30000000000LL) {
    if (!running(pid)) {
      r.why = "ended before its first paint";
      pid = 0;
      break;
    }
    first = readStats(stats);
    if (first && first->firstPaint) break;
    sleepMs(10);
  }
  if (pid && (!first || !first->firstPaint)) r.why = "no complete paint in 30 s";
  if (r.why.empty()) {
    r.paintMs = double(first->firstPaint - start) / 1e6;
    double cpu0 = cpuSeconds(pid);
    int64_t t0 = monotonicNs();
    std::optional<Snapshot> a = readStats(stats);
    sleepMs(seconds * 1000);
    std::optional<Snapshot> b = readStats(stats);
    double cpu1 = cpuSeconds(pid);
    int64_t t1 = monotonicNs();
    r.rssMb = rssMb(pid);
    if (!running(pid)) {
      r.why = "ended during the run";
      pid = 0;
    } else {
      r.ok = true;
      r.cpuPercent = 100.0 * (cpu1 - cpu0) / (double(t1 - t0) / 1e9);
      // The timer that fired most often during the run.
      uint64_t best = 0;
      for (size_t i = 0; i < b->timers.size(); ++i) {
        uint64_t before = a && i < a->timers.size() ? a->timers[i].second : 0;
        uint64_t n = b->timers[i].second - before;
        if (n >= best && (n > 0 || r.interval == 0)) {
          best = n;
          r.interval = b->timers[i].first;
        }
      }
      double span = a && b->time > a->time ? double(b->time - a->time) / 1e9 : double(t1 - t0) / 1e9;
      r.ticksPerSecond = double(best) / span;
    }
  }
  if (pid) stop(pid);
  removeTree(dir);
  return r;
}

// An X server of its own on a free display number; empty when none starts.
std::string startXvfb(pid_t* xpid) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    waitpid(pid, nullptr, 0);
    return {};
  }
  *xpid = pid;
  return ":" + number;
}

// A window manager on the display, as on a desktop; 0 when none is
// installed or it does not keep running. (It is given the X server's own
// font, as the core fonts it looks for by default need not be installed.)
pid_t startWindowManager(const std::string& display) {
  if (system("command -v evilwm >/dev/null 2>&1") != 0) return 0;
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    setenv("DISPLAY", display.c_str(), 1);
    execlp("evilwm", "evilwm", "--bw", "0", "-fn", "fixed", static_cast<char*>(nullptr));
    _exit(127);
  }
  sleepMs(300);
  if (waitpid(pid, nullptr, WNOHANG) != 0) {
    std::fprintf(stderr, "evilwm did not keep running: the X display has no window manager\n");
    return 0;
  }
  return pid;
}

void cells(const Result& r) {
  if (!r.ok) {
    std::printf(" | %-31s", r.why.c_str());
    return;
  }
  std::printf(" | %7.1f %6.1f %7.1f %8.0f", r.ticksPerSecond, r.cpuPercent, r.rssMb, r.paintMs);
}

}  // namespace

int main(int argc, char** argv) {
  std::string suite, list;
  int seconds = 10;
  bool xvfb = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--suite" && i + 1 < argc) suite = argv[++i];
    else if (a == "--list" && i + 1 < argc) list = argv[++i];
    else if (a == "--seconds" && i + 1 < argc) seconds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--no-xvfb") xvfb = false;
    else {
      std::fprintf(stderr, "usage: %s --suite <folder> --list <programs.txt> [--seconds N] [--no-xvfb]\n", argv[0]);
      return 2;
    }
  }
  if (suite.empty() || list.empty()) {
    std::fprintf(stderr, "usage: %s --suite <folder> --list <programs.txt> [--seconds N] [--no-xvfb]\n", argv[0]);
    return 2;
  }
  // The run folders link to the executables: an absolute path.
  if (char* abs = realpath(suite.c_str(), nullptr)) {
    suite = abs;
    std::free(abs);
  }
  std::vector<Program> programs = readList(list);
  if (programs.empty()) {
    std::fprintf(stderr, "no programs listed in %s\n", list.c_str());
    return 1;
  }
  pid_t xpid = 0;
  std::string display = xvfb ? startXvfb(&xpid) : std::string();
  if (xvfb && display.empty()) std::fprintf(stderr, "Xvfb did not start: the X display columns stay empty\n");
  pid_t wmpid = display.empty() ? 0 : startWindowManager(display);

  // One start that is not counted: the first start after the machine was idle
  // may read the libraries back from disk (some systems page out files nobody
  // touched for a while), which says nothing about the program.
  for (const Program& p : programs)
    if (access((suite + "/" + p.name).c_str(), X_OK) == 0) {
      runOne(p, suite, "", 1);
      break;
    }
  std::printf("%d s per run after the first complete paint (after one start not counted); X display: %s\n\n",
              seconds,
              display.empty() ? "none"
                              : ("Xvfb " + display + " 1920x1080" + (wmpid ? " with evilwm" : "")).c_str());
  std::printf("%-28s %8s | %-31s | %-31s\n", "", "", "headless", "X display");
  std::printf("%-28s %8s | %7s %6s %7s %8s | %7s %6s %7s %8s\n", "program", "timer ms", "ticks/s", "cpu %",
              "rss MB", "paint ms", "ticks/s", "cpu %", "rss MB", "paint ms");
  for (const Program& p : programs) {
    std::string exe = suite + "/" + p.name;
    if (access(exe.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "%s: not built, skipped\n", p.name.c_str());
      continue;
    }
    Result headless = runOne(p, suite, "", seconds);
    Result x;
    if (display.empty()) x.why = "-";
    else x = runOne(p, suite, display, seconds);
    unsigned iv = headless.ok ? headless.interval : x.interval;
    std::printf("%-28s %8s", p.name.c_str(), iv ? std::to_string(iv).c_str() : "-");
    cells(headless);
    cells(x);
    std::printf("\n");
    std::fflush(stdout);
  }
  if (wmpid) {
    kill(wmpid, SIGTERM);
    waitpid(wmpid, nullptr, 0);
  }
  if (xpid) {
    kill(xpid, SIGTERM);
    waitpid(xpid, nullptr, 0);
  }
  return 0;
}
