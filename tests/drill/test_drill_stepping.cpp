// The drill: Start, Stop, the key poll and the one-second lock, in each mode, with speech that
// takes or refuses what it is asked, and the overlay and speech that start-up sets up.
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "drill/module1.h"
#include "data/preferences.h"
#include "drill/control_panel.h"
#include "drill/drill_overlay.h"
#include "platform/keyboard.h"
#include "platform/shuffle.h"
#include "support/app_fixture.h"

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using platform::kKeyDown;
using platform::kKeyLeft;
using platform::kKeyRight;
using platform::kKeyUp;

// The texts for a step past either end: up at position 0 and down at the last position.
// Module1::Pointer stays where it was in both cases.
const QString kFirst = QStringLiteral("That was the first question and answer!");
const QString kLast = QStringLiteral("That was the last question and answer!");
const QString kNoSpeech = QStringLiteral("Speech is not available on this computer configuration.");

// True only when all pixels are fully transparent, so the wash alone, without any text, already
// makes a picture not blank. A null picture has no rows and counts as blank.
bool blank(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(picture.pixel(x, y)) != 0) return false;
  return true;
}

// Drives the drill by pushing its buttons and firing its timers by hand, then reads the outcome
// from Module1, the control panel and the fakes.
class Drill : public AppTest {
 protected:
  Window1& cp() { return Window1::instance(); }

  // Starts the program with the stored test "Mine" of this many Q/A sets ("Q<i>", "A<i>") and
  // selects it; 0 selects a test whose file is missing, -1 selects nothing.
  void startWith(int sets) {
    config.write(QStringLiteral("testindex.txt"), "U.S. Capitals\nMine\n");
    // With 0 sets the file stays removed while the index still lists "Mine", which gives a test
    // that can be selected but not read.
    QFile::remove(config.dataFolder() + QStringLiteral("/Mine.txt"));
    if (sets > 0) {
      QByteArray file;
      // One set per line, question and answer parted by a tab: 2 sets give "Q0", tab, "A0",
      // newline, "Q1", tab, "A1", newline.
      for (int i = 0; i < sets; ++i) file += "Q" + QByteArray::number(i) + "\tA" + QByteArray::number(i) + "\n";
      config.write(QStringLiteral("Mine.txt"), file);
    }
    startApp();
    // "Mine" is the second line of the index, hence list index 1. With -1 no selection happens,
    // and the drill stays as start-up left it, overlay up and Timer1 polling.
    if (sets >= 0) cp().Tests->SetListIndex(1);
  }

  // A tick of the event loop: a timer that is off never fires.
  static void tick(platform::Timer* timer) {
    // This check is what makes a poll inside the lock or after Stop do nothing, so a row of
    // actions behaves as the running timers would.
    if (timer->Mode() != 0) timer->fire();
  }

  // One poll of Timer1 with these keys held.
  void poll(std::set<int> keys) {
    fake.keyboard.down = std::move(keys);
    // Cleared for each poll, so that the record holds the reads of the latest one only. If Timer1
    // is off it stays empty.
    fake.keyboard.asked.clear();
    fake.keyboard.snapshots = 0;
    tick(cp().Timer1);
    // The keys are released again, so a timer fired later finds none held unless the test sets
    // them anew.
    fake.keyboard.down.clear();
  }

  // PointerArray maps a position in the drill to the number of a set: if it starts with 2,
  // question(0) is "Q2". The order is known only after Start, and at() throws for a position
  // outside it, so an empty test must not come here.
  QString question(int position) const {
    return QStringLiteral("Q%1").arg(Module1::get().PointerArray.at(static_cast<size_t>(position)));
  }
  QString answer(int position) const {
    return QStringLiteral("A%1").arg(Module1::get().PointerArray.at(static_cast<size_t>(position)));
  }

  // All three signs must agree. The negation therefore says only that at least one of them has
  // changed, not that Stop has reset them all.
  bool running() { return !cp().GroupBox1->Enabled() && cp().MyStop->Default() && !cp().MyStart->Default(); }
};

