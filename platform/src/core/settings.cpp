// The layer's own settings: environment variables with the WINLAYER_ prefix.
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
