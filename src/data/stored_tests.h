// The data folder, the test index, the test files and the default test.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "platform/row_list.h"
#include "platform/services.h"
#include "platform/text_files.h"

namespace stored_tests {

inline constexpr const char* kDefaultTestName = "U.S. Capitals";
inline constexpr const char* kNoIndexMessage = "There is no Test Index file!";

/// "Quizmere" in the user's configuration folder.
QString dataFolder();
QString indexPath();
/// The test's file: its name and ".txt", in the data folder.
QString testFilePath(const QString& name);

/// Whether the name is the default test's, ignoring letter case.
bool isDefaultTestName(const QString& name);
/// Whether the name's file stays a direct child of the data folder.
bool isPlainFileName(const QString& name);

/// The lines of a file from its start up to its first empty line; nothing when it cannot be read.
std::optional<QStringList> readLinesUntilEmpty(const QString& path);
/// The stream's lines up to its first empty line, the end reading as one.
QStringList readLinesUntilEmpty(platform::TextInputStream& stream);
/// A stored line's question (before the first TAB) and answer (up to the second TAB).
std::pair<QString, QString> splitQA(const QString& line);

/// Appends a row for each name of the test index; says so when there is no index to read.
void readTestIndex(platform::RowList& list, platform::MessageBoxes& messages);
/// Replaces the rows of the list with the named test's Q/A sets; a missing file gives none.
void readTestFile(const QString& name, platform::RowList& list);
/// Appends a row for each Q/A set of the file at the path; false when it cannot be read.
bool readQAFile(const QString& path, platform::RowList& list);
/// The default test's Q/A sets, from the program's resources.
void fillDefaultTest(platform::RowList& list);

/// Puts the default test's name first where the names lack it there (an index that was empty or
/// missing): the first row is the default test by its place. True when it was put back.
bool putDefaultTestFirst(QStringList& names);

/// Writes the test file from the rows (question, TAB, answer); an error text, empty on success.
/// beforeSwap runs once the new file is safe on disk, before it replaces the old one; an error
/// from it leaves the old file and is returned.
QString writeTestFile(const QString& name, const platform::RowList& rows,
                      const std::function<QString()>& beforeSwap = {});
/// Writes the test index from the names; an error text, empty on success.
QString writeTestIndex(const QStringList& names);

}  // namespace stored_tests
