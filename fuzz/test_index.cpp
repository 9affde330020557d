// The test index and the test files through the real readers, from a data folder on disk: any
// index lists its first lines, and no name in it, however hostile, reads a file outside the folder.
#include <QDir>
#include <QFileInfo>

#include "data/stored_tests.h"
#include "fuzz_support.h"
#include "platform/row_list.h"
#include "platform/services.h"

namespace {

class CountingMessages final : public platform::MessageBoxes {
 public:
  void MsgBox(const QString&) override { ++shown; }
  int Ask(const platform::Question&) override { return platform::kAnswerCancel; }
  platform::DialogButton ShowDialog(const platform::MessageDialogSpec&) override {
    return platform::DialogButton::Cancel;
  }
  int shown = 0;
};

const fuzz::ConfigFolder& config() {
  static const fuzz::ConfigFolder folder;
  static const bool planted = [] {
    // What a name that climbs out of the data folder would reach.
    folder.write(QDir(folder.path()).filePath(QStringLiteral("secret.txt")), "OUTSIDE\tthe data folder\n");
    folder.write(QDir(folder.dataFolder()).filePath(QStringLiteral("inside.txt")), "Q\tA\n");
    return true;
  }();
  (void)planted;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ConfigFolder& folder = config();
  const QByteArray bytes = fuzz::bytesOf(data, size);
  folder.write(stored_tests::indexPath(), bytes);

  CountingMessages messages;
  platform::Table names(1);
  names.AddRow(QStringLiteral("kept"));
  stored_tests::readTestIndex(names, messages);
  fuzz::check(messages.shown == 0, "an index that is there is no missing index");
  fuzz::check(names.Cell(0, 0) == QStringLiteral("kept"), "the reader appends to its list");

  auto stream = platform::TextInputStream::FromBytes(bytes);
  const QStringList lines = stored_tests::readLinesUntilEmpty(stream);
  fuzz::check(names.ListCount() == lines.size() + 1, "one row per name up to the first empty line");

  // The first few names as tests: a name is a file name in the data folder, or nothing.
  platform::Table rows(2);
  for (int i = 1; i < names.ListCount() && i <= 8; ++i) {
    const QString name = names.Cell(i, 0);
    stored_tests::readTestFile(name, rows);
    for (int r = 0; r < rows.ListCount(); ++r)
      fuzz::check(rows.Cell(r, 0) != QStringLiteral("OUTSIDE"), "no test is read from outside the data folder");
    if (stored_tests::isPlainFileName(name))
      fuzz::check(QFileInfo(stored_tests::testFilePath(name)).absolutePath() ==
                      QFileInfo(folder.dataFolder()).absoluteFilePath(),
                  "a plain name's file is a child of the data folder");
  }
  return 0;
}
