#include "layer.h"

#include <gtest/gtest.h>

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
