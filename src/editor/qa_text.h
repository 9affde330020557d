// The texts of a Q/A set as a test file can hold them.
#pragma once

#include <QString>

namespace editor {

/// The text on one line: each line break (CR, LF, CR LF, U+2028, U+2029) and each TAB becomes
/// one space, since a test file holds a Q/A set on one line with a TAB between its two texts.
QString oneLine(const QString& text);

}  // namespace editor
