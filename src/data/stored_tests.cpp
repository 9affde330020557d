#include "data/stored_tests.h"

#include <QDir>
#include <QFile>

#include "platform/text_files.h"
#include "platform/text_functions.h"

namespace stored_tests {

QString dataFolder() { return QDir(platform::preferencesFolder()).filePath(QStringLiteral("Quizmere")); }

QString indexPath() { return QDir(dataFolder()).filePath(QStringLiteral("testindex.txt")); }

// Joined by hand: QDir::filePath would take a name that starts with ":" for a resource path.
QString testFilePath(const QString& name) { return dataFolder() + u'/' + name + QStringLiteral(".txt"); }

bool isDefaultTestName(const QString& name) { return platform::sameText(name, QLatin1String(kDefaultTestName)); }

bool isPlainFileName(const QString& name) {
  return !name.contains(u'/') && !name.contains(QChar(u'\0')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

std::optional<QStringList> readLinesUntilEmpty(const QString& path) {
  auto stream = platform::TextInputStream::Open(path);
  if (!stream) return std::nullopt;
  return readLinesUntilEmpty(*stream);
}

QStringList readLinesUntilEmpty(platform::TextInputStream& stream) {
  QStringList lines;
  for (;;) {
    // The end of the file reads as an empty line, and an empty line ends the reading.
    QString line = stream.ReadLine();
    if (line.isEmpty()) break;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::pair<QString, QString> splitQA(const QString& line) {
  const QString tab(u'\t');
  return {platform::NthField(line, tab, 1), platform::NthField(line, tab, 2)};
}

void readTestIndex(platform::RowList& list, platform::MessageBoxes& messages) {
  const auto names = readLinesUntilEmpty(indexPath());
  if (!names) {
    messages.MsgBox(QLatin1String(kNoIndexMessage));
    return;
  }
  for (const QString& name : *names) list.AddRow(name);
}

void readTestFile(const QString& name, platform::RowList& list) {
  list.DeleteAllRows();
  // A name from a hand-edited index must not lead the reader out of the data folder.
  if (!isPlainFileName(name)) return;
  readQAFile(testFilePath(name), list);
}

bool readQAFile(const QString& path, platform::RowList& list) {
  const auto lines = readLinesUntilEmpty(path);
  if (!lines) return false;
  for (const QString& line : *lines) {
    const auto [question, answer] = splitQA(line);
    list.AddRow(question);
    list.SetCell(list.LastIndex(), 1, answer);
  }
  return true;
}

void fillDefaultTest(platform::RowList& list) {
  QFile resource(QStringLiteral(":/default_test.txt"));
  if (!resource.open(QIODevice::ReadOnly)) return;
  const QString text = QString::fromUtf8(resource.readAll());
  for (const QString& row : text.split(u'\r')) {
    const auto [question, answer] = splitQA(row);
    list.AddRow(question);
    list.SetCell(list.LastIndex(), 1, answer);
  }
}

bool putDefaultTestFirst(QStringList& names) {
  if (!names.isEmpty() && isDefaultTestName(names.front())) return false;
  names.prepend(QLatin1String(kDefaultTestName));
  return true;
}

QString writeTestFile(const QString& name, const platform::RowList& rows, const std::function<QString()>& beforeSwap) {
  QStringList lines;
  lines.reserve(rows.ListCount());
  for (int i = 0; i < rows.ListCount(); ++i) lines.push_back(rows.Cell(i, 0) + u'\t' + rows.Cell(i, 1));
  return platform::writeTextFile(testFilePath(name), platform::joinLines(lines), beforeSwap);
}

QString writeTestIndex(const QStringList& names) {
  return platform::writeTextFile(indexPath(), platform::joinLines(names));
}

}  // namespace stored_tests
