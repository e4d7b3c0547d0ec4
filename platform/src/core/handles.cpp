// The validated handle table shared by every handle kind.
//
// A handle value packs a slot index and that slot's generation:
//   value = ((generation << kIndexBits) | index) << 2
// so it is never 0, never looks like a small integer resource id, and a freed
// slot's old values stay invalid until its generation wraps (2^11 reuses).
//
// Every GDI call looks up a few handles, so lookups take no lock: slots live
// in blocks that never move, and each slot carries a sequence count that a
// change makes odd while it lasts. A lookup that meets a change in progress
// (or one that ended while it read) reads again under the lock that changes
// are made under.
#include "layer.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace layer {
namespace {

constexpr unsigned kIndexBits = 18;
constexpr uintptr_t kIndexMask = (uintptr_t(1) << kIndexBits) - 1;
constexpr uintptr_t kGenMask = (uintptr_t(1) << 11) - 1;
constexpr unsigned kBlockBits = 10;  // slots per block: 1024
constexpr size_t kBlocks = size_t(1) << (kIndexBits - kBlockBits);

struct Slot {
  std::atomic<uint32_t> seq{0};  // odd while the slot changes
  std::atomic<void*> object{nullptr};
  std::atomic<HKind> kind{HKind::None};
  std::atomic<uint16_t> generation{1};
};

struct Table {
  std::mutex lock;
  std::atomic<Slot*> blocks[kBlocks] = {};
  std::atomic<uint32_t> count{1};  // slots handed out so far (slot 0 never is)
  std::vector<uint32_t> freeList;  // FIFO-ish reuse keeps values from recurring soon
  size_t freeHead = 0;
};

Table& table() {
  static Table* t = [] {
    auto* n = new Table;  // lives for the whole process (used from static destructors)
    n->blocks[0].store(new Slot[size_t(1) << kBlockBits], std::memory_order_release);
    return n;
  }();
  return *t;
}

bool decode(uintptr_t value, uint32_t* index, uint16_t* gen) {
  if (value == 0 || (value & 3) != 0) return false;
  value >>= 2;
  *index = uint32_t(value & kIndexMask);
  *gen = uint16_t((value >> kIndexBits) & kGenMask);
  return *index != 0;
}

// The slot of an index handed out (nullptr for any other).
Slot* slotOf(Table& t, uint32_t index) {
  if (index >= t.count.load(std::memory_order_acquire)) return nullptr;
  Slot* block = t.blocks[index >> kBlockBits].load(std::memory_order_acquire);
  return block ? &block[index & ((uint32_t(1) << kBlockBits) - 1)] : nullptr;
}

// A change of a slot, made under the table's lock.
template <class F>
void change(Slot& s, F f) {
  const uint32_t seq = s.seq.load(std::memory_order_relaxed);
  s.seq.store(seq + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  f();
  s.seq.store(seq + 2, std::memory_order_release);
}

struct Seen {
  void* object;
  HKind kind;
  uint16_t generation;
};

// The slot as one consistent whole.
Seen read(Table& t, Slot& s) {
  const uint32_t before = s.seq.load(std::memory_order_acquire);
  if (!(before & 1)) {
    Seen v{s.object.load(std::memory_order_relaxed), s.kind.load(std::memory_order_relaxed),
           s.generation.load(std::memory_order_relaxed)};
    std::atomic_thread_fence(std::memory_order_acquire);
    if (s.seq.load(std::memory_order_relaxed) == before) return v;
  }
  std::lock_guard<std::mutex> g(t.lock);
  return Seen{s.object.load(std::memory_order_relaxed), s.kind.load(std::memory_order_relaxed),
              s.generation.load(std::memory_order_relaxed)};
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
    index = t.count.load(std::memory_order_relaxed);
    if (index > kIndexMask) return 0;
    std::atomic<Slot*>& block = t.blocks[index >> kBlockBits];
    if (!block.load(std::memory_order_relaxed)) block.store(new Slot[size_t(1) << kBlockBits], std::memory_order_release);
    t.count.store(index + 1, std::memory_order_release);
  }
  Slot* s = slotOf(t, index);
  change(*s, [&] {
    s->object.store(object, std::memory_order_relaxed);
    s->kind.store(kind, std::memory_order_relaxed);
  });
  return ((uintptr_t(s->generation.load(std::memory_order_relaxed)) << kIndexBits) | index) << 2;
}

void* handleGet(uintptr_t value, HKind kind) {
  uint32_t index;
  uint16_t gen;
  if (!decode(value, &index, &gen)) return nullptr;
  Table& t = table();
  Slot* s = slotOf(t, index);
  if (!s) return nullptr;
  const Seen v = read(t, *s);
  if (v.kind != kind || v.generation != gen) return nullptr;
  return v.object;
}

HKind handleKind(uintptr_t value) {
  uint32_t index;
  uint16_t gen;
  if (!decode(value, &index, &gen)) return HKind::None;
  Table& t = table();
  Slot* s = slotOf(t, index);
  if (!s) return HKind::None;
  const Seen v = read(t, *s);
  return v.generation == gen ? v.kind : HKind::None;
}

void handleFree(uintptr_t value) {
  uint32_t index;
  uint16_t gen;
  if (!decode(value, &index, &gen)) return;
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  Slot* s = slotOf(t, index);
  if (!s) return;
  const uint16_t now = s->generation.load(std::memory_order_relaxed);
  if (now != gen || s->kind.load(std::memory_order_relaxed) == HKind::None) return;
  change(*s, [&] {
    s->object.store(nullptr, std::memory_order_relaxed);
    s->kind.store(HKind::None, std::memory_order_relaxed);
    s->generation.store(uint16_t((now & kGenMask) + 1 > kGenMask ? 1 : now + 1), std::memory_order_relaxed);
  });
  t.freeList.push_back(index);
}

}  // namespace layer
