#include "platform/spell_highlighter.h"

#include <hunspell.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPromise>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <future>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/loaded_library.h"

namespace platform {
namespace {

// hunspell is loaded with the first dictionary, on the thread that loads it: nothing before the
// Maintenance window needs it.
struct HunspellLibrary {
  decltype(&Hunspell_create) create = nullptr;
  decltype(&Hunspell_get_dic_encoding) get_dic_encoding = nullptr;
  decltype(&Hunspell_destroy) destroy = nullptr;
  decltype(&Hunspell_spell) spell = nullptr;
  bool complete = false;
};

const HunspellLibrary& hunspell() {
  static const HunspellLibrary loaded = [] {
    HunspellLibrary functions;
    LoadedLibrary library("libhunspell-1.7.so.0");
    library.take(functions.create, "Hunspell_create");
    library.take(functions.get_dic_encoding, "Hunspell_get_dic_encoding");
    library.take(functions.destroy, "Hunspell_destroy");
    library.take(functions.spell, "Hunspell_spell");
    functions.complete = library.complete();
    return functions;
  }();
  return loaded;
}

// Where Debian's hunspell-* packages put their dictionaries.
const char* const kDictionaryFolder = "/usr/share/hunspell";

// Enough answers for a long text's vocabulary; past it they are forgotten and found again.
constexpr qsizetype kKnownWordsKept = 50000;

bool worthChecking(QStringView word) {
  bool letter = false;
  for (QChar c : word) {
    // "2nd" or "A4" are no words a dictionary could judge.
    if (c.isDigit()) return false;
    if (c.isLetter()) letter = true;
  }
  return letter;
}

std::unique_ptr<SpellChecker> loadSystemDictionary() {
  const QDir folder(QString::fromLatin1(kDictionaryFolder));
  QString language = QLocale::system().name();
  if (!QFileInfo(folder.filePath(language + QStringLiteral(".dic"))).isFile()) language = QStringLiteral("en_US");
  return std::make_unique<SpellChecker>(folder.filePath(language + QStringLiteral(".aff")),
                                        folder.filePath(language + QStringLiteral(".dic")));
}

// The shared dictionary, loaded once per run on a thread of its own. The loading thread's
// future waits for it at the end of the program, should it end while the dictionary loads.
struct SharedDictionary {
  std::once_flag started;
  std::unique_ptr<SpellChecker> checker;
  QFuture<SpellChecker*> future;
  std::future<void> thread;
};

SharedDictionary& sharedDictionary() {
  static SharedDictionary dictionary;
  std::call_once(dictionary.started, [] {
    auto promise = std::make_shared<QPromise<SpellChecker*>>();
    dictionary.future = promise->future();
    promise->start();
    dictionary.thread = std::async(std::launch::async, [promise] {
      dictionary.checker = loadSystemDictionary();
      promise->addResult(dictionary.checker.get());
      promise->finish();
    });
  });
  return dictionary;
}

// What the last check of a block found: its text then, and where its misspelt words are.
struct Misspelt {
  qsizetype start;
  qsizetype length;
};

class CheckedBlock final : public QTextBlockUserData {
 public:
  const SpellChecker* checker = nullptr;
  QString text;
  std::vector<Misspelt> misspelt;
};

// Characters that end a word whatever stands beside them, so that the words on either side of
// one are found the same whether the text around is looked at or not.
bool separatesWords(QChar c) {
  switch (c.unicode()) {
    case u' ': case u'\t': case u'!': case u'"': case u'#': case u'$': case u'%': case u'&': case u'(':
    case u')': case u'*': case u'+': case u'-': case u'/': case u'<': case u'=': case u'>': case u'?':
    case u'@': case u'[': case u'\\': case u']': case u'^': case u'`': case u'{': case u'|': case u'}':
    case u'~':
      return true;
    default:
      return false;
  }
}

}  // namespace

SpellChecker::SpellChecker(const QString& affPath, const QString& dicPath) {
  if (!QFileInfo(affPath).isFile() || !QFileInfo(dicPath).isFile() || !hunspell().complete) return;
  handle_ = hunspell().create(QFile::encodeName(affPath).constData(), QFile::encodeName(dicPath).constData());
  if (handle_ == nullptr) return;
  const char* encoding = hunspell().get_dic_encoding(handle_);
  utf8_ = encoding == nullptr || QByteArray(encoding).toUpper().replace('-', "") == "UTF8";
}

SpellChecker::~SpellChecker() {
  if (handle_ != nullptr) hunspell().destroy(handle_);
}

bool SpellChecker::knows(const QString& word) const {
  if (handle_ == nullptr) return true;
  if (const auto found = known_.constFind(word); found != known_.constEnd()) return *found;
  if (known_.size() >= kKnownWordsKept) known_.clear();
  const bool known = lookUp(word);
  known_.insert(word, known);
  return known;
}

bool SpellChecker::lookUp(const QString& word) const {
  QString plain = word;
  plain.replace(QChar(0x2019), u'\'');  // a typographic apostrophe, as in "don’t"
  const QByteArray bytes = utf8_ ? plain.toUtf8() : plain.toLatin1();
  return hunspell().spell(handle_, bytes.constData()) != 0;
}

SpellChecker& SpellChecker::shared() { return *sharedLoading().result(); }

QFuture<SpellChecker*> SpellChecker::sharedLoading() { return sharedDictionary().future; }

SpellHighlighter::SpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  misspelt_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  misspelt_.setUnderlineColor(Qt::red);
  const QFuture<SpellChecker*> loading = SpellChecker::sharedLoading();
  if (loading.isFinished()) {
    checker_ = loading.result();
    return;
  }
  connect(&loading_, &QFutureWatcher<SpellChecker*>::finished, this, [this] {
    checker_ = loading_.result();
    if (checker_->usable()) rehighlight();
  });
  loading_.setFuture(loading);
}

