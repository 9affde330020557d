// The text functions that the program's algorithms are written in (Val, NthField...).
#pragma once

#include <QString>
#include <cstdint>

namespace platform {

/// The program's one real-to-integer conversion: toward zero, clamped to the Int32 range, NaN gives 0.
std::int32_t toWhole(double value);

/// The number at the start of the text: leading blanks, a sign, digits, a fraction and an exponent;
/// 0 when the text starts with no number.
double Val(const QString& text);

/// The n-th piece (from 1) of the text split at the separator; empty when there are fewer pieces.
QString NthField(const QString& text, const QString& separator, int n);

/// Text equality as the program uses it for names: letter case is ignored.
bool sameText(const QString& a, const QString& b);

}  // namespace platform
