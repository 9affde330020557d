// A drawing context that keeps every line of text it is given, and draws it too.
#pragma once

#include <QImage>
#include <vector>

#include "platform/drawing_context.h"
#include "platform/text_layout.h"

class RecordingContext final : public platform::DrawingContext {
 public:
  explicit RecordingContext(QImage* picture) : DrawingContext(picture) {}
  void DrawTextRun(const platform::TextRun& run) override {
    runs.push_back(run);
    DrawingContext::DrawTextRun(run);
  }
  std::vector<platform::TextRun> runs;
};
