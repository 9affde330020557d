#include "update/update_document.h"

#include "platform/text_functions.h"

namespace update_document {
namespace {

// Positions count from 1 and 0 means "not found", as the reading steps count them.
qsizetype positionOf(const QString& find, const QString& source, qsizetype from) {
  if (from < 1 || from > source.size()) return 0;
  const qsizetype at = source.indexOf(find, from - 1, Qt::CaseSensitive);
  return at < 0 ? 0 : at + 1;
}

}  // namespace

QString startTag(const QString& tagName) { return QStringLiteral("<") + tagName + QStringLiteral(">"); }

QString endTag(const QString& tagName) { return QStringLiteral("</") + tagName + QStringLiteral(">"); }

QString returnValue(const QString& body, const QString& tagName) {
  const QString start = startTag(tagName);
  const qsizetype a = positionOf(start, body, 1);
  // Without a start tag a is 0 and the reading goes on all the same, from the start tag's length:
  // the steps never look past the body, so there is nothing to guard against.
  const qsizetype p = a + start.size();
  const qsizetype q = positionOf(endTag(tagName), body, p);
  // No end tag at or after p (p past the body's end included): nothing, never a read outside.
  if (q == 0) return QString();
  return body.mid(p - 1, q - p);
}

bool isRunningVersion(const QString& published, int major, int minor, int bug) {
  const int running[] = {major, minor, bug};
  for (int n = 1; n <= 3; ++n) {
    const QString field = platform::NthField(published, QStringLiteral("."), n);
    if (platform::Val(field) != running[n - 1]) return false;
  }
  return true;
}

}  // namespace update_document
