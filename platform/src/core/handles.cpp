// The validated handle table shared by every handle kind.
//
// A handle value packs a slot index and that slot's generation:
//   value = ((generation << kIndexBits) | index) << 2
// so it is never 0, never looks like a small integer resource id, and a freed
// slot's old values stay invalid until its generation wraps (2^11 reuses).
#include "layer.h"

#include <mutex>
#include <vector>

namespace layer {
namespace {

constexpr unsigned kIndexBits = 18;
constexpr uintptr_t kIndexMask = (uintptr_t(1) << kIndexBits) - 1;
constexpr uintptr_t kGenMask = (uintptr_t(1) << 11) - 1;

struct Slot {
  void* object = nullptr;
  HKind kind = HKind::None;
  uint16_t generation = 1;
};

struct Table {
  std::mutex lock;
  std::vector<Slot> slots{1};         // slot 0 is never handed out
  std::vector<uint32_t> freeList;     // FIFO-ish reuse keeps values from recurring soon
  size_t freeHead = 0;
};

Table& table() {
  static Table* t = new Table;  // lives for the whole process (used from static destructors)
  return *t;
}

bool decode(uintptr_t value, uint32_t* index, uint16_t* gen) {
  if (value == 0 || (value & 3) != 0) return false;
  value >>= 2;
  *index = uint32_t(value & kIndexMask);
  *gen = uint16_t((value >> kIndexBits) & kGenMask);
  return *index != 0;
}

}  // namespace

uintptr_t handleAlloc(HKind kind, void* object) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  uint32_t index;
  // Reuse a freed slot only once plenty are free, so a stale value is not
  // revived by the very next allocation.
  if (t.freeList.size() - t.freeHead > 256) {
    index = t.freeList[t.freeHead++];
    if (t.freeHead > 4096) {
      t.freeList.erase(t.freeList.begin(), t.freeList.begin() + long(t.freeHead));
      t.freeHead = 0;
    }
  } else {
    index = uint32_t(t.slots.size());
    if (index > kIndexMask) return 0;
    t.slots.emplace_back();
  }
  Slot& s = t.slots[index];
  s.object = object;
  s.kind = kind;
  return ((uintptr_t(s.generation) << kIndexBits) | index) << 2;
}

void* handleGet(uintptr_t value, HKind kind) {
  uint32_t index;
  uint16_t gen;
  if (!decode(value, &index, &gen)) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  if (s.kind != kind || s.generation != gen) return nullptr;
  return s.object;
}

HKind handleKind(uintptr_t value) {
  uint32_t index;
  uint16_t gen;
  if (!decode(value, &index, &gen)) return HKind::None;
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (index >= t.slots.size()) return HKind::None;
  const Slot& s = t.slots[index];
  return s.generation == gen ? s.kind : HKind::None;
}

void handleFree(uintptr_t value) {
  uint32_t index;
  uint16_t gen;
  if (!decode(value, &index, &gen)) return;
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  if (index >= t.slots.size()) return;
  Slot& s = t.slots[index];
  if (s.generation != gen || s.kind == HKind::None) return;
  s.object = nullptr;
  s.kind = HKind::None;
  s.generation = uint16_t(((s.generation) & kGenMask) + 1 > kGenMask ? 1 : s.generation + 1);
  t.freeList.push_back(index);
}

}  // namespace layer