enum class Act { Start, Stop, Poll, LockEnd };
// One thing done to the drill in a row of the table. The keys matter for Poll alone.
struct Action {
  Act act;
  std::set<int> keys = {};
};
// Short names for the table: S pushes Start, X pushes Stop, L fires WaitTimer and P polls Timer1
// with the given keys held.
const Action S{Act::Start};
const Action X{Act::Stop};
const Action L{Act::LockEnd};
Action P(std::set<int> keys) { return {Act::Poll, std::move(keys)}; }

// Question and Answer are kinds, not texts, because the shuffled order decides at run time which
// set stands at a position.
enum class Shows { Question, Answer, First, Last, Empty };

struct StepRow {
  const char* name;
  int sets;
  std::vector<Action> actions;
  Shows shows;
  int position;  // of the question or answer shown, and Module1::Pointer
  // Timer modes expected after the last action. 0 is off; Timer1 is at 2 while the drill polls,
  // and WaitTimer is at 1 during the first second after Start and during the lock after a step.
  int timer1;
  int waitTimer;
  // Whether InUse is visible; in these rows that is so exactly when waitTimer is 1.
  bool dot;
  bool running;
  // Left empty, it means the reads are not checked; it does not mean that no key was asked about.
  std::vector<int> asked = {};  // the keys the last poll asked about, when it is the last action
  bool newOrder = false;        // the last Start made an order other than the first Start's
  // Compared in every row, so the empty default demands that no message box was shown.
  QStringList messages = {};
};

// A row's name as a test's name: its letters and digits, with "_" for the rest.
std::string nameOf(const char* name) {
  std::string id(name);
  // The cast is needed because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (char& c : id)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return id;
}

const std::set<int> l{kKeyLeft}, r{kKeyRight}, u{kKeyUp}, d{kKeyDown};
// A poll asks in the order left, right, up, down and stops at the first key that is held, so the
// list of keys asked shows which one won. With left and down held only left is asked about; with
// none held, all four are.
const std::vector<int> askedL{kKeyLeft}, askedLR{kKeyLeft, kKeyRight}, askedLRU{kKeyLeft, kKeyRight, kKeyUp},
    askedAll{kKeyLeft, kKeyRight, kKeyUp, kKeyDown};
