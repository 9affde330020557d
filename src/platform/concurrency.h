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

/// The same, telling on the caller's thread how many of the first pieces are done each time
/// that number grows, while the rest are still at work: the pieces are taken in order, so the
/// first are done first. The last call tells all of them.
void ShareOutInOrder(int pieces, int threads, const std::function<void(int piece, bool here)>& work,
                     const std::function<void(int firstDone)>& progress);

/// How many threads are worth sharing work out to here.
int JobsAtOnce();

}  // namespace platform
