// Reading printed PDF files back with poppler's pdftotext and pdfinfo.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace pdf {

/// The text of each page, laid out as on paper (pdftotext -layout); empty when unreadable.
QStringList pages(const QString& path);

struct Word {
  int page = 0;  // from 1
  QString text;
  QRectF box;  // in points from the paper's top left corner
};

/// Every word with its box (pdftotext -bbox), page by page.
std::vector<Word> words(const QString& path);

/// The page count that pdfinfo reports; 0 when unreadable.
int pageCount(const QString& path);

}  // namespace pdf
