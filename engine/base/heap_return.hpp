#pragma once
// Heap memory handed back to the system. glibc keeps what a program frees
// for its next allocations, and after the first big block is freed it stops
// mapping big blocks on their own (its threshold rises to that block), so a
// decoded picture of 16 MB freed after its upload stays resident for good.

namespace pw {

/// Blocks of kMapOwnBytes and more (decoded pictures, pixel surfaces) get
/// mappings of their own, returned whole when freed. Called once at start,
/// before any picture is read; nothing where the C library is not glibc.
void returnBigBlocksWhenFreed();

/// Gives the free memory at the heap's end and in its free pages back to
/// the system: after a burst of big temporary blocks, such as a pack of
/// pictures being read. A few milliseconds at most; never per frame.
void returnFreedMemory();

/// The smallest block mapped on its own once returnBigBlocksWhenFreed ran.
inline constexpr int kMapOwnBytes = 256 * 1024;

}  // namespace pw
