// Spell checking for text areas: misspelt words get a red wavy underline while the user types.
#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <memory>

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
  /// Whether the word is spelt right; every word is when there is no dictionary. Answers are
  /// kept, so a word that comes again is not looked up again (use from one thread only).
  bool knows(const QString& word) const;

  /// The dictionary of the user's language, else American English; waits for it to load.
  static SpellChecker& shared();
  /// The same dictionary as it loads on a thread of its own, which the first call starts: it
  /// takes a while, and nothing that opens a window waits for it.
  static QFuture<SpellChecker*> sharedLoading();

 private:
  bool lookUp(const QString& word) const;

  Hunhandle* handle_ = nullptr;
  bool utf8_ = true;
  mutable QHash<QString, bool> known_;
};

// Underlines the words of a document that the dictionary does not know. When a block changes,
// only the words around the change are looked at again; the rest keep what was found before.
class SpellHighlighter final : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  /// Checks with the shared dictionary once it has loaded; until then nothing is underlined.
  explicit SpellHighlighter(QTextDocument* document);
  /// Checks with the given dictionary.
  SpellHighlighter(QTextDocument* document, const SpellChecker& checker);

  /// How many characters the last checks looked at since the count was last taken.
  qsizetype takeCheckedLength();

 protected:
  void highlightBlock(const QString& text) override;

 private:
  const SpellChecker* checker_ = nullptr;
  QTextCharFormat misspelt_;
  QFutureWatcher<SpellChecker*> loading_;
  qsizetype checkedLength_ = 0;
};

}  // namespace platform
