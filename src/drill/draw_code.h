// DrawCode: the overlay's text renderer.
#pragma once

#include <cstdint>

namespace platform {
class DrawingContext;
}

namespace DrawCode {

/// Paints the overlay window Module1::w: its background through the window's own context, and
/// Module1::TheText, as large as fits, through context.
void Draw(platform::DrawingContext& context, std::int32_t width, std::int32_t height);

}  // namespace DrawCode
