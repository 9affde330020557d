// The key state: keys seen by the program's windows (Wayland, offscreen), and the X server's
// own state through XQueryKeymap when an X display is there (run under Xvfb by CTest).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include "platform/keyboard.h"

namespace {

using platform::kKeyDown;
using platform::kKeyLeft;
using platform::kKeyRight;
using platform::kKeyUp;

struct Arrow {
  // Each arrow has three names: the code that AsyncKeyDown takes, the key that QTest sends to a
  // window, and the key name that xdotool takes, which also labels the trace of a failing round.
  int macCode;
  Qt::Key qtKey;
  const char* xName;
};
const Arrow kArrows[] = {
    {kKeyLeft, Qt::Key_Left, "Left"},
    {kKeyRight, Qt::Key_Right, "Right"},
    {kKeyDown, Qt::Key_Down, "Down"},
    {kKeyUp, Qt::Key_Up, "Up"},
};

// A window that swallows every key, as the Control Panel does.
class Swallower final : public QWidget {
 protected:
  // An accepted event goes no further up the widget tree, so the key state has to learn of the key
  // without the window passing it on.
  void keyPressEvent(QKeyEvent* e) override { e->accept(); }
  void keyReleaseEvent(QKeyEvent* e) override { e->accept(); }
};

std::vector<int> downKeys(platform::Keyboard& keyboard) {
  std::vector<int> down;
  // The answer comes in the order of this list, not of the presses: Up pressed before Left still
  // gives {kKeyLeft, kKeyUp}. 0, 36 and 49 are asked too, so an equality check also fails when a
  // code outside the arrows reads as down.
  for (int code : {kKeyLeft, kKeyRight, kKeyDown, kKeyUp, 0, 36, 49})
    if (keyboard.AsyncKeyDown(code)) down.push_back(code);
  return down;
}

TEST(SeenKeys, AKeyIsDownFromItsPressToItsReleaseWhateverTheWindowDoesWithIt) {
  std::unique_ptr<platform::Keyboard> keyboard = platform::makeSystemKeyboard();  // offscreen: seen keys
  Swallower window;
  window.show();
  EXPECT_TRUE(downKeys(*keyboard).empty());
  for (const Arrow& arrow : kArrows) {
    SCOPED_TRACE(arrow.xName);
    QTest::keyPress(&window, arrow.qtKey);
    // The whole list is compared, so a press that also marked another arrow as down would fail
    // here.
    EXPECT_EQ(downKeys(*keyboard), std::vector<int>{arrow.macCode});
    QTest::keyRelease(&window, arrow.qtKey);
    EXPECT_TRUE(downKeys(*keyboard).empty());
  }
  QTest::keyPress(&window, Qt::Key_Left);
  QTest::keyPress(&window, Qt::Key_Down);
  EXPECT_EQ(downKeys(*keyboard), (std::vector<int>{kKeyLeft, kKeyDown})) << "held together";
  // Only one of the two held keys goes up; the other must stay down, so a release may not clear
  // the whole state.
  QTest::keyRelease(&window, Qt::Key_Left);
  EXPECT_EQ(downKeys(*keyboard), std::vector<int>{kKeyDown});
  QTest::keyRelease(&window, Qt::Key_Down);
  QTest::keyPress(&window, Qt::Key_A);
  EXPECT_TRUE(downKeys(*keyboard).empty()) << "only the arrows have codes";
  QTest::keyRelease(&window, Qt::Key_A);
}

TEST(SeenKeys, AHeldKeyStaysDownThroughAutoRepeatAndIsForgottenWhenTheProgramLosesTheFocus) {
  std::unique_ptr<platform::Keyboard> keyboard = platform::makeSeenKeysKeyboard();
  Swallower window;
  window.show();
  QTest::keyPress(&window, Qt::Key_Right);
  // The last argument marks the event as auto-repeat. While a key is held, Qt can report such
  // release and press pairs although the finger never left it.
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(&window, &repeatRelease);
  QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(&window, &repeatPress);
  // The sequence ends on a repeated release on purpose: a state that believed it would read as up
  // here, while a closing press would hide the mistake. sendEvent does not take ownership, so the
  // same event can be sent twice.
  QApplication::sendEvent(&window, &repeatRelease);
  EXPECT_TRUE(keyboard->AsyncKeyDown(kKeyRight));
  // Its release now goes to another program's window.
  QEvent deactivate(QEvent::ApplicationDeactivate);
  // The test never sends a real release, so only this event can bring the key up. Without that
  // rule an arrow let go over another program's window would stay down.
  QApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(keyboard->AsyncKeyDown(kKeyRight));
}

// xdotool without --window sends through XTEST, as a real keyboard would; with --window it
// would send events that the key state never sees.
bool xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  // False covers a tool that did not start, one still running after 5 seconds, a crash and a
  // non-zero exit code; callers assert on it, since key checks mean nothing if no key was sent.
  return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(X11Keyboard, TellsWhetherAnArrowIsDownOnTheXServerNow) {
  std::unique_ptr<platform::Keyboard> keyboard = platform::makeX11Keyboard();
  if (keyboard == nullptr) {
    // Where this variable is set a display is expected, so a missing one fails the test; otherwise
    // the run under Xvfb could pass by skipping.
    if (qEnvironmentVariableIsSet("QUIZMERE_EXPECT_X11")) FAIL() << "no X display opened under Xvfb";
    GTEST_SKIP() << "no X display here; CTest runs this once more under Xvfb";
  }
  for (const Arrow& arrow : kArrows) {
    SCOPED_TRACE(arrow.xName);
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QString::fromLatin1(arrow.xName)}));
    // Read while the key is held but compared only after the keyup: the key belongs to the X
    // server, and one left down would show up in the next round.
    const std::vector<int> down = downKeys(*keyboard);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QString::fromLatin1(arrow.xName)}));
    EXPECT_EQ(down, std::vector<int>{arrow.macCode});
    EXPECT_TRUE(downKeys(*keyboard).empty());
  }
  ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("Up"), QStringLiteral("Left")}));
  const std::vector<int> down = downKeys(*keyboard);
  ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("Up"), QStringLiteral("Left")}));
  EXPECT_EQ(down, (std::vector<int>{kKeyLeft, kKeyUp})) << "held together";
}

TEST(X11Keyboard, ASnapshotHoldsTheKeysOfItsMomentAndAsksTheServerOnce) {
  std::unique_ptr<platform::Keyboard> keyboard = platform::makeX11Keyboard();
  if (keyboard == nullptr) {
    if (qEnvironmentVariableIsSet("QUIZMERE_EXPECT_X11")) FAIL() << "no X display opened under Xvfb";
    GTEST_SKIP() << "no X display here; CTest runs this once more under Xvfb";
  }
  ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("Down")}));
  const platform::KeySnapshot held = keyboard->Snapshot();
  ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("Down")}));
  ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("Left")}));
  const platform::KeySnapshot later = keyboard->Snapshot();
  // From here on both keys are up on the server, so a true answer below can only come from what a
  // snapshot stored.
  ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("Left")}));
  // Read after the keys changed: each tells the moment it was taken.
  EXPECT_TRUE(held.KeyDown(kKeyDown));
  EXPECT_FALSE(held.KeyDown(kKeyLeft));
  EXPECT_FALSE(later.KeyDown(kKeyDown));
  EXPECT_TRUE(later.KeyDown(kKeyLeft));
  for (int code : {kKeyRight, kKeyUp, 0, 36}) {
    EXPECT_FALSE(held.KeyDown(code)) << code;
    EXPECT_FALSE(later.KeyDown(code)) << code;
  }
}

}  // namespace
