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
void* decodedPicture(size_t bytes = kPicture) {
  void* block = std::malloc(bytes);
  if (block != nullptr) {
    std::memset(block, 0x5a, bytes);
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
  // Left alone, glibc maps a big picture (the widest pack) on its own and, once it is freed, puts every
  // smaller one into the heap, where the freed memory stays: each picture of a pack's size must still get
  // a mapping of its own, given back whole when it is freed.
  std::free(decodedPicture(kPicture * 3 / 2));
  for (const size_t bytes : {kPicture, size_t{pw::kMapOwnBytes} * 2}) {
    SCOPED_TRACE(bytes);
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* picture = decodedPicture(bytes);
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + bytes) << "a mapping of its own";
    std::free(picture);
    EXPECT_LE(mallinfo2().hblkhd, mappedBefore) << "given back when freed";
  }
  pw::returnFreedMemory();
#endif
}

}  // namespace
