#pragma once

#include <cstdint>

namespace engine::heap {

// Heap allocations made through operator new on the calling thread since it started. The
// frame reads it before and after its work, so a frame's own allocations are the difference;
// other threads (the audio device, service workers) are not counted.
uint64_t AllocationsOnThisThread();

}  // namespace engine::heap
