// The process-wide resource table: every compiled resource script registers
// its entries here at static initialisation.
#include "mdi/resources.h"

#include <strings.h>

#include <cstdlib>

#include <vector>

namespace layer::rc {
namespace {

struct Table {
  const Entry* entries;
  size_t count;
  const char* script;
};

std::vector<Table>& tables() {
  static std::vector<Table>* t = new std::vector<Table>;  // used from other static initialisers
  return *t;
}

}  // namespace

Registrar::Registrar(const Entry* entries, size_t count, const char* script) {
  tables().push_back({entries, count, script});
}

const Entry* find(uint16_t type, const char* idOrName) {
  if (!idOrName) return nullptr;
  bool byId = (reinterpret_cast<uintptr_t>(idOrName) >> 16) == 0;
  uint16_t id = uint16_t(reinterpret_cast<uintptr_t>(idOrName));
  // "#123" names the id 123, as the loaders document.
  if (!byId && idOrName[0] == '#') {
    char* end = nullptr;
    unsigned long v = strtoul(idOrName + 1, &end, 10);
    if (end && *end == 0 && v <= 0xFFFF && end != idOrName + 1) { byId = true; id = uint16_t(v); }
  }
  if (byId && id == 0) return nullptr;
  for (const Table& t : tables())
    for (size_t i = 0; i < t.count; ++i) {
      const Entry& e = t.entries[i];
      if (e.type != type) continue;
      if (byId ? (!e.name && e.id == id) : (e.name && strcasecmp(e.name, idOrName) == 0)) return &e;
    }
  return nullptr;
}

}  // namespace layer::rc
