#include "platform/captions.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>

namespace platform {
namespace {

// The layouts were drawn for a desktop whose system font is narrower than the fonts of a Linux
// desktop (DejaVu Sans on Debian): there a caption may lose its last letters, or its first when it
// is right-aligned. A smaller size of the same font keeps each control where the layout put it.

// Sizes are tried in steps this fine, in points, down to the least size a caption is given.
constexpr double kStep = 0.25;
constexpr double kLeastPoints = 6.0;
constexpr double kLeastShare = 0.6;  // of the caption's own size

// What a control shows as its caption, and the room its style gives that text.
struct Caption {
  QString text;
  QRect room;
  bool wraps = false;
  int alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

Caption captionOf(const QWidget& control) {
  const QStyle& style = *control.style();
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    const int margin = label->margin();
    return {label->text(), label->contentsRect().adjusted(margin, margin, -margin, -margin), label->wordWrap(),
            static_cast<int>(label->alignment())};
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    return {button->text(), style.subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents,
                                                 &option, button)};
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
    // The title's room is the box's width; the style sizes the title's rectangle to its text.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    const QRect title = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int sides = 2 * std::max(0, title.left());
    return {box->title(), QRect(title.left(), title.top(), box->width() - sides, std::max(title.height(), 1)), false,
            Qt::AlignLeft | Qt::AlignTop};
  }
  return {};
}

// Whether the caption's ink lies inside its room as the text is drawn there: a line box of the
// font's height placed by the vertical alignment, the text on its baseline. The font's height may
// be more than the room while its letters are not (Nimbus Sans, Debian's Arial).
bool fitsIn(const QFont& font, const Caption& caption) {
  const QFontMetricsF metrics(font);
  const QRectF room(caption.room);
  if (caption.wraps) {
    const QRectF needed = metrics.boundingRect(room, Qt::TextWordWrap | caption.alignment, caption.text);
    return room.contains(needed);
  }
  const QRectF ink = metrics.tightBoundingRect(caption.text);  // from the left end of the baseline
  const double left = std::min(0.0, ink.left());
  const double right = std::max(metrics.horizontalAdvance(caption.text), ink.right());
  double lineTop = (room.height() - metrics.height()) / 2;
  if (caption.alignment & Qt::AlignTop) lineTop = 0;
  if (caption.alignment & Qt::AlignBottom) lineTop = room.height() - metrics.height();
  const double baseline = lineTop + metrics.ascent();
  return right - left <= room.width() && baseline + ink.top() >= 0 && baseline + ink.bottom() <= room.height();
}

double pointsOf(const QFont& font, const QWidget& control) {
  if (font.pointSizeF() > 0) return font.pointSizeF();
  return QFontInfo(font).pixelSize() * 72.0 / control.logicalDpiY();
}

void fitCaption(QWidget& control) {
  control.ensurePolished();
  const Caption caption = captionOf(control);
  if (caption.text.isEmpty() || caption.room.isEmpty() || fitsIn(control.font(), caption)) return;

  QFont font = control.font();
  const double own = pointsOf(font, control);
  const double least = std::max(kLeastPoints, own * kLeastShare);
  double points = own;
  do {
    points = std::max(least, points - kStep);
    font.setPointSizeF(points);
  } while (points > least && !fitsIn(font, caption));

  // The controls inside a group box take its font unless they have their own size: they keep theirs.
  if (qobject_cast<QGroupBox*>(&control) != nullptr)
    for (QWidget* child : control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setFont(child->font());
  control.setFont(font);
}

}  // namespace

void fitCaptions(QWidget& content) {
  // Containers first, so that a control inside one is measured in the font it keeps.
  const QList<QWidget*> controls = content.findChildren<QWidget*>();
  for (QWidget* control : controls)
    if (qobject_cast<QGroupBox*>(control) != nullptr) fitCaption(*control);
  for (QWidget* control : controls)
    if (qobject_cast<QGroupBox*>(control) == nullptr) fitCaption(*control);
}

}  // namespace platform
