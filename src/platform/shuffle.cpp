/*
 * Shuffles lists in place with one shared engine, randomly seeded on first use.
 */
#include "platform/shuffle.h"

#include <algorithm>
#include <random>

namespace platform {
namespace {
std::mt19937& generator() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}
}  // namespace

void Shuffle(std::vector<std::int32_t>& elements) {
  std::shuffle(elements.begin(), elements.end(), generator());
}

// Replaces the engine's whole state, so earlier shuffles no longer matter.
void seedShuffle(std::uint32_t seed) { generator().seed(seed); }

}  // namespace platform