// A poll that steps turns Timer1 off, and L turns it on again, so two steps need an L between
// them. In "down at the last position" the pointer goes 0, 1, 2 with an L after each step, and the
// third down shows the last text with the pointer still at 2. Without the L, as in "a key held
// through the lock steps once", the further polls change nothing.
const StepRow kStepRows[] = {
    {"left at the first position", 3, {S, P(l)}, Shows::Question, 0, 0, 1, true, true, askedL},
    {"right at the first position", 3, {S, P(r)}, Shows::Answer, 0, 0, 1, true, true, askedLR},
    {"up at the first position", 3, {S, P(u)}, Shows::First, 0, 0, 1, true, true, askedLRU},
    {"down at the first position", 3, {S, P(d)}, Shows::Question, 1, 0, 1, true, true, askedAll},
    {"left in the middle", 3, {S, P(d), L, P(l)}, Shows::Question, 1, 0, 1, true, true},
    {"right in the middle", 3, {S, P(d), L, P(r)}, Shows::Answer, 1, 0, 1, true, true},
    {"up in the middle", 3, {S, P(d), L, P(u)}, Shows::Question, 0, 0, 1, true, true},
    {"down in the middle", 3, {S, P(d), L, P(d)}, Shows::Question, 2, 0, 1, true, true},
    {"left at the last position", 3, {S, P(d), L, P(d), L, P(l)}, Shows::Question, 2, 0, 1, true, true},
    {"right at the last position", 3, {S, P(d), L, P(d), L, P(r)}, Shows::Answer, 2, 0, 1, true, true},
    {"up at the last position", 3, {S, P(d), L, P(d), L, P(u)}, Shows::Question, 1, 0, 1, true, true},
    {"down at the last position", 3, {S, P(d), L, P(d), L, P(d)}, Shows::Last, 2, 0, 1, true, true},
    {"up after the last text", 3, {S, P(d), L, P(d), L, P(d), L, P(u)}, Shows::Question, 1, 0, 1, true, true},
    {"left after the first text", 3, {S, P(u), L, P(l)}, Shows::Question, 0, 0, 1, true, true},
    {"left and down held", 3, {S, P({kKeyLeft, kKeyDown})}, Shows::Question, 0, 0, 1, true, true, askedL},
    {"right, up and down held", 3, {S, P({kKeyRight, kKeyUp, kKeyDown})}, Shows::Answer, 0, 0, 1, true, true,
     askedLR},
    {"up and down held", 3, {S, P({kKeyUp, kKeyDown})}, Shows::First, 0, 0, 1, true, true, askedLRU},
    {"no key down in the first second", 3, {S, P({})}, Shows::Question, 0, 2, 1, true, true, askedAll},
    {"a key held through the lock steps once", 3, {S, P(d), P(d), P(d)}, Shows::Question, 1, 0, 1, true, true},
    {"and again at the first poll after it", 3, {S, P(d), P(d), L, P(d)}, Shows::Question, 2, 0, 1, true, true},
    {"lock end", 3, {S, P(d), L}, Shows::Question, 1, 2, 0, false, true},
    {"the first second after Start ends", 3, {S, L}, Shows::Question, 0, 2, 0, false, true},
    {"stop inside the lock", 3, {S, P(d), X, L, P(d)}, Shows::Question, 1, 0, 0, false, false},
    {"stop in the first second", 3, {S, X, L, P(d)}, Shows::Question, 0, 0, 0, false, false},
    {"start over", 5, {S, P(d), L, P(d), S}, Shows::Question, 0, 2, 1, true, true, {}, true},
    {"start after stop begins anew", 5, {S, P(d), X, S}, Shows::Question, 0, 2, 1, true, true, {}, true},
    {"one set: up", 1, {S, P(u)}, Shows::First, 0, 0, 1, true, true},
    {"one set: down", 1, {S, P(d)}, Shows::Last, 0, 0, 1, true, true},
    {"one set: left", 1, {S, P(l)}, Shows::Question, 0, 0, 1, true, true},
    {"one set: right", 1, {S, P(r)}, Shows::Answer, 0, 0, 1, true, true},
    {"empty test: start", 0, {S}, Shows::Empty, 0, 2, 1, true, true},
    {"empty test: left", 0, {S, P(l)}, Shows::Empty, 0, 0, 1, true, true},
    {"empty test: right", 0, {S, P(r)}, Shows::Empty, 0, 0, 1, true, true},
    {"empty test: up", 0, {S, P(u)}, Shows::First, 0, 0, 1, true, true},
    {"empty test: down", 0, {S, P(d)}, Shows::Last, 0, 0, 1, true, true},
    {"empty test: down, then up", 0, {S, P(d), L, P(u)}, Shows::First, 0, 0, 1, true, true},
    {"before any test: up", -1, {P(u)}, Shows::First, 0, 0, 1, true, false},
    {"before any test: down", -1, {P(d)}, Shows::Last, 0, 0, 1, true, false},
    {"before any test: left", -1, {P(l)}, Shows::Empty, 0, 0, 1, true, false},
    {"before any test: lock end", -1, {P(d), L}, Shows::Last, 0, 2, 0, false, false},
    {"start without a test", -1, {S}, Shows::Empty, 0, 2, 0, false, false, {}, false,
     {QStringLiteral("First, click on a Test!")}},
};

// GoogleTest finds this by the argument's type and prints the row's name instead of its raw bytes.
void PrintTo(const StepRow& row, std::ostream* out) { *out << row.name; }

