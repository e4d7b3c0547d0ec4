// Time: the local and system time of day, the tick count and Sleep on the
// layer's clock (virtual under the test driver).
#include "kernel_internal.h"

#include <sched.h>
#include <time.h>

namespace {

void fill(SYSTEMTIME* st, const tm& t, long nsec) {
  st->wYear = WORD(t.tm_year + 1900);
  st->wMonth = WORD(t.tm_mon + 1);
  st->wDayOfWeek = WORD(t.tm_wday);
  st->wDay = WORD(t.tm_mday);
  st->wHour = WORD(t.tm_hour);
  st->wMinute = WORD(t.tm_min);
  st->wSecond = WORD(t.tm_sec > 59 ? 59 : t.tm_sec);
  st->wMilliseconds = WORD(nsec / 1000000);
}

}  // namespace

void WINAPI GetLocalTime(LPSYSTEMTIME st) {
  if (!st) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  localtime_r(&ts.tv_sec, &t);
  fill(st, t, ts.tv_nsec);
}

void WINAPI GetSystemTime(LPSYSTEMTIME st) {
  if (!st) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  gmtime_r(&ts.tv_sec, &t);
  fill(st, t, ts.tv_nsec);
}

DWORD WINAPI GetTickCount(void) { return DWORD(layer::nowMs()); }

void WINAPI Sleep(DWORD ms) {
  if (layer::virtualClock()) {
    layer::advanceVirtual(ms);
    return;
  }
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec req{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  while (nanosleep(&req, &req) != 0 && errno == EINTR) {
  }
}
