#include "platform/spell_highlighter.h"

#include <hunspell.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextBoundaryFinder>

namespace platform {
namespace {

// Where Debian's hunspell-* packages put their dictionaries.
const char* const kDictionaryFolder = "/usr/share/hunspell";

bool worthChecking(QStringView word) {
  bool letter = false;
  for (QChar c : word) {
    // "2nd" or "A4" are no words a dictionary could judge.
    if (c.isDigit()) return false;
    if (c.isLetter()) letter = true;
  }
  return letter;
}

}  // namespace

SpellChecker::SpellChecker(const QString& affPath, const QString& dicPath) {
  if (!QFileInfo(affPath).isFile() || !QFileInfo(dicPath).isFile()) return;
  handle_ = Hunspell_create(QFile::encodeName(affPath).constData(), QFile::encodeName(dicPath).constData());
  if (handle_ == nullptr) return;
  const char* encoding = Hunspell_get_dic_encoding(handle_);
  utf8_ = encoding == nullptr || QByteArray(encoding).toUpper().replace('-', "") == "UTF8";
}

SpellChecker::~SpellChecker() {
  if (handle_ != nullptr) Hunspell_destroy(handle_);
}

bool SpellChecker::knows(const QString& word) const {
  if (handle_ == nullptr) return true;
  QString plain = word;
  plain.replace(QChar(0x2019), u'\'');  // a typographic apostrophe, as in "don’t"
  const QByteArray bytes = utf8_ ? plain.toUtf8() : plain.toLatin1();
  return Hunspell_spell(handle_, bytes.constData()) != 0;
}

SpellChecker& SpellChecker::shared() {
  static SpellChecker checker = [] {
    const QDir folder(QString::fromLatin1(kDictionaryFolder));
    QString language = QLocale::system().name();
    if (!QFileInfo(folder.filePath(language + QStringLiteral(".dic"))).isFile()) language = QStringLiteral("en_US");
    return SpellChecker(folder.filePath(language + QStringLiteral(".aff")),
                        folder.filePath(language + QStringLiteral(".dic")));
  }();
  return checker;
}

SpellHighlighter::SpellHighlighter(QTextDocument* document, const SpellChecker& checker)
    : QSyntaxHighlighter(document), checker_(checker) {
  misspelt_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  misspelt_.setUnderlineColor(Qt::red);
}

void SpellHighlighter::highlightBlock(const QString& text) {
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
  qsizetype start = 0;
  while (words.toNextBoundary() >= 0) {
    const qsizetype end = words.position();
    const QStringView word = QStringView(text).sliced(start, end - start);
    if (worthChecking(word) && !checker_.knows(word.toString()))
      setFormat(static_cast<int>(start), static_cast<int>(end - start), misspelt_);
    start = end;
  }
}

}  // namespace platform