// Each row runs in a program of its own.
class DrillStep : public Drill, public ::testing::WithParamInterface<StepRow> {};

TEST_P(DrillStep, StepTable) {
  const StepRow& row = GetParam();
  startWith(row.sets);
  // Holds the order made by the first Start; a later Start in the same row leaves it alone, so the
  // two can be compared at the end.
  std::optional<std::vector<std::int32_t>> firstOrder;
  for (const Action& action : row.actions) {
    switch (action.act) {
      case Act::Start:
        cp().MyStart->Push();
        if (!firstOrder) firstOrder = Module1::get().PointerArray;
        break;
      case Act::Stop: cp().MyStop->Push(); break;
      case Act::Poll: poll(action.keys); break;
      case Act::LockEnd: tick(cp().WaitTimer); break;
    }
  }

  EXPECT_EQ(Module1::get().Pointer, row.position);
  switch (row.shows) {
    // The row's position does double duty: it is checked against Pointer above and picks the
    // expected text here.
    case Shows::Question: EXPECT_EQ(Module1::get().TheText, question(row.position)); break;
    case Shows::Answer: EXPECT_EQ(Module1::get().TheText, answer(row.position)); break;
    case Shows::First: EXPECT_EQ(Module1::get().TheText, kFirst); break;
    case Shows::Last: EXPECT_EQ(Module1::get().TheText, kLast); break;
    case Shows::Empty: EXPECT_EQ(Module1::get().TheText, QString()); break;
  }
  EXPECT_EQ(cp().Timer1->Mode(), row.timer1);
  EXPECT_EQ(cp().WaitTimer->Mode(), row.waitTimer);
  EXPECT_EQ(cp().InUse->Visible(), row.dot);
  EXPECT_EQ(running(), row.running);
  // Before the first selection the overlay is still up from start-up.
  EXPECT_EQ(Module1::get().w->IsShown(), row.running || row.sets < 0);
  if (!row.asked.empty()) {
    EXPECT_EQ(fake.keyboard.asked, row.asked);
    EXPECT_EQ(fake.keyboard.snapshots, 1) << "the key state is asked once per poll, however many keys are read";
  }
  if (row.newOrder) {
    // The optional is filled only by a Start, so a row that sets newOrder must contain one, and a
    // second one for the order to differ.
    EXPECT_NE(Module1::get().PointerArray, *firstOrder);
  }
  EXPECT_EQ(fake.messages.shown, row.messages);
}

INSTANTIATE_TEST_SUITE_P(Rows, DrillStep, ::testing::ValuesIn(kStepRows),
                         [](const ::testing::TestParamInfo<StepRow>& info) { return nameOf(info.param.name); });

struct ModeRow {
  const char* name;
  // A pointer to a member, because the table is built before any control panel exists; the test
  // applies it to the running one.
  platform::RadioButton* Window1::*button;
  bool draws;
  bool speaks;
};

const ModeRow kModeRows[] = {{"See", &Window1::MySee, true, false},
                             {"Hear", &Window1::MyHear, false, true},
                             {"Both", &Window1::SeeHear, true, true}};

void PrintTo(const ModeRow& row, std::ostream* out) { *out << row.name; }

class DrillMode : public Drill, public ::testing::WithParamInterface<ModeRow> {};

