/*
 * Decides whether a test name can serve as the name of its own ".txt" file, words the refusal, and
 * derives a name from an imported file. An import runs importedTestName first and passes the
 * result to checkTestName, which catches an empty one.
 */
#include "editor/name_checks.h"

#include <QStringList>

#include "platform/text_files.h"
#include "platform/text_functions.h"

namespace editor {
namespace {

bool holdsLineBreak(const QString& name) {
  for (QChar c : name)
    if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return true;
  return false;
}

}  // namespace

NameProblem checkTestName(const QString& name) {
  // A slash would lead the path into another folder.
  if (name.contains(u'/') || name.contains(QChar(u'\0'))) return NameProblem::SlashOrNul;
  if (name == QLatin1String(".") || name == QLatin1String("..")) return NameProblem::DotName;
  if (name.isEmpty()) return NameProblem::Empty;
  if (holdsLineBreak(name)) return NameProblem::LineBreak;
  const QString fileName = name + QStringLiteral(".txt");
  // Compared with the extension added: a test called "testindex" would otherwise overwrite the
  // index of tests.
  if (platform::sameText(fileName, QLatin1String("testindex.txt")) ||
      platform::sameText(fileName, QLatin1String("quizmere.txt")))
    return NameProblem::DataFileName;
  // The limit is in bytes and includes ".txt"; accented letters can take more than one byte each.
  if (platform::fileNameBytes(fileName) > kLongestTestFileName) return NameProblem::TooLong;
  return NameProblem::None;
}

QString nameRefusal(NameProblem problem) {
  switch (problem) {
    case NameProblem::SlashOrNul:
      return QStringLiteral("A test name cannot hold a \"/\" or a NUL character.  Try another name.");
    case NameProblem::DotName:
      return QStringLiteral("A test cannot be named \".\" or \"..\".  Try another name.");
    case NameProblem::Empty:
      return QStringLiteral(
          "The file's name is too short to give a test name: a test takes the file's name without its last "
          "four characters.  Rename the file and try again.");
    case NameProblem::LineBreak:
      return QStringLiteral("A test name cannot hold a line break.  Try another name.");
    case NameProblem::DataFileName:
      return QStringLiteral("That name belongs to one of Quizmere's own files.  Try another name.");
    case NameProblem::TooLong:
      return QStringLiteral("That name is too long for a file name.  Try a shorter name.");
    case NameProblem::None:
      break;
  }
  // Reached for None: no problem, no text.
  return QString();
}

QString importedTestName(const QString& fileName) {
  // Characters, not UTF-16 units: a cut must never split a character in two.
  const QList<uint> characters = fileName.toUcs4();
  // "rome.txt" has 8 characters and keeps 4, giving "rome"; ".txt" keeps 0 and gives an empty
  // name.
  const qsizetype keep = characters.size() - 4;
  if (keep <= 0) return QString();
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), keep);
}

}  // namespace editor
