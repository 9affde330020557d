// The line reader: any bytes give lines without terminators, one for each LF, CR LF or CR (and one
// for a last line without a terminator), and a valid UTF-8 line keeps its exact bytes.
#include <QByteArray>
#include <QList>
#include <QStringDecoder>

#include "fuzz_support.h"
#include "platform/text_files.h"

namespace {

// Where each line's bytes lie, found the plain way.
QList<QByteArray> linesOf(const QByteArray& bytes) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  while (start < n) {
    qsizetype end = start;
    while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    lines.push_back(bytes.mid(start, end - start));
    if (end + 1 < n && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

bool isValidUtf8(const QByteArray& bytes) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = decode(bytes);
  return !decode.hasError() && text.toUtf8() == bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = fuzz::bytesOf(data, size);
  const QList<QByteArray> expected = linesOf(bytes);
  auto stream = platform::TextInputStream::FromBytes(bytes);
  qsizetype count = 0;
  while (!stream.EOF_()) {
    fuzz::check(count < expected.size(), "no more lines than terminators allow");
    const QString line = stream.ReadLine();
    fuzz::check(!line.contains(u'\n') && !line.contains(u'\r'), "a line holds no terminator");
    const QByteArray& raw = expected[count];
    if (isValidUtf8(raw) && !raw.startsWith("\xEF\xBB\xBF"))
      fuzz::check(line.toUtf8() == raw, "a valid UTF-8 line keeps its bytes");
    if (!isValidUtf8(raw)) fuzz::check(line.contains(QChar::ReplacementCharacter), "bad bytes are marked");
    ++count;
  }
  fuzz::check(count == expected.size(), "every line is read");
  fuzz::check(stream.ReadLine().isEmpty() && stream.EOF_(), "the end reads as an empty line");
  return 0;
}