// Follows one Start, one step to the right and one Stop in each mode, comparing the overlay's
// pictures and the whole log of speech calls.
TEST_P(DrillMode, SeeDrawsHearSpeaksBothDoesBothAndEveryStepAndStopAskForAPause) {
  const ModeRow& row = GetParam();
  startWith(3);
  (cp().*row.button)->click();
  const QImage beforeStart = Module1::get().w->Picture();
  // Start from an empty picture, or the check after Start could not tell a fresh drawing from an
  // old one.
  ASSERT_TRUE(blank(beforeStart));

  cp().MyStart->Push();
  EXPECT_TRUE(Module1::get().w->IsShown());  // in every mode
  const QImage atStart = Module1::get().w->Picture();
  EXPECT_EQ(!blank(atStart), row.draws);
  const QString q = question(0);
  poll({kKeyRight});
  const QImage afterStep = Module1::get().w->Picture();
  // In Hear the picture must stay exactly as it was, although the text has changed to the answer.
  EXPECT_EQ(afterStep != atStart, row.draws);
  const QString a = answer(0);
  cp().MyStop->Push();
  EXPECT_FALSE(Module1::get().w->IsShown());

  // Start speaks on the channel, the steps through the speech system's own, with interrupt;
  // the selection's Stop, the step and Stop ask the channel to pause, the step before it speaks.
  QStringList expected{QStringLiteral("channel pause")};
  if (row.speaks) expected << QStringLiteral("channel speak: ") + q;
  expected << QStringLiteral("channel pause");
  if (row.speaks) expected << QStringLiteral("speak: ") + a;
  expected << QStringLiteral("channel pause");
  EXPECT_EQ(fake.log, expected);
  // One entry, true, when the mode speaks, and none otherwise: only the answer goes through the
  // call that takes an interrupt flag.
  EXPECT_EQ(fake.speech.interrupts, std::vector<bool>(row.speaks ? 1 : 0, true));
}

INSTANTIATE_TEST_SUITE_P(Modes, DrillMode, ::testing::ValuesIn(kModeRows),
                         [](const ::testing::TestParamInfo<ModeRow>& info) { return nameOf(info.param.name); });

TEST_F(Drill, RefusalsShowTheirMessagesAndTheDrillGoesOn) {
  // The channel refuses the text at Start in Both: the overlay is drawn first, polling starts
  // when the box has been closed.
  startWith(3);
  cp().SeeHear->click();
  fake.speech.channelTakesText = false;
  bool drawnAtMessage = false;
  // Neither start value is the expected one, so the test also fails if the box never opens.
  int timer1AtMessage = -1;
  // Runs while the box is open, which lets the test see the state between the refusal and the rest
  // of Start.
  fake.messages.whileShown = [&](const QString&) {
    drawnAtMessage = !blank(Module1::get().w->Picture());
    timer1AtMessage = cp().Timer1->Mode();
  };
  cp().MyStart->Push();
  EXPECT_EQ(fake.messages.shown, QStringList{QStringLiteral("I can't speak that text.")});
  EXPECT_TRUE(drawnAtMessage);
  EXPECT_EQ(timer1AtMessage, 0);
  EXPECT_EQ(cp().Timer1->Mode(), 2);
  EXPECT_TRUE(running());
}

TEST_F(Drill, ARefusedPauseIsShownBeforeTheTextChangesAndTheDrillGoesOn) {
  // The channel refuses the pause at a step: the box shows before the text changes, then the
  // step carries on in full.
  startWith(3);
  cp().MyStart->Push();
  // Set only after Start, so the pause asked for by the selection still succeeds and the step's is
  // the first to be refused.
  fake.speech.channelTakesPause = false;
  QString textAtMessage;
  fake.messages.whileShown = [&](const QString&) { textAtMessage = Module1::get().TheText; };
  const QString q = question(0);
  poll({kKeyRight});
  EXPECT_EQ(fake.messages.shown, QStringList{QStringLiteral("Can't Pause End of Word.")});
  EXPECT_EQ(textAtMessage, q);
  EXPECT_EQ(Module1::get().TheText, answer(0));
  EXPECT_EQ(cp().WaitTimer->Mode(), 1);

  // ... and at Stop, which then carries on in full.
  bool shownAtMessage = false;
  // Replaces the earlier hook, while the list of shown messages goes on growing: one from the step
  // and one from Stop make 2.
  fake.messages.whileShown = [&](const QString&) { shownAtMessage = Module1::get().w->IsShown(); };
  cp().MyStop->Push();
  EXPECT_EQ(fake.messages.shown.size(), 2);
  EXPECT_EQ(fake.messages.shown.last(), QStringLiteral("Can't Pause End of Word."));
  EXPECT_TRUE(shownAtMessage);
  EXPECT_FALSE(Module1::get().w->IsShown());
  EXPECT_FALSE(running());
  // Checked apart from running(), which would already be false if only a button's default had
  // changed.
  EXPECT_TRUE(cp().GroupBox1->Enabled());
}

