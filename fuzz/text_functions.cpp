// Val, NthField and toWhole on any text, lone surrogates and NULs included.
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/text_functions.h"

// One input drives all the checks: a header of two bytes, then UTF-16 units cut into a separator
// and the text behind it, which NthField, Val and toWhole then share.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks the field, the second how many of the remaining UTF-16 units separate.
  const int n = static_cast<int>(static_cast<std::int8_t>(data[0]));
  const std::size_t units = (size - 2) / 2;
  std::vector<char16_t> chars(units);
  // Copying avoids reading 16-bit units from a possibly unaligned address; an odd last byte is
  // dropped.
  if (units > 0) std::memcpy(chars.data(), data + 2, units * 2);
  // The modulus keeps the separator within 0 to 3 units and never longer than the input: with 2
  // units, a byte of 5 gives 5 % 3 = 2, leaving the text empty.
  const std::size_t sepLength = units == 0 ? 0 : data[1] % (units < 4 ? units + 1 : 4);
  const QString separator(reinterpret_cast<const QChar*>(chars.data()), static_cast<qsizetype>(sepLength));
  const QString text(reinterpret_cast<const QChar*>(chars.data() + sepLength),
                     static_cast<qsizetype>(units - sepLength));

  const QString field = platform::NthField(text, separator, n);
  if (n < 1 || separator.isEmpty())
    fuzz::check(field.isEmpty(), "no field 0, none without a separator");
  else
    fuzz::check(field == text.split(separator, Qt::KeepEmptyParts).value(n - 1), "the n-th piece of the split");

  const double value = platform::Val(text);
  fuzz::check(!std::isnan(value), "a number is never NaN");
  fuzz::check(platform::Val(QStringLiteral(" \t ") + text) == value, "leading blanks change nothing");
  fuzz::check(platform::Val(text + u'x') == value, "what follows the number changes nothing");
  const std::int32_t whole = platform::toWhole(value);
  // Both conditions are needed: for -2.7, -3 is also less than 1 away, but only -2 is no larger in
  // magnitude.
  if (std::fabs(value) < 2147483647.0)
    fuzz::check(std::fabs(whole - value) < 1.0 && std::fabs(double(whole)) <= std::fabs(value), "truncation toward zero");
  (void)platform::sameText(text, separator);
  return 0;
}
