#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <optional>

#include "app/app.h"
#include "support/app_fixture.h"
#include "support/scripted_http_server.h"
#include "update/self_test_window.h"
#include "update/update_settings.h"
#include "update/update_window.h"

namespace {

using Answer = ScriptedHttpServer::Answer;
using platform::DialogButton;

// The bare text; the log puts "msgbox: " before it, which the tests add where they compare.
const QString kCurrentMessage = QStringLiteral("You are using the current version. No update is available.");

// A whole log entry, prefix included, unlike kCurrentMessage: 101 makes it end in "(Code: 101)".
QString communicationError(int code) {
  return QStringLiteral("msgbox: There was a communication error with the website. Please try again later. (Code: %1)")
      .arg(code);
}

// sendEvent() calls the window's handler directly and returns when that has finished, so a key
// that starts a modal loop keeps this call waiting until the loop ends. The event may live on the
// stack because sendEvent() doesn't take it over.
void pressKey(QWidget* window, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(window, &press);
}


// What the Update window showed while its message box was up.
struct SeenUnderTheBox {
  QString label;
  // This default and the next are the opposite of what the tests expect, so a value that was not
  // filled in can't pass for a right one.
  bool barVisible = true;
  bool modal = false;
};

// Starts the app as version 1.2.0 and sends its check to the scripted server. The update settings
// are shared by the whole process, so they are saved before the host is changed and put back when
// the test ends.
class UpdateCheck : public AppTest {
 protected:
  UpdateCheck() {
    // Numbers and texts are separate settings: the message must quote the short text.
    version = {1, 2, 0, QStringLiteral("1.2-short"), QStringLiteral("Quizmere 1.2.0 long")};
    startApp();
    saved_ = UpdateSettings::current();
    UpdateSettings::current().host = server.hostAndPort();
    // Runs while the fake message box is up. The window is looked at here because it has closed by
    // the time runCheck() returns from a check that found the current version.
    fake.messages.whileShown = [this](const QString&) {
      if (updateWindow* w = updateWindow::existing()) {
        seen = SeenUnderTheBox{w->StaticText1->Text(), w->ProgressBar1->Visible(),
                               QApplication::activeModalWidget() == w};
      }
    };
  }
  ~UpdateCheck() override { UpdateSettings::current() = saved_; }

  // Opens the Self Test window and, without a modal loop, the Update window, and lets the
  // check run until the window has closed or asked the user something.
  void runCheck() {
    // Needs an empty fake.log, since an old entry would end the wait at once. The log is watched
    // as well as the window because an offer answered with "Go to Website" leaves the window open.
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    selfTest::instance();
    updateWindow::instance();
    ASSERT_TRUE(waitUntil([this] { return updateWindow::existing() == nullptr || !fake.log.isEmpty(); }));
  }

  // The reply stands for later requests too, until the next call: one call can serve a whole
  // table.
  void serve(int status, const QByteArray& body) {
    server.answer(Answer::Reply, ScriptedHttpServer::page(status, body));
  }

  ScriptedHttpServer server;
  std::optional<SeenUnderTheBox> seen;