TEST_F(Drill, NoStepBeginsWhileAMessageBoxOfTheDrillIsOpen) {
  // A box's own event loop lets the timers tick; keys held meanwhile make no step.
  startWith(3);
  cp().MyStart->Push();
  fake.speech.channelTakesPause = false;
  int nested = 0;
  fake.messages.whileShown = [&](const QString&) {
    // Only the first box polls again; later ones return at once, so a failing drill ends in a
    // failed check instead of endless recursion.
    if (nested++ > 0) return;  // a drill that stepped in here would open box after box
    fake.keyboard.down = {kKeyDown};
    tick(cp().Timer1);
  };
  poll({kKeyDown});
  // One step from 0 gives 1. With three sets a nested step down would have room to reach 2 and so
  // would show up here.
  EXPECT_EQ(Module1::get().Pointer, 1);
  EXPECT_EQ(fake.messages.shown.size(), 1);
}

TEST_F(Drill, NoStepBeginsWhileStartsRefusalIsOpenInHear) {
  // Start's refusal in Hear: the first second ends inside the box and polling would start.
  startWith(3);
  cp().MyHear->click();
  fake.speech.channelTakesText = false;
  fake.messages.whileShown = [&](const QString&) {
    // The order matters: the first second has to end before the poll, since until then Timer1 may
    // still be off and the tick would prove nothing.
    tick(cp().WaitTimer);
    fake.keyboard.down = {kKeyDown};
    tick(cp().Timer1);
  };
  cp().MyStart->Push();
  EXPECT_EQ(Module1::get().Pointer, 0);
  EXPECT_EQ(Module1::get().TheText, question(0));
  // Polling is on once the box has closed, so the step was only held back while it was open.
  EXPECT_EQ(cp().Timer1->Mode(), 2);
}

TEST_F(Drill, NoStepBeginsWhileFirstClickOnATestIsOpenFromStartUp) {
  // "First, click on a Test!" while the poll runs from start-up.
  startWith(-1);
  fake.messages.whileShown = [&](const QString&) {
    // Up without a test shows the first text when no box is open, as the table has it, so an empty
    // text afterwards proves that no step ran.
    fake.keyboard.down = {kKeyUp};
    tick(cp().Timer1);
  };
  cp().MyStart->Push();
  EXPECT_EQ(fake.messages.shown, QStringList{QStringLiteral("First, click on a Test!")});
  EXPECT_EQ(Module1::get().TheText, QString());
  // A step would have started the lock, so WaitTimer being off is a second sign that none
  // happened.
  EXPECT_EQ(cp().WaitTimer->Mode(), 0);
}

struct ChannelRow {
  const char* name;
  bool hasVoice;
  bool voiceGivesChannel;
};

// Two ways to end without a channel: there is no voice to ask, or the voice there is gives none.
const ChannelRow kChannelRows[] = {{"no default voice", false, true}, {"a voice without a channel", true, false}};

void PrintTo(const ChannelRow& row, std::ostream* out) { *out << row.name; }

class DrillWithoutChannel : public Drill, public ::testing::WithParamInterface<ChannelRow> {};

