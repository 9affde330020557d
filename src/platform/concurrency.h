// Work done side by side on the machine's cores, for the overlay's large pictures and its
// fitting passes.
#pragma once

#include <functional>

namespace platform {

/// Does each piece of work, 0 to pieces - 1, once, on the caller's thread and on threads of a
/// shared pool that join in as they come free, the caller taking them from 0 on; returns when all
/// are done. A busy machine does them on the caller's thread alone, no slower than without the
/// pool. The pieces must not touch each other's data; here says that a piece runs on the
/// caller's thread.
void ShareOut(int pieces, const std::function<void(int piece, bool here)>& work);
/// The same on at most this many threads, the caller's included.
void ShareOut(int pieces, int threads, const std::function<void(int piece, bool here)>& work);

/// How many threads are worth sharing work out to here.
int JobsAtOnce();

}  // namespace platform
