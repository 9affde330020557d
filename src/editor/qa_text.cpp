/*
 * Copies text one character at a time, putting a space for each break or tab; CR LF is taken as a
 * pair, so "a\r\nb" becomes "a b".
 */
#include "editor/qa_text.h"

namespace editor {

QString oneLine(const QString& text) {
  QString line;
  line.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
      line += u' ';
      ++i;
    } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      line += u' ';
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace editor
