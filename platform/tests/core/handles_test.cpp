#include "layer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using layer::HKind;

TEST(HandleTable, StaleWrongKindAndNullAreRejected) {
  int a = 1, b = 2;
  uintptr_t h = layer::handleAlloc(HKind::Window, &a);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(layer::handleGet(h, HKind::Window), &a);
  EXPECT_EQ(layer::handleGet(h, HKind::Menu), nullptr);
  EXPECT_EQ(layer::handleGet(0, HKind::Window), nullptr);
  EXPECT_EQ(layer::handleGet(12345, HKind::Window), nullptr);   // small id, not a handle
  layer::handleFree(h);
  EXPECT_EQ(layer::handleGet(h, HKind::Window), nullptr);
  EXPECT_EQ(layer::handleKind(h), HKind::None);
  layer::handleFree(h);  // double free is harmless

  // A freed value does not come back soon.
  std::vector<uintptr_t> later;
  for (int i = 0; i < 1000; ++i) later.push_back(layer::handleAlloc(HKind::Pen, &b));
  for (uintptr_t v : later) EXPECT_NE(v, h);
}

// Lookups take no lock: while another thread hands out and frees handles
// (slots reused on the way), a lookup gives the object the handle was made
// for or nothing, never another slot's.
TEST(HandleTable, LookupsDuringChangesOnAnotherThreadSeeWholeSlots) {
  static int pens[64], brushes[64];
  std::atomic<uintptr_t> published[64];
  for (auto& p : published) p.store(0);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int round = 0; round < 4000; ++round) {
      const int i = round % 64;
      const uintptr_t old = published[i].exchange(0);
      if (old) layer::handleFree(old);
      published[i].store(layer::handleAlloc(round & 1 ? HKind::Pen : HKind::Brush, round & 1 ? &pens[i] : &brushes[i]));
    }
    done.store(true);
  });
  int wrong = 0;
  while (!done.load())
    for (int i = 0; i < 64; ++i) {
      const uintptr_t h = published[i].load();
      if (!h) continue;
      void* pen = layer::handleGet(h, HKind::Pen);
      void* brush = layer::handleGet(h, HKind::Brush);
      if ((pen && pen != &pens[i]) || (brush && brush != &brushes[i]) || (pen && brush)) ++wrong;
    }
  changer.join();
  EXPECT_EQ(wrong, 0);
  for (auto& p : published)
    if (uintptr_t h = p.load()) layer::handleFree(h);
}
