// Typing into a question field that holds a long text, as in the Maintenance window: one key at
// the end, the field laid out again and, with the spell check on, the changed words checked.
// The floor is the same field without the spell check.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextCursor>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>
#include <memory>

#include "platform/controls.h"
#include "platform/spell_highlighter.h"

namespace {

// About `bytes` characters of English with a misspelt word now and then, on one line.
QString longQuestion(int bytes) {
  static const char* const words[] = {"what", "city", "is", "the", "capital", "of", "Alabama", "and",
                                      "whch", "river", "runs", "through", "it", "tset", "today"};
  QString text;
  text.reserve(bytes + 16);
  for (int i = 0; text.size() < bytes; ++i) {
    text += QLatin1String(words[i % 15]);
    text += u' ';
  }
  return text;
}

void BM_TypeAKeyIntoALongQuestion(benchmark::State& state) {
  const bool spellCheck = state.range(1) != 0;
  platform::TextArea area;
  area.resize(203, 182);
  area.show();
  if (spellCheck) {
    platform::SpellChecker::shared();  // loaded before, as it is once the window has been open a moment
    area.setSpellCheck(true);
  }
  area.SetText(longQuestion(int(state.range(0))));
  area.moveCursor(QTextCursor::End);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QTest::keyClick(&area, Qt::Key_X);
    QCoreApplication::processEvents();
  }
  state.SetLabel(spellCheck ? "spell check" : "floor: no spell check");
}
BENCHMARK(BM_TypeAKeyIntoALongQuestion)
    ->ArgsProduct({{10'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// The spell check's share of a key: the document alone, laid out as the field lays it out but not
// shown, with the highlighter and (the floor) without.
void BM_SpellCheckAfterAKey(benchmark::State& state) {
  const bool spellCheck = state.range(1) != 0;
  QTextDocument document;
  document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
  std::unique_ptr<platform::SpellHighlighter> highlighter;
  if (spellCheck) highlighter = std::make_unique<platform::SpellHighlighter>(&document, platform::SpellChecker::shared());
  document.setPlainText(longQuestion(int(state.range(0))));
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  for (auto _ : state) cursor.insertText(QStringLiteral("x"));
  state.SetLabel(spellCheck ? "spell check" : "floor: no spell check");
}
BENCHMARK(BM_SpellCheckAfterAKey)->ArgsProduct({{10'000, 1'000'000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The whole check of a long text at once, as when it is put into the field.
void BM_SetALongQuestion(benchmark::State& state) {
  const bool spellCheck = state.range(1) != 0;
  platform::TextArea area;
  area.resize(203, 182);
  area.show();
  if (spellCheck) {
    platform::SpellChecker::shared();
    area.setSpellCheck(true);
  }
  const QString text = longQuestion(int(state.range(0)));
  for (auto _ : state) {
    area.SetText(text);
    QCoreApplication::processEvents();
    state.PauseTiming();
    area.SetText(QString());
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetLabel(spellCheck ? "spell check" : "floor: no spell check");
}
BENCHMARK(BM_SetALongQuestion)->ArgsProduct({{1'000'000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
