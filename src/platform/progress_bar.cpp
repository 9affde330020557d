/*
 * Starts the bar empty, from 0 to 100, without text.
 */
#include "platform/progress_bar.h"

namespace platform {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

}  // namespace platform
