// The layer's own settings: environment variables with the WINLAYER_ prefix.
//
// The window manager's and the test driver's:
//   WINLAYER_TRACE=<file>             every call of a window procedure, one line each
//   WINLAYER_FAIL_REGISTERCLASS=<names> class registration fails for these class
//                                     names (comma-separated, any case; "*" or "1":
//                                     every class the program registers, never the
//                                     layer's own)
//   WINLAYER_FAIL_SETTIMER=1          every SetTimer fails (returns 0)
//   WINLAYER_CLOCK_SCALE=<factor>     the real clock runs this many times faster
//                                     (timers, GetTickCount, Sleep) for long runs
//   WINLAYER_NO_WINDOWS=1             no Qt windows: the layer composes its windows
//                                     but shows none (captures still work)
//   WINLAYER_SHOT_DIR=<dir>           where the driver saves a failed test's capture
//                                     (default ./test-shots)
#include "layer.h"

#include <cstdlib>
#include <strings.h>

namespace layer {

std::optional<std::string> setting(const char* name) {
  std::string key = std::string("WINLAYER_") + name;
  const char* v = std::getenv(key.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

bool settingFlag(const char* name) {
  auto v = setting(name);
  if (!v) return false;
  const char* s = v->c_str();
  return !strcasecmp(s, "1") || !strcasecmp(s, "yes") || !strcasecmp(s, "true") || !strcasecmp(s, "on");
}

}  // namespace layer