 private:
  UpdateSettings saved_;
};

TEST_F(UpdateCheck, RepliesAreJudgedByTheirBodyAlone) {
  // Silent means that the window closes without a message, an offer or a beep.
  enum class Outcome { Current, Offer, Silent };
  struct Row {
    const char* name;
    int status;
    const char* body;
    Outcome outcome;
    const char* version = "";      // the version the offer quotes
    const char* description = "";  // the offer's explanation
    bool free = false;
  };
  // The running version is 1.2.0, and the first three fields are compared as numbers: "1.2" counts
  // as 1.2.0 and "01.2.00" equals it, while "1.1.9" differs and is offered although it is older. A
  // body without the tags still brings an offer, with an empty version and explanation; only the
  // empty body is silent, whatever the status. The first Free element decides, even inside
  // Description, and must be "yes" in either letter case without a blank: "Yes " is paid.
  const Row rows[] = {
      {"same version", 200, "<CurrentVersion>1.2.0</CurrentVersion>", Outcome::Current},
      {"missing third field", 200, "<CurrentVersion>1.2</CurrentVersion>", Outcome::Current},
      {"fourth field ignored", 200, "<CurrentVersion>1.2.0.9</CurrentVersion>", Outcome::Current},
      {"fields are numbers", 200, "<CurrentVersion>01.2.00</CurrentVersion>", Outcome::Current},
      {"status is not read", 500, "<CurrentVersion>1.2.0</CurrentVersion>", Outcome::Current},
      {"older release is offered", 200, "<CurrentVersion>1.1.9</CurrentVersion>", Outcome::Offer, "1.1.9"},
      {"first of two versions", 200,
       "<CurrentVersion>1.3.0</CurrentVersion><CurrentVersion>1.2.0</CurrentVersion>", Outcome::Offer, "1.3.0"},
      {"Free inside Description is read", 200,
       "<Update><CurrentVersion>2.0</CurrentVersion><Description>No ads: <Free>no</Free> more</Description>"
       "<Free>Yes</Free></Update>",
       Outcome::Offer, "2.0", "No ads: <Free>no</Free> more", false},
      {"yes in small letters is free", 200, "<CurrentVersion>1.3</CurrentVersion><Free>yes</Free>", Outcome::Offer,
       "1.3", "", true},
      {"Yes and a space is paid", 200, "<CurrentVersion>1.3</CurrentVersion><Free>Yes </Free>", Outcome::Offer, "1.3",
       "", false},
      {"empty Description", 200, "<Description></Description><CurrentVersion>1.3</CurrentVersion>", Outcome::Offer,
       "1.3", ""},
      {"markup in Description stays", 200,
       "<CurrentVersion> 1.3 </CurrentVersion><Description><b>Big</b> &amp; <a href=\"file:///etc\">see</a>\n"
       "line two</Description><Free>Yes</Free>",
       Outcome::Offer, " 1.3 ", "<b>Big</b> &amp; <a href=\"file:///etc\">see</a>\nline two", true},
      {"empty body", 200, "", Outcome::Silent},
      {"empty error page", 404, "", Outcome::Silent},
      {"error page with a body", 404, "<html><body>Not Found</body></html>", Outcome::Offer},
      {"body without the tags", 200, "hello", Outcome::Offer},
      {"end tag missing", 200, "<CurrentVersion>1.2.0", Outcome::Offer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fake.log.clear();
    fake.messages.dialogs.clear();
    // Without this, a row whose message box never came up could pass on what the row before it
    // saw.
    seen.reset();
    serve(row.status, row.body);
    runCheck();
    // The default answer of the fake dialog is Cancel, which ends the check.
    EXPECT_EQ(updateWindow::existing(), nullptr);
    EXPECT_EQ(selfTest::existing(), nullptr);
    switch (row.outcome) {
      case Outcome::Current:
        EXPECT_EQ(fake.log, QStringList{QStringLiteral("msgbox: ") + kCurrentMessage});
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->label, QStringLiteral("This version is current."));
        EXPECT_FALSE(seen->barVisible);
        break;
      case Outcome::Silent:
        EXPECT_TRUE(fake.log.isEmpty()) << fake.log.join(u'\n').toStdString();
        break;
      case Outcome::Offer: {
        // Fatal, because the first dialog is read below and must exist.
        ASSERT_EQ(fake.messages.dialogs.size(), 1u);
        // The offer is the only entry: no message box or beep came with it.
        EXPECT_EQ(fake.log.size(), 1);
        const platform::MessageDialogSpec& d = fake.messages.dialogs[0];
        // The version is quoted as it came, blanks included: " 1.3 " gives "Version  1.3  is now
        // available." The version in use is the short text, not the numbers that were compared.
        // Free or paid changes only the closing sentences.
        const QString expected =
            QStringLiteral("Version ") + QString::fromUtf8(row.version) +
            QStringLiteral(" is now available. (You are using version 1.2-short.) ") +
            (row.free ? QStringLiteral("This is a free upgrade. Would you like to automatically download this "
                                       "update (using your web browser)?")
                      : QStringLiteral("This is a paid upgrade. Would you like to automatically download the "
                                       "trial version (using your web browser)?"));
        EXPECT_EQ(d.message, expected);
        EXPECT_EQ(d.explanation, QString::fromUtf8(row.description));
        EXPECT_EQ(d.title, QStringLiteral("New version available!"));
        EXPECT_EQ(d.icon, platform::MsgIcon::Caution);
        EXPECT_TRUE(d.cancelVisible);
        EXPECT_EQ(d.alternateCaption, QStringLiteral("Go to Website"));
        // The offer was answered with Cancel, so no address may be opened.
        EXPECT_TRUE(fake.urls.opened.isEmpty());
        break;
      }
    }
    // The count isn't reset between rows, so a beep in one row also fails the rows after it.
    EXPECT_EQ(fake.beeper.beeps, 0);
  }
  // One request for each row: the error statuses bring no second try.
  EXPECT_EQ(server.requests.size(), static_cast<qsizetype>(std::size(rows)));
}

TEST_F(UpdateCheck, OfferButtonsOpenTheDownloadTheWebSiteOrNothing) {
  struct Row {
    const char* name;
    DialogButton pressed;
    QString opened;  // empty: nothing
    bool windowStaysOpen;
  };
  // The addresses come from the settings in use, so the rows hold whatever those are set to.
  const Row rows[] = {
      {"default button", DialogButton::Action, UpdateSettings::current().downloadUrl, false},
      {"cancel", DialogButton::Cancel, QString(), false},
      {"Go to Website", DialogButton::Alternate, UpdateSettings::current().webSite, true},
  };
  // An empty address would read as "nothing opened" in the table, and two equal ones couldn't show
  // which button was pressed.
  ASSERT_FALSE(UpdateSettings::current().downloadUrl.isEmpty());
  ASSERT_FALSE(UpdateSettings::current().webSite.isEmpty());
  ASSERT_NE(UpdateSettings::current().downloadUrl, UpdateSettings::current().webSite);
  serve(200, "<CurrentVersion>1.3.0</CurrentVersion><Description>d</Description>");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fake.urls.opened.clear();
    fake.messages.dialogs.clear();
    // Set for each row, as the fake would otherwise answer Cancel.
    fake.messages.dialogAnswers = {row.pressed};
    runCheck();
    ASSERT_EQ(fake.messages.dialogs.size(), 1u);
    EXPECT_EQ(fake.urls.opened, row.opened.isEmpty() ? QStringList() : QStringList{row.opened});
    updateWindow* w = updateWindow::existing();
    // Only "Go to Website" keeps the window, so that the user can come back to it; the other two
    // answers end the check.
    EXPECT_EQ(w != nullptr, row.windowStaysOpen);
    if (w != nullptr) {
      EXPECT_EQ(w->StaticText1->Text(), QStringLiteral("Checking for update..."));
      // The label is back at its first text, but the hidden bar shows that no check is running.
      EXPECT_FALSE(w->ProgressBar1->Visible());
      w->PushButton1->Push();
      EXPECT_EQ(updateWindow::existing(), nullptr);
      // A condition that is never true makes this a plain pause of 50 ms with events running, time
      // enough for a second offer to show itself.
      waitUntil([] { return false; }, 50);
      EXPECT_EQ(fake.messages.dialogs.size(), 1u);  // no second offer
    }
    // runCheck() stops waiting as soon as the log has an entry, so the next row has to start with
    // none.
    fake.log.clear();
  }
}

