// Spell checking for text areas: misspelt words get a red wavy underline while the user types.
#pragma once

#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

struct Hunhandle;

namespace platform {

// A spelling dictionary of the hunspell kind (an .aff and a .dic file).
class SpellChecker final {
 public:
  /// Loads the dictionary; it is unusable when either file is missing.
  SpellChecker(const QString& affPath, const QString& dicPath);
  ~SpellChecker();
  SpellChecker(const SpellChecker&) = delete;
  SpellChecker& operator=(const SpellChecker&) = delete;

  bool usable() const { return handle_ != nullptr; }
  /// Whether the word is spelt right; every word is when there is no dictionary.
  bool knows(const QString& word) const;

  /// The dictionary of the user's language, else American English; loaded on first use.
  static SpellChecker& shared();

 private:
  Hunhandle* handle_ = nullptr;
  bool utf8_ = true;
};

// Underlines the words of a document that the dictionary does not know.
class SpellHighlighter final : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  SpellHighlighter(QTextDocument* document, const SpellChecker& checker);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  const SpellChecker& checker_;
  QTextCharFormat misspelt_;
};

}  // namespace platform
