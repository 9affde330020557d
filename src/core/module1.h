// Module1: the drill state shared by the Control Panel, the drill and the overlay renderer.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace Module1 {

inline std::int32_t UserScreenWidth = 0;
inline std::int32_t UserScreenHeight = 0;
/// The overlay's font-size factor: the available width divided by 340, made whole.
inline std::int32_t Scale = 0;

/// The drill order: a permutation of the row numbers of Window1.Tests2.
inline std::vector<std::int32_t> PointerArray;
/// The drill order's last index.
inline std::int32_t PointerCount = 0;
/// The current position in the drill order.
inline std::int32_t Pointer = 0;
/// What the overlay shows and the drill speaks.
inline QString TheText;

/// Makes sure the data folder exists, with a first test index when it is new.
void CheckFolder();

/// Back to the values of program start (tests).
void reset();

}  // namespace Module1