TEST_F(UpdateCheck, TransferFailureBeepsThenGivesItsCode) {
  struct Row {
    const char* name;
    std::optional<Answer> answer;  // nothing: no server at that port
    int code;
  };
  // A connection that is refused gives 101; one that is accepted and then reset, after the request
  // has come in, gives 102.
  const Row rows[] = {
      {"refused", std::nullopt, 101},
      {"reset", Answer::Reset, 102},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fake.log.clear();
    if (row.answer) {
      server.answer(*row.answer);
      // The row before pointed the host at a port without a server, so it is set back here.
      UpdateSettings::current().host = server.hostAndPort();
    } else {
      UpdateSettings::current().host = QStringLiteral("127.0.0.1:%1").arg(ScriptedHttpServer::refusedPort());
    }
    runCheck();
    // The order counts too: the beep comes before the message.
    EXPECT_EQ(fake.log, (QStringList{QStringLiteral("beep"), communicationError(row.code)}));
    EXPECT_EQ(updateWindow::existing(), nullptr);
    EXPECT_EQ(selfTest::existing(), nullptr);
  }
}

TEST_F(UpdateCheck, ClosingBeforeTheReplyAbandonsIt) {
  struct Row {
    const char* name;
    std::function<void(updateWindow&)> close;
  };
  // Return belongs here because Cancel is the window's default button.
  const Row rows[] = {
      {"Cancel", [](updateWindow& w) { w.PushButton1->Push(); }},
      {"Escape", [](updateWindow& w) { pressKey(&w, Qt::Key_Escape); }},
      {"Return", [](updateWindow& w) { pressKey(&w, Qt::Key_Return); }},
      {"close box", [](updateWindow& w) { w.close(); }},
  };
  server.answer(Answer::Hold);
  // The server keeps its requests over the whole table, so the number waited for grows by one with
  // each row: 1, 2, 3, 4.
  int requests = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    selfTest::instance();
    updateWindow& w = updateWindow::instance();
    // The window is closed only after the request has reached the server, so that there is a check
    // under way to abandon.
    ASSERT_TRUE(server.waitForRequests(++requests));
    EXPECT_TRUE(w.hp->isBusy());
    // No events are run between this call and the two checks after it: the window must be gone and
    // the socket idle as soon as the call returns.
    row.close(w);
    EXPECT_EQ(updateWindow::existing(), nullptr);
    EXPECT_FALSE(w.hp->isBusy());
    // The server may not have noticed the closing yet and may still send this reply. The call also
    // empties the held list for the next row.
    server.replyToHeld(ScriptedHttpServer::page(200, "<CurrentVersion>1.2.0</CurrentVersion>"));
    // Gives a late reply 100 ms to arrive and, wrongly, to show something.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(fake.log.isEmpty()) << fake.log.join(u'\n').toStdString();
    closeAllWindows();
  }
}

