// ProgressBar: a bar that shows a fraction of its Maximum, or an endless animation at Maximum 0.
#pragma once

#include <QProgressBar>

namespace platform {

class ProgressBar final : public QProgressBar {
  Q_OBJECT
 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  int Value() const { return value(); }
  void SetValue(int v) { setValue(v); }
  int Maximum() const { return maximum(); }
  /// 0 makes the bar indeterminate.
  void SetMaximum(int m) { setMaximum(m); }
  bool Visible() const { return isVisibleTo(parentWidget()); }
  void SetVisible(bool on) { setVisible(on); }
};

}  // namespace platform
