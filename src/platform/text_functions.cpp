/*
 * Small independent conversions and text helpers that report no errors: unusable input gives zero
 * or an empty text, which a caller cannot tell from a real zero or an empty field.
 */
#include "platform/text_functions.h"

#include <QByteArray>
#include <locale.h>
#include <cmath>
#include <stdlib.h>
#include <limits>

namespace platform {

std::int32_t toWhole(double value) {
  // NaN goes first because it fails both range comparisons below and would reach the cast, which
  // is undefined for values that do not fit.
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (value <= lo) return std::numeric_limits<std::int32_t>::min();
  if (value >= hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);  // truncates toward zero
}

double Val(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  const qsizetype start = i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  qsizetype digits = 0;
  while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i, ++digits;
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  qsizetype end = i;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    qsizetype j = i + 1;
    if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
    qsizetype expDigits = 0;
    while (j < n && text[j].isDigit() && text[j].unicode() < 128) ++j, ++expDigits;
    // An exponent counts only with a digit: "12e+" leaves end before the e and gives 12, "12e+1"
    // gives 120.
    if (expDigits > 0) end = j;
  }
  // The number is plain ASCII by now. Read in the C locale, whatever the user's locale says, a value
  // too small for a double gives 0 and one too large an infinity of its sign.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  // Only the scanned characters are passed on, so "0x10" gives 0 here, not the 16 strtod_l would
  // read.
  const QByteArray number = text.mid(start, end - start).toLatin1();
  return strtod_l(number.constData(), nullptr, cLocale);
}

QString NthField(const QString& text, const QString& separator, int n) {
  if (n < 1 || separator.isEmpty()) return QString();
  qsizetype from = 0;
  for (int field = 1; field < n; ++field) {
    const qsizetype at = text.indexOf(separator, from);
    if (at < 0) return QString();
    from = at + separator.size();
  }
  // With "a,,b", a comma and n = 2, from and end are both 2, so the field is empty; the last field
  // has no separator after it.
  const qsizetype end = text.indexOf(separator, from);
  return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

bool sameText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace platform