TEST_F(UpdateCheck, UpdateWindowLooksAsLaidOut) {
  // With the reply held back, the window stays as it looks while it waits.
  server.answer(Answer::Hold);
  updateWindow& w = updateWindow::instance();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Update"));
  EXPECT_EQ(w.centralWidget()->size(), QSize(300, 120));
  EXPECT_EQ(w.StaticText1->Text(), QStringLiteral("Checking for update..."));
  EXPECT_EQ(w.StaticText1->font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(w.StaticText1->font().pointSize(), 12);
  EXPECT_EQ(w.ProgressBar1->Maximum(), 0);
  EXPECT_TRUE(w.ProgressBar1->Visible());
  EXPECT_EQ(w.PushButton1->text(), QStringLiteral("Cancel"));
  // Return therefore gives up the check, as the Return row of the closing test expects.
  EXPECT_EQ(w.defaultButton(), w.PushButton1);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// The whole path as a user takes it: "Check Now", Return in the Self Test window, and the
// Update window's modal loop until the check ends.
TEST_F(UpdateCheck, CheckNowShowsTheVersionAndReturnRunsTheCheckModally) {
  EXPECT_FALSE(app->handleMenuItem(QStringLiteral("CheckforUpdateCheckNow")));
  selfTest* test = selfTest::existing();
  // Fatal, because the window is read through this pointer from here on.
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->windowTitle(), QStringLiteral("Self Test"));
  EXPECT_EQ(test->centralWidget()->size(), QSize(212, 102));
  EXPECT_EQ(test->StaticText1->Text(), QStringLiteral("Version:"));
  EXPECT_TRUE(test->StaticText1->font().bold());
  // This window shows the long version text, while the offer quotes the short one.
  EXPECT_EQ(test->StaticText2->Text(), QStringLiteral("Quizmere 1.2.0 long"));
  EXPECT_EQ(test->PushButton1->text(), QStringLiteral("Check for Updates"));
  EXPECT_TRUE(test->PushButton1->font().bold());
  EXPECT_EQ(test->defaultButton(), test->PushButton1);
  EXPECT_FALSE(app->handleMenuItem(QStringLiteral("CheckforUpdateCheckNow")));
  EXPECT_EQ(selfTest::existing(), test);  // brought to the front, not made again

  // Has to be set before the key is pressed, since that call doesn't return until the check is
  // over.
  serve(200, "<CurrentVersion>1.2.0</CurrentVersion>");
  QTimer watchdog;  // a check that never ends must not hang the test
  watchdog.setSingleShot(true);
  // The timer fires inside the modal loop. ADD_FAILURE() notes the failure without leaving the
  // callback, which then closes the window so that the loop ends and the test can finish.
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    ADD_FAILURE() << "the modal check did not end";
    if (updateWindow* w = updateWindow::existing()) w->close();
  });
  watchdog.start(5000);
  pressKey(test, Qt::Key_Return);  // returns when the modal loop has ended
  // Stopped so that it can't report a failure after the check has ended in time.
  watchdog.stop();

  EXPECT_EQ(fake.log, QStringList{QStringLiteral("msgbox: ") + kCurrentMessage});
  ASSERT_TRUE(seen.has_value());
  // True only on this path: runCheck() opens the window without a modal loop.
  EXPECT_TRUE(seen->modal);
  EXPECT_EQ(updateWindow::existing(), nullptr);
  EXPECT_EQ(selfTest::existing(), nullptr);
  ASSERT_EQ(server.requests.size(), 1);
  // The host comes from the settings, but the path of the update document is expected to be
  // exactly this one.
  EXPECT_TRUE(server.requests[0].startsWith("GET /Updates/quizmere.xml HTTP/1.1\r\n"));
}

