// Captions that fit their controls in whatever font the desktop gives.
#pragma once

class QWidget;

namespace platform {

/// Makes the caption of every label, button and group box in `content` fit its control: a caption
/// too big for its control shows in the largest smaller size of its font that fits, found from the
/// font's metrics. The controls keep their places and sizes, and a caption that fits is left as it is.
void fitCaptions(QWidget& content);

}  // namespace platform
