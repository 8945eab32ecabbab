// Big freed blocks go back to the system: a pack's decoded picture freed
// after its upload must not stay resident in the heap for the rest of the run.
#include "engine/base/heap_return.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator, not glibc's, answers malloc
#else
constexpr bool kOwnAllocator = false;
#endif

constexpr size_t kPicture = size_t{16} << 20;  // one decoded 2048 x 2048 atlas

// Touches every page, as decoding a picture does.
void* decodedPicture() {
  void* block = std::malloc(kPicture);
  if (block != nullptr) {
    std::memset(block, 0x5a, kPicture);
  }
  return block;
}

TEST(HeapReturn, AFreedPictureIsNotKeptInTheHeap) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "glibc's heap only";
#else
  if (kOwnAllocator) {
    GTEST_SKIP() << "a sanitizer's allocator answers malloc here";
  }
  pw::returnBigBlocksWhenFreed();
  // Left alone, glibc maps the first one on its own and, once it is freed, puts every later one of that
  // size into the heap, where the freed memory stays.
  std::free(decodedPicture());
  std::free(decodedPicture());
  const size_t freeBefore = mallinfo2().fordblks;
  void* third = decodedPicture();
  ASSERT_NE(third, nullptr);
  EXPECT_GE(mallinfo2().hblkhd, kPicture) << "a picture gets a mapping of its own";
  std::free(third);
  pw::returnFreedMemory();
  EXPECT_LT(mallinfo2().fordblks, freeBefore + kPicture / 4) << "and the heap does not keep it";
#endif
}

}  // namespace
