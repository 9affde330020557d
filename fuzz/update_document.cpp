// The update document from the network: each value read is the text from the end of the first
// start tag (without one, from the start tag's length) up to the next end tag, a piece of the
// body, or nothing; and the version comparison agrees with
// the plain reading of whole decimal numbers.
//
// Input: one byte of flags (bit 0: the body is raw UTF-16, lone surrogates and all, rather than
// UTF-8 as the socket reads it), three signed bytes of the running version, then the body.
#include <QString>
#include <QStringList>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "update/update_document.h"

namespace {

// Where the value starts, counted from 0: where the first start tag ends, or one before the
// start tag's length when the body has none.
qsizetype valueStart(const QString& body, const QString& tag) {
  const QString start = QLatin1Char('<') + tag + QLatin1Char('>');
  const qsizetype a = body.indexOf(start);
  return a < 0 ? start.size() - 1 : a + start.size();
}

// The value found the plain way: from where it starts up to the next end tag.
QString valueOf(const QString& body, const QString& tag) {
  const QString end = QStringLiteral("</") + tag + QLatin1Char('>');
  const qsizetype p = valueStart(body, tag);
  if (p > body.size()) return QString();
  const qsizetype q = body.indexOf(end, p);
  if (q < 0) return QString();
  return body.sliced(p, q - p);
}

// A field's number as written: blanks, a sign, ASCII digits, an exponent. Whether it is exactly
// the whole number r, when a double reads it exactly enough to tell; nothing when it may not.
std::optional<bool> fieldIs(const QString& field, int r) {
  qsizetype i = 0;
  const qsizetype n = field.size();
  while (i < n && (field[i] == u' ' || field[i] == u'\t')) ++i;
  bool negative = false;
  if (i < n && (field[i] == u'+' || field[i] == u'-')) negative = field[i++] == u'-';
  QString digits;
  while (i < n && field[i] >= u'0' && field[i] <= u'9') digits += field[i++];
  if (digits.isEmpty()) return r == 0;  // no number reads as 0
  long exponent = 0;
  if (i < n && (field[i] == u'e' || field[i] == u'E')) {
    qsizetype j = i + 1;
    bool expNegative = false;
    if (j < n && (field[j] == u'+' || field[j] == u'-')) expNegative = field[j++] == u'-';
    QString expDigits;
    while (j < n && field[j] >= u'0' && field[j] <= u'9') expDigits += field[j++];
    while (expDigits.startsWith(u'0')) expDigits.remove(0, 1);
    if (expDigits.size() > 6) return std::nullopt;  // far beyond a double's range
    if (!expDigits.isEmpty()) exponent = expDigits.toLong() * (expNegative ? -1 : 1);
  }
  while (digits.startsWith(u'0')) digits.remove(0, 1);
  if (digits.isEmpty()) return r == 0;  // zero, of either sign, whatever its exponent
  while (digits.endsWith(u'0')) digits.chop(1), ++exponent;
  // Up to 15 significant digits and a power of ten up to 22 are read by a double exactly enough
  // that only the exact value can read as a small whole number.
  if (digits.size() > 15 || exponent > 22 || exponent < -22) return std::nullopt;
  if (exponent < 0) return false;  // a fraction
  if (negative != (r < 0)) return false;
  long long value = digits.toLongLong();
  for (long e = 0; e < exponent && value <= 1000; ++e) value *= 10;
  return value == (r < 0 ? -static_cast<long long>(r) : r);
}

void checkVersion(const QString& published, const int running[3]) {
  const bool result = update_document::isRunningVersion(published, running[0], running[1], running[2]);
  const QStringList pieces = published.split(u'.', Qt::KeepEmptyParts);
  std::optional<bool> model = true;
  for (int n = 0; n < 3; ++n) {
    const std::optional<bool> same = fieldIs(pieces.value(n), running[n]);
    if (same == false) {
      model = false;  // the first difference decides, whatever follows
      break;
    }
    if (!same) model.reset();
  }
  if (model) fuzz::check(result == *model, "the version comparison agrees with the fields as numbers");
  if (pieces.size() > 3) {
    const QString firstThree = QStringList(pieces.mid(0, 3)).join(u'.');
    fuzz::check(update_document::isRunningVersion(firstThree, running[0], running[1], running[2]) == result,
                "fields after the third are never read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const bool utf16 = (data[0] & 1) != 0;
  const int running[3] = {static_cast<std::int8_t>(data[1]), static_cast<std::int8_t>(data[2]),
                          static_cast<std::int8_t>(data[3])};
  QString body;
  if (utf16) {
    std::vector<char16_t> units((size - 4) / 2);
    if (!units.empty()) std::memcpy(units.data(), data + 4, units.size() * 2);
    body = QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
  } else {
    body = QString::fromUtf8(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(size - 4));
  }

  for (const char* tag : {"CurrentVersion", "Description", "Free"}) {
    const QString name = QString::fromLatin1(tag);
    const QString value = update_document::returnValue(body, name);
    fuzz::check(value == valueOf(body, name), "the value between the first start tag and the next end tag");
    if (!value.isEmpty()) {
      const qsizetype at = valueStart(body, name);
      fuzz::check(body.sliced(at).startsWith(value + update_document::endTag(name)),
                  "a value is a piece of the body, its end tag right after it");
    }
  }
  checkVersion(body, running);
  checkVersion(update_document::returnValue(body, QStringLiteral("CurrentVersion")), running);
  return 0;
}
