// Printing: the print dialog, the page graphics of a print job in units of 1/72 inch, and the
// styled-text printer that lays a text area's text out block by block, one block a page.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;

namespace platform {

class PrintDialogs;
class TextArea;

// The page graphics of a print job: x to the right and y downward from the top left corner
// of the paper, 72 units to the inch. The job ends when the graphics goes away.
class Graphics final {
 public:
  /// Starts drawing on the first page of the printer, which must be set up already.
  explicit Graphics(std::unique_ptr<QPrinter> printer);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // What DrawString writes with. An empty font is the system font, a size of 0 its own size.
  QString TextFont;
  double TextSize = 0;
  QColor ForeColor{0, 0, 0};
  bool Bold = false;

  /// Draws the text with the left end of its baseline at (x, y).
  void DrawString(const QString& text, double x, double y);
  /// Finishes this page and starts the next one.
  void NextPage();

  /// The painter of the page, already in page units.
  QPainter& painter() { return *painter_; }

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
};

/// Shows the print dialog (a printer or a PDF file); the graphics of the chosen printer's first
/// page, or nothing when the user cancels.
std::unique_ptr<Graphics> OpenPrinterDialog(PrintDialogs& dialogs);

// The text of a text area, with its styles, laid out for a page graphics at a width and
// handed out in blocks of whole lines.
class StyledTextPrinter final {
 public:
  StyledTextPrinter(const TextArea& area, Graphics& g, double width);
  ~StyledTextPrinter();
  StyledTextPrinter(const StyledTextPrinter&) = delete;
  StyledTextPrinter& operator=(const StyledTextPrinter&) = delete;

  /// True when every line has been drawn (at once for an empty text).
  bool EOF_() const { return next_ >= lines_.size(); }
  /// Draws, with its top left corner at (left, top), the next lines that fit into the height
  /// together; a line taller than the height goes alone, so every call moves on.
  void DrawBlock(double left, double top, double height);

 private:
  struct LineSpan {
    double top = 0;
    double bottom = 0;
  };

  Graphics& g_;
  double width_ = 0;
  // Fonts are measured as at 72 dots to the inch, so one point of the text is one page unit.
  QImage layoutDevice_;
  std::unique_ptr<QTextDocument> document_;
  std::vector<LineSpan> lines_;
  std::size_t next_ = 0;
};

}  // namespace platform
