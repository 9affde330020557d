/*
 * Runs one update check per window. Opening it sends the request; the reply is cut into version,
 * description and price and leads either to a note that the version is current or to the upgrade
 * offer, while a failed request leads to an error message. Closing gives up the request and ends
 * the wait of a caller that used ShowModal. The handlers are connected in the constructor, which
 * WindowOf::instance runs before the Open handler sends.
 */
#include "update/update_window.h"

#include "platform/application.h"
#include "platform/text_functions.h"
#include "update/self_test_window.h"
#include "update/update_document.h"
#include "update/update_settings.h"

updateWindow::updateWindow() {
  auto* content = new QWidget(this);
  setupUi(content);
  applySettings(content, {.title = QStringLiteral("Update"),
                          .contentSize = QSize(300, 120),
                          .minimizeButton = true,
                          .visibleAtCreation = true,
                          .dialogFrame = true});

  hp = new platform::HTTPSocket(this);

  PushButton1->SetDefault(true);
  // One button answers both Return and Escape, so either key gives up the check.
  PushButton1->SetCancel(true);

  hp->onPageReceived([this](const QString& url, int status, const platform::InternetHeaders& headers,
                            const QString& content) { hp_PageReceived(url, status, headers, content); });
  hp->onError([this](int code) { hp_Error(code); });
  PushButton1->onAction([this] { PushButton1_Action(); });
}

void updateWindow::Event_Open() {
  ProgressBar1->SetMaximum(0);
  hp->Get(UpdateSettings::current().documentUrl());
  // existing() creates nothing, so a check started without a Self Test window opens none. When its
  // button started this check, that button's action is still on the call stack here.
  if (selfTest* test = selfTest::existing()) test->Close();
}

void updateWindow::Event_Close() {
  // A check that is given up must not come back: the reply, if it ever comes, is dropped.
  hp->Close();
}

void updateWindow::hp_PageReceived(const QString& url, int httpStatus, const platform::InternetHeaders& headers,
                                   const QString& content) {
  // Only the body counts, whatever the server said around it.
  (void)url;
  (void)httpStatus;
  (void)headers;
  // Nothing to compare: the window goes without a message.
  if (content.isEmpty()) {
    Close();
    return;
  }

  // With the start tag at position 1, its 16 characters put the value at 17; an end tag found at
  // 22 gives the 5 characters between, such as 2.1.0.
  const QString version = returnValue(content, QStringLiteral("CurrentVersion"));
  const QString description = returnValue(content, QStringLiteral("Description"));
  // Without Free tags the value is empty, which is not Yes, so the upgrade is offered as paid.
  const bool isFree = platform::sameText(returnValue(content, QStringLiteral("Free")), QStringLiteral("Yes"));

  ProgressBar1->SetVisible(false);

  const platform::Application& app = platform::Application::current();
  if (update_document::isRunningVersion(version, app.MajorVersion(), app.MinorVersion(), app.BugVersion())) {
    StaticText1->SetText(QStringLiteral("This version is current."));
    // Painted now, because the message box holds up this handler until it is answered.
    StaticText1->repaint();
    app.messages().MsgBox(QStringLiteral("You are using the current version. No update is available."));
    Close();
    return;
  }
  // The download address comes from the settings, not from the received document.
  askUpgrade(version, description, UpdateSettings::current().downloadUrl, isFree);
}

void updateWindow::hp_Error(int code) {
  platform::Application::current().services().beeper->Beep();
  platform::Application::current().messages().MsgBox(QStringLiteral("There was a communication error ") +
                               QStringLiteral("with the website. Please try ") +
                               QStringLiteral("again later. (Code: ") + QString::number(code) +
                               QStringLiteral(")"));
  Close();
}

void updateWindow::PushButton1_Action() { Close(); }

QString updateWindow::startTag(const QString& tagName) const { return update_document::startTag(tagName); }

QString updateWindow::endTag(const QString& tagName) const { return update_document::endTag(tagName); }

void updateWindow::askUpgrade(const QString& version, const QString& description, const QString& url,
                              bool isFree) {
  platform::MessageDialogSpec dialog;
  dialog.title = QStringLiteral("New version available!");
  dialog.message = QStringLiteral("Version ") + version + QStringLiteral(" is now available. ") +
                   QStringLiteral("(You are using version ") + platform::Application::current().ShortVersion() + QStringLiteral(".) ") +
                   (isFree ? QStringLiteral("This is a free upgrade. ") : QStringLiteral("This is a paid upgrade. ")) +
                   QStringLiteral("Would you like to automatically download ") +
                   (isFree ? QStringLiteral("this update (using your web browser)?")
                           : QStringLiteral("the trial version (using your web browser)?"));
  // The description comes from the network: it is shown as it reads, never as markup.
  dialog.explanation = description;
  dialog.icon = platform::MsgIcon::Caution;
  dialog.cancelVisible = true;
  dialog.alternateCaption = QStringLiteral("Go to Website");

  const platform::Services& services = platform::Application::current().services();
  switch (services.messages->ShowDialog(dialog)) {
    case platform::DialogButton::Cancel:
      Close();
      break;
    case platform::DialogButton::Action:
      services.urls->ShowURL(url);
      Close();
      break;
    case platform::DialogButton::Alternate:
      // Unlike the other two answers, this one leaves the window open.
      services.urls->ShowURL(UpdateSettings::current().webSite);
      break;
  }
}

QString updateWindow::returnValue(const QString& body, const QString& tagName) const {
  return update_document::returnValue(body, tagName);
}
