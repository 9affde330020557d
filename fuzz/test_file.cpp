// The reading rule and the Q/A split of test files: lines up to the first empty one, each split
// into a question before the first TAB and an answer up to the second.
#include <QStringList>

#include "data/stored_tests.h"
#include "fuzz_support.h"
#include "platform/row_list.h"
#include "platform/text_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = fuzz::bytesOf(data, size);
  auto stream = platform::TextInputStream::FromBytes(bytes);
  const QStringList lines = stored_tests::readLinesUntilEmpty(stream);

  auto all = platform::TextInputStream::FromBytes(bytes);
  for (const QString& line : lines) {
    fuzz::check(!line.isEmpty(), "no empty line is read");
    fuzz::check(all.ReadLine() == line, "the lines are the file's first ones, in order");

    const auto [question, answer] = stored_tests::splitQA(line);
    fuzz::check(!question.contains(u'\t') && !answer.contains(u'\t'), "no TAB in a question or an answer");
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) {
      fuzz::check(question == line && answer.isEmpty(), "a line without a TAB is all question");
    } else {
      fuzz::check(question == line.left(tab), "the question ends at the first TAB");
      fuzz::check(line.mid(tab + 1).startsWith(answer), "the answer follows the first TAB");
      const qsizetype after = tab + 1 + answer.size();
      fuzz::check(after == line.size() || line[after] == u'\t', "the answer ends at the second TAB");
    }
  }
  fuzz::check(all.ReadLine().isEmpty(), "reading stopped at the first empty line or the end");

  // The same lines through a list, as a test is loaded.
  platform::Table rows(2);
  for (const QString& line : lines) {
    const auto [question, answer] = stored_tests::splitQA(line);
    rows.AddRow(question);
    rows.SetCell(rows.LastIndex(), 1, answer);
  }
  fuzz::check(rows.ListCount() == lines.size(), "one row per line");
  return 0;
}
