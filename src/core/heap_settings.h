#pragma once

#include <malloc.h>

namespace radevore {

// Qt's PDF engine takes two 16 MB buffers for every page it compresses and frees them again.
// Left to the allocator's defaults, each page then costs mmap and munmap calls (or brk calls
// that grow and shrink the heap) and fresh page faults, and with the label reader working on the
// other core every unmapping also stops it for a TLB flush. Buffers of that size come from the
// heap instead, and the heap keeps up to 64 MB of free memory for the next page; only the pages
// a buffer really touches count as memory in use. Called once, before any thread starts.
inline void keepPageBuffersInTheHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

}  // namespace radevore
