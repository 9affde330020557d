// Shuffle: the drill order's shuffle, on one generator for the whole run.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

/// Puts the elements into a new random order.
void Shuffle(std::vector<std::int32_t>& elements);
/// Makes later shuffles repeatable (tests).
void seedShuffle(std::uint32_t seed);

}  // namespace platform