TEST_F(UpdateCheck, EscapeEndsAModalCheckThatNeverGetsAnAnswer) {
  server.answer(Answer::Hold);
  selfTest& test = selfTest::instance();
  // The key press below blocks in the modal loop, so Escape has to come from a timer that runs
  // within it.
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [this] {
    updateWindow* w = updateWindow::existing();
    // Waits for the request, so that Escape meets a check that is already waiting for its answer.
    // Ticks before that, or after the window has closed, do nothing.
    if (w != nullptr && !server.requests.isEmpty()) pressKey(w, Qt::Key_Escape);
  });
  driver.start(10);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    ADD_FAILURE() << "the modal check did not end";
    if (updateWindow* w = updateWindow::existing()) w->close();
  });
  watchdog.start(5000);
  pressKey(&test, Qt::Key_Return);
  // Both timers are stopped before events run again in the pause below.
  driver.stop();
  watchdog.stop();

  EXPECT_EQ(updateWindow::existing(), nullptr);
  EXPECT_EQ(selfTest::existing(), nullptr);
  // A reply that comes after Escape must show nothing, just as when the window was opened without
  // a modal loop.
  server.replyToHeld(ScriptedHttpServer::page(200, "<CurrentVersion>1.2.0</CurrentVersion>"));
  waitUntil([] { return false; }, 100);
  EXPECT_TRUE(fake.log.isEmpty()) << fake.log.join(u'\n').toStdString();
}

}  // namespace
