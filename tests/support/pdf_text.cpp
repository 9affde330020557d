/*
 * Runs poppler's command-line tools on a PDF and turns what they print into page texts, boxed
 * words and a page count. The readers get a tool's standard output through run() and take it apart
 * by a separator or a pattern. A failed run isn't told apart: it comes out as an empty list or a
 * 0.
 */
#include "support/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>

namespace pdf {
namespace {

// Gives a null string, and drops partial output, when the tool can't be started, runs past 20
// seconds, crashes or exits with a code other than 0.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QStringList pages(const QString& path) {
  const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (text.isEmpty()) return {};
  QStringList result = text.split(QLatin1Char('\f'));
  // "a\fb\f" splits into "a", "b" and "": only that last piece goes, so a blank page in the middle
  // keeps its place.
  if (!result.isEmpty() && result.last().trimmed().isEmpty()) result.removeLast();  // after the last page
  return result;
}

std::vector<Word> words(const QString& path) {
  const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  // Matches come in document order, so the counter raised at a page's start tag holds for the
  // words after it.
  static const QRegularExpression kLine(QStringLiteral(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  std::vector<Word> result;
  int page = 0;
  for (auto it = kLine.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0) == QLatin1String("<page ")) {
      ++page;
      continue;
    }
    const double x0 = m.captured(1).toDouble();
    const double y0 = m.captured(2).toDouble();
    result.push_back({page, m.captured(5), QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0)});
  }
  return result;
}

int pageCount(const QString& path) {
  const QString info = run(QStringLiteral("pdfinfo"), {path});
  static const QRegularExpression kPages(QStringLiteral(R"(^Pages:\s+(\d+)$)"), QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = kPages.match(info);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace pdf
