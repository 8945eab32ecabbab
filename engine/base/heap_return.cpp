#include "engine/base/heap_return.hpp"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pw {

void returnBigBlocksWhenFreed() {
#if defined(__GLIBC__)
  // Setting the threshold also fixes it: glibc no longer raises it when a mapped block is freed. Two arenas
  // are plenty for the main thread and the few workers; each more arena keeps freed memory of its own.
  (void)mallopt(M_MMAP_THRESHOLD, kMapOwnBytes);
  (void)mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
  (void)malloc_trim(0);
#endif
}

}  // namespace pw
