// Work done side by side on the machine's cores, for the overlay's large pictures and its
// fitting passes.
#pragma once

#include <functional>
#include <vector>

namespace platform {

/// Runs the jobs at once, each on a thread of a shared pool (the caller's thread takes one), and
/// returns when all are done. The jobs must not touch each other's data.
void RunTogether(const std::vector<std::function<void()>>& jobs);

/// How many jobs are worth running side by side here.
int JobsAtOnce();

}  // namespace platform
