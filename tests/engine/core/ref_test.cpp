/*
 * Checks that RefPtr counts owners correctly and destroys the object exactly once, using a type
 * that records its own destruction.
 */
#include "engine/core/ref.hpp"

#include <gtest/gtest.h>

namespace pw {
namespace {

struct Counted : Ref {
  explicit Counted(int* deaths) : _deaths(deaths) {}
  // Counts through a pointer because the object is gone when the tests look.
  ~Counted() override { ++*_deaths; }
  int* _deaths;
};

TEST(RefPtr, OwnsSharesAndReleasesOnce) {
  int deaths = 0;
  {
    RefPtr<Counted> a = makeRef<Counted>(&deaths);
    // Checked first: without it GCC's -O3 -Wnull-dereference sees a possible null below.
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    RefPtr<Counted> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // Moving, even to a base type, transfers the reference and leaves the source empty.
    RefPtr<Ref> base = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(base.get(), a.get());
    EXPECT_TRUE(base == static_cast<Ref*>(a.get()));
    a.reset();
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, DetachHandsOverTheCount) {
  int deaths = 0;
  RefPtr<Counted> a = makeRef<Counted>(&deaths);
  Counted* raw = a.detach();
  ASSERT_NE(raw, nullptr);
  EXPECT_FALSE(a);
  EXPECT_EQ(raw->getReferenceCount(), 1u);
  // After detach the caller owns the one count and must release it by hand.
  raw->release();
  EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace pw