TEST_P(DrillWithoutChannel, WithoutASpeechChannelTheDrillPassesOverItInSilence) {
  const ChannelRow& row = GetParam();
  // Both must be set before startWith, because start-up is when the voice and channel are fetched.
  fake.speech.hasVoice = row.hasVoice;
  fake.speech.voiceGivesChannel = row.voiceGivesChannel;
  startWith(3);
  EXPECT_EQ(Module1::get().vo != nullptr, row.hasVoice);
  EXPECT_EQ(Module1::get().sc, nullptr);
  cp().SeeHear->click();
  cp().MyStart->Push();
  EXPECT_FALSE(blank(Module1::get().w->Picture()));
  poll({kKeyRight});
  EXPECT_EQ(Module1::get().TheText, answer(0));
  cp().MyStop->Push();
  EXPECT_FALSE(running());
  EXPECT_FALSE(Module1::get().w->IsShown());
  EXPECT_TRUE(fake.messages.shown.isEmpty());
  // The question at Start needs the channel and is dropped, as are the pauses; the answer goes
  // through the speech system itself and is still spoken.
  EXPECT_EQ(fake.log, QStringList{QStringLiteral("speak: ") + answer(0)});
}

INSTANTIATE_TEST_SUITE_P(Channels, DrillWithoutChannel, ::testing::ValuesIn(kChannelRows),
                         [](const ::testing::TestParamInfo<ChannelRow>& info) { return nameOf(info.param.name); });

TEST_F(Drill, StartUpSetsUpSpeechAndShowsTheOverlayOverTheAvailableScreen) {
  fake.screen.size = QSize(1024, 700);
  startApp();
  EXPECT_EQ(Module1::get().sp, &fake.speech);
  EXPECT_NE(Module1::get().vo, nullptr);
  ASSERT_NE(Module1::get().sc, nullptr);
  EXPECT_TRUE(fake.messages.shown.isEmpty());
  // 1024 / 340 is about 3.01, which made whole is 3.
  EXPECT_EQ(Module1::get().Scale, 3);
  ASSERT_NE(Module1::get().w, nullptr);
  ASSERT_NE(Module1::get().w->widget(), nullptr);
  // Position first, then size: the overlay begins at y = 20 and is 720 tall, 20 more than the 700
  // the screen reports.
  EXPECT_EQ(Module1::get().w->widget()->geometry(), QRect(0, 20, 1024, 720));
  EXPECT_TRUE(Module1::get().w->IsShown());
  // Polling runs from start-up on, before any test is selected.
  EXPECT_EQ(cp().Timer1->Mode(), 2);
}

TEST_F(Drill, WithoutSpeechStartUpSaysSoAndSeeModeStillRuns) {
  fake.speech.available = false;
  std::vector<bool> controlPanelAtMessage;
  // Asks existing(), which can answer null, to learn whether the control panel has been made yet.
  fake.messages.whileShown = [&](const QString&) { controlPanelAtMessage.push_back(Window1::existing() != nullptr); };
  startWith(3);
  EXPECT_EQ(fake.messages.shown, QStringList{kNoSpeech});
  // A single false means one message, shown before there was a control panel.
  EXPECT_EQ(controlPanelAtMessage, std::vector<bool>{false});
  cp().MyStart->Push();
  EXPECT_FALSE(blank(Module1::get().w->Picture()));
}

TEST_F(Drill, WithoutSpeechOrAScreenStartUpSaysBothAndTheDrillStillRuns) {
  // No screen to speak of: the overlay cannot be made, after the speech message.
  fake.speech.available = false;
  fake.screen.size = QSize(0, 0);
  startWith(3);
  // The list compares order as well as content. The outer parentheses keep the macro from
  // splitting it at the comma.
  EXPECT_EQ(fake.messages.shown, (QStringList{kNoSpeech, QStringLiteral("Can't create overlay window!")}));
  // The overlay object exists even though its widget does not, and Start, the step and Stop below
  // all run against it in that state.
  ASSERT_NE(Module1::get().w, nullptr);
  EXPECT_EQ(Module1::get().w->widget(), nullptr);
  cp().MyStart->Push();
  poll({kKeyRight});
  EXPECT_EQ(Module1::get().TheText, answer(0));
  cp().MyStop->Push();
  EXPECT_FALSE(Module1::get().w->IsShown());
  EXPECT_FALSE(running());
}

}  // namespace
