// Work done side by side on the machine's cores, for the overlay's large pictures and its
// fitting passes.
#pragma once

#include <functional>

namespace platform {

/// Does work(0) to work(pieces - 1), each once, on the caller's thread and on threads of a
/// shared pool that join in as they come free; returns when all are done. A busy machine does
/// them on the caller's thread alone, no slower than without the pool. The pieces must not touch
/// each other's data.
void ShareOut(int pieces, const std::function<void(int piece)>& work);

/// How many threads are worth sharing work out to here.
int JobsAtOnce();

}  // namespace platform
