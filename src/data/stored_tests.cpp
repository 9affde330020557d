#include "data/stored_tests.h"

#include <QDir>
#include <QFile>
#include <vector>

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

namespace {

// The reading rule of every reader: lines from the start up to the first empty one, the end of
// the file reading as an empty line.
template <typename Take>
void eachLineUntilEmpty(platform::TextInputStream& stream, Take take) {
  for (QString line = stream.ReadLine(); !line.isEmpty(); line = stream.ReadLine()) take(std::move(line));
}

}  // namespace

std::optional<QStringList> readLinesUntilEmpty(const QString& path) {
  auto stream = platform::TextInputStream::Open(path);
  if (!stream) return std::nullopt;
  return readLinesUntilEmpty(*stream);
}

QStringList readLinesUntilEmpty(platform::TextInputStream& stream) {
  QStringList lines;
  eachLineUntilEmpty(stream, [&](QString&& line) { lines.push_back(std::move(line)); });
  return lines;
}

std::pair<QString, QString> splitQA(const QString& line) {
  const QString tab(u'\t');
  return {platform::NthField(line, tab, 1), platform::NthField(line, tab, 2)};
}

void readTestIndex(platform::RowList& list, platform::MessageBoxes& messages) {
  auto stream = platform::TextInputStream::Open(indexPath());
  if (!stream) {
    messages.MsgBox(QLatin1String(kNoIndexMessage));
    return;
  }
  std::vector<QString> names;
  eachLineUntilEmpty(*stream, [&](QString&& name) { names.push_back(std::move(name)); });
  list.AddRows(std::move(names), 1);
}

void readTestFile(const QString& name, platform::RowList& list) {
  list.DeleteAllRows();
  // A name from a hand-edited index must not lead the reader out of the data folder.
  if (!isPlainFileName(name)) return;
  readQAFile(testFilePath(name), list);
}

namespace {

// Appends the line's question and answer to the cells, as splitQA splits them.
void appendQA(QString&& line, std::vector<QString>& cells) {
  const qsizetype tab = line.indexOf(u'\t');
  if (tab < 0) {
    cells.push_back(std::move(line));
    cells.emplace_back();
    return;
  }
  const qsizetype secondTab = line.indexOf(u'\t', tab + 1);
  cells.push_back(line.left(tab));
  cells.push_back(secondTab < 0 ? line.sliced(tab + 1) : line.sliced(tab + 1, secondTab - tab - 1));
}

}  // namespace

bool readQAFile(const QString& path, platform::RowList& list) {
  auto stream = platform::TextInputStream::Open(path);
  if (!stream) return false;
  // The whole file is handed to the list at once: one change to tell its view, not one per cell.
  std::vector<QString> cells;
  eachLineUntilEmpty(*stream, [&](QString&& line) { appendQA(std::move(line), cells); });
  list.AddRows(std::move(cells), 2);
  return true;
}

void fillDefaultTest(platform::RowList& list) {
  QFile resource(QStringLiteral(":/default_test.txt"));
  if (!resource.open(QIODevice::ReadOnly)) return;
  const QString text = QString::fromUtf8(resource.readAll());
  std::vector<QString> cells;
  for (const QString& row : text.split(u'\r')) appendQA(QString(row), cells);
  list.AddRows(std::move(cells), 2);
}

bool putDefaultTestFirst(QStringList& names) {
  if (!names.isEmpty() && isDefaultTestName(names.front())) return false;
  names.prepend(QLatin1String(kDefaultTestName));
  return true;
}

QString writeTestFile(const QString& name, const platform::RowList& rows, const std::function<QString()>& beforeSwap) {
  // The file's text made at once, without a copy of every line on the way: a large test would
  // otherwise be held three times over while it is written.
  qsizetype size = 0;
  for (int i = 0; i < rows.ListCount(); ++i) size += rows.Cell(i, 0).size() + rows.Cell(i, 1).size() + 2;
  QString text;
  text.reserve(size);
  for (int i = 0; i < rows.ListCount(); ++i) {
    text += rows.Cell(i, 0);
    text += u'\t';
    text += rows.Cell(i, 1);
    text += u'\n';
  }
  return platform::writeTextFile(testFilePath(name), text, beforeSwap);
}

QString writeTestIndex(const QStringList& names) {
  return platform::writeTextFile(indexPath(), platform::joinLines(names));
}

}  // namespace stored_tests
