// Test names: the name an imported file gives, and the names a test file can safely carry.
#pragma once

#include <QString>

#include "platform/text_files.h"

namespace editor {

// Why a name cannot be a test's name, in the order the check looks.
enum class NameProblem {
  None,
  SlashOrNul,    // would reach another folder, or cut the path short
  DotName,       // "." or ".."
  Empty,         // an imported file's name too short to leave one
  LineBreak,     // would split the test index's line in two
  DataFileName,  // its file would be the test index or the preferences file
  TooLong,       // its file name, or its temporary file's, would be longer than the file system takes
};

/// The longest file name, in UTF-8 bytes, that the file system takes.
inline constexpr int kLongestFileName = 255;
/// The longest test file name, in bytes, that can be saved again and again: each save writes a
/// temporary file beside the old one whose name is longer by platform::kTemporaryNameBytes.
inline constexpr int kLongestTestFileName = kLongestFileName - platform::kTemporaryNameBytes;

/// Whether the name can be stored as a test whose file is a direct child of the data folder.
NameProblem checkTestName(const QString& name);

/// What the editor tells the user when it refuses a name for this reason.
QString nameRefusal(NameProblem problem);

/// An imported file's test name: its file name without the last four characters.
QString importedTestName(const QString& fileName);

}  // namespace editor
