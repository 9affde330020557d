// The editor's name checks on any text: a name they accept is stored as a file that is a direct
// child of the data folder, never the test index or the preferences file, its name short enough
// (at most 248 bytes) that it can be written again beside its temporary file, and the name holds
// no NUL, "/" or line break; an imported file's name loses exactly its
// last four characters, never half of one.
//
// Input: one byte of flags (bit 0: the rest is raw UTF-16, lone surrogates and all, rather than
// UTF-8, for the typed name), then the text, taken both as a typed name and as the bytes of an
// imported file's path.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <vector>

#include "data/stored_tests.h"
#include "editor/name_checks.h"
#include "fuzz_support.h"
#include "platform/row_list.h"
#include "platform/text_files.h"

namespace {

const fuzz::ConfigFolder& config() {
  static const fuzz::ConfigFolder folder;
  static const bool planted = [] {
    folder.write(stored_tests::indexPath(), "U.S. Capitals\n");
    folder.write(QDir(folder.dataFolder()).filePath(QStringLiteral("quizmere.txt")), "#MyMode See\n");
    return true;
  }();
  (void)planted;
  return folder;
}

bool holdsLineBreak(const QString& name) {
  for (QChar c : name)
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return true;
  return false;
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What an accepted name may be, checked on the name and then on the disk: the test file written
// under it is one new entry of the data folder, and the folder's own files stay as they were.
void checkAccepted(const QString& name) {
  const fuzz::ConfigFolder& folder = config();
  fuzz::check(!name.isEmpty(), "an accepted name is not empty");
  fuzz::check(!name.contains(u'/') && !name.contains(QChar(u'\0')), "an accepted name holds no \"/\" or NUL");
  fuzz::check(!holdsLineBreak(name), "an accepted name holds no line break");
  fuzz::check(name != QLatin1String(".") && name != QLatin1String(".."), "an accepted name is not \".\" or \"..\"");
  const QString fileName = name + QStringLiteral(".txt");
  fuzz::check(QFile::encodeName(fileName).size() <= 255 - platform::kTemporaryNameBytes,
              "an accepted name's file name leaves room for its temporary file's");
  fuzz::check(fileName.compare(QLatin1String("testindex.txt"), Qt::CaseInsensitive) != 0 &&
                  fileName.compare(QLatin1String("quizmere.txt"), Qt::CaseInsensitive) != 0,
              "an accepted name is not one of the data folder's own files, in any letter case");

  const QString path = stored_tests::testFilePath(name);
  const QFileInfo info(path);
  fuzz::check(info.absolutePath() == QFileInfo(folder.dataFolder()).absoluteFilePath(),
              "an accepted name's file is a direct child of the data folder");
  const QStringList before = entriesOf(folder.dataFolder());
  const QStringList parentBefore = entriesOf(folder.path());
  platform::Table rows(2);
  rows.AddRow(QStringLiteral("Q"));
  rows.SetCell(0, 1, QStringLiteral("A"));
  const QString error = stored_tests::writeTestFile(name, rows);
  if (!error.isEmpty()) std::fprintf(stderr, "writing: %s\n", qPrintable(error));
  fuzz::check(error.isEmpty(), "an accepted name's file can be written");
  const QString again = stored_tests::writeTestFile(name, rows);
  if (!again.isEmpty()) std::fprintf(stderr, "writing again: %s\n", qPrintable(again));
  fuzz::check(again.isEmpty(), "and written again over itself");
  QStringList after = entriesOf(folder.dataFolder());
  fuzz::check(after.size() == before.size() + 1, "the write adds one file to the data folder");
  for (const QString& entry : before) after.removeOne(entry);
  // Joined by hand: QDir::filePath takes a name that starts with ":" for a resource.
  const QString written = after.size() == 1 ? folder.dataFolder() + u'/' + after[0] : QString();
  fuzz::check(QFileInfo(written).isFile(), "and that one is a file");
  fuzz::check(entriesOf(folder.path()) == parentBefore, "nothing is written beside the data folder");
  QFile index(stored_tests::indexPath());
  fuzz::check(index.open(QIODevice::ReadOnly) && index.readAll() == "U.S. Capitals\n", "the test index stays");
  QFile prefs(QDir(folder.dataFolder()).filePath(QStringLiteral("quizmere.txt")));
  fuzz::check(prefs.open(QIODevice::ReadOnly) && prefs.readAll() == "#MyMode See\n", "the preferences stay");
  fuzz::check(QFile::remove(written), "the new file goes again");
}

void checkName(const QString& name) {
  const editor::NameProblem problem = editor::checkTestName(name);
  fuzz::check(editor::nameRefusal(problem).isEmpty() == (problem == editor::NameProblem::None),
              "every refusal has its message, an accepted name none");
  if (problem == editor::NameProblem::None) checkAccepted(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 2049) return 0;
  QString text;
  if ((data[0] & 1) != 0) {
    std::vector<char16_t> units((size - 1) / 2);
    if (!units.empty()) std::memcpy(units.data(), data + 1, units.size() * 2);
    text = QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
  } else {
    text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  }

  checkName(text);

  // As the import cuts it: a file's name as the system gives it (its bytes read as UTF-8), from the
  // last "/" on.
  const QString path = QFile::decodeName(QByteArray(reinterpret_cast<const char*>(data + 1),
                                                    static_cast<qsizetype>(size - 1)));
  const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
  const QString imported = editor::importedTestName(fileName);
  const QList<uint> characters = fileName.toUcs4();
  const QList<uint> kept = imported.toUcs4();
  fuzz::check(fileName.startsWith(imported), "the imported name is the start of the file name");
  fuzz::check(kept.size() == std::max<qsizetype>(characters.size() - 4, 0), "exactly four characters go");
  fuzz::check(kept == characters.mid(0, kept.size()), "character by character");
  if (imported.isEmpty())
    fuzz::check(editor::checkTestName(imported) == editor::NameProblem::Empty, "a name cut to nothing is refused");
  checkName(imported);
  return 0;
}
