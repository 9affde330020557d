// Date: one moment, written in the user's own short formats.
#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

class Date final {
 public:
  explicit Date(QDateTime moment) : moment_(std::move(moment)) {}

  /// The time of day in the user's short format (the system locale's).
  QString ShortTime() const;
  /// The date in the user's short format (the system locale's).
  QString ShortDate() const;

 private:
  QDateTime moment_;
};

}  // namespace platform