SpellHighlighter::SpellHighlighter(QTextDocument* document, const SpellChecker& checker)
    : QSyntaxHighlighter(document), checker_(&checker) {
  misspelt_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  misspelt_.setUnderlineColor(Qt::red);
}

qsizetype SpellHighlighter::takeCheckedLength() { return std::exchange(checkedLength_, 0); }

void SpellHighlighter::highlightBlock(const QString& text) {
  if (checker_ == nullptr || !checker_->usable()) return;
  auto* checked = static_cast<CheckedBlock*>(currentBlockUserData());
  if (checked == nullptr) {
    checked = new CheckedBlock;
    setCurrentBlockUserData(checked);
  }

  // Where the text differs from the last check's: what lies before and after is as it was.
  qsizetype from = 0;
  qsizetype to = text.size();
  std::vector<Misspelt> misspelt;
  if (checked->checker == checker_) {
    const QString& before = checked->text;
    const qsizetype shorter = std::min(before.size(), text.size());
    const QChar* const old = before.constData();
    const QChar* const now = text.constData();
    const qsizetype head = std::mismatch(now, now + shorter, old).first - now;
    const auto reversedNow = std::make_reverse_iterator(now + text.size());
    const qsizetype tail =
        std::mismatch(reversedNow, reversedNow + (shorter - head), std::make_reverse_iterator(old + before.size()))
            .first -
        reversedNow;
    // The words that the change touches, out to the characters that end words for certain.
    from = head;
    while (from > 0 && !separatesWords(text[from - 1])) --from;
    to = text.size() - tail;
    while (to < text.size() && !separatesWords(text[to])) ++to;
    const qsizetype shift = text.size() - before.size();
    for (const Misspelt& word : checked->misspelt) {
      if (word.start + word.length <= from)
        misspelt.push_back(word);
      else if (word.start + shift >= to)
        misspelt.push_back({word.start + shift, word.length});
    }
  }

  // The words of the changed stretch, in their place among those kept.
  std::vector<Misspelt> found;
  const QString stretch = text.mid(from, to - from);
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, stretch);
  qsizetype start = 0;
  while (words.toNextBoundary() >= 0) {
    const qsizetype end = words.position();
    const QStringView word = QStringView(stretch).sliced(start, end - start);
    if (worthChecking(word) && !checker_->knows(word.toString())) found.push_back({from + start, end - start});
    start = end;
  }
  checkedLength_ += to - from;
  const auto at = std::find_if(misspelt.begin(), misspelt.end(), [&](const Misspelt& word) { return word.start >= to; });
  misspelt.insert(at, found.begin(), found.end());

  for (const Misspelt& word : misspelt) setFormat(int(word.start), int(word.length), misspelt_);
  checked->checker = checker_;
  checked->text = text;
  checked->misspelt = std::move(misspelt);
}

}  // namespace platform
