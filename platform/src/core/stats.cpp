// Run figures for the program benchmark: with WINLAYER_STATS=<file> the
// layer keeps in that file how often each timer fired and when the windows
// were first completely painted, rewritten a few times a second:
//   time <ns>                  monotonic clock of this snapshot
//   first_paint <ns>           when nothing was left to paint for the first
//                              time with a top-level window shown (0: not yet)
//   timer <interval ms> <count>   one line per timer (window and id)
// Times are CLOCK_MONOTONIC, so another process can compare them with its own.
#include "core/wnd.h"

#include <cstdio>
#include <map>
#include <string>
#include <time.h>
#include <utility>

namespace layer {
namespace core {
namespace {

struct Stats {
  std::string path;
  std::map<std::pair<HWND, UINT_PTR>, std::pair<UINT, uint64_t>> timers;  // interval, count
  int64_t firstPaint = 0;
  int64_t lastWrite = 0;
};

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Stats* stats() {
  static Stats* s = [] {
    auto p = setting("STATS");
    if (!p || p->empty()) return static_cast<Stats*>(nullptr);
    auto* st = new Stats;
    st->path = *p;
    return st;
  }();
  return s;
}

void write(Stats* s, int64_t now) {
  s->lastWrite = now;
  std::string tmp = s->path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "time %lld\nfirst_paint %lld\n", (long long)now, (long long)s->firstPaint);
  for (const auto& [key, v] : s->timers) std::fprintf(f, "timer %u %llu\n", v.first, (unsigned long long)v.second);
  std::fclose(f);
  std::rename(tmp.c_str(), s->path.c_str());
}

}  // namespace

void statsTimerFired(HWND hwnd, UINT_PTR id, UINT interval) {
  Stats* s = stats();
  if (!s) return;
  auto& t = s->timers[{hwnd, id}];
  t.first = interval;
  ++t.second;
  int64_t now = monotonicNs();
  if (now - s->lastWrite > 200000000) write(s, now);
}

void statsNothingToPaint() {
  Stats* s = stats();
  if (!s || s->firstPaint) return;
  bool shown = false;
  for (Wnd* t : topLevels()) shown = shown || (t->visible() && !t->destroyed);
  if (!shown) return;
  s->firstPaint = monotonicNs();
  write(s, s->firstPaint);
}

}  // namespace core
}  // namespace layer
