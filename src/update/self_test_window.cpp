/*
 * Shows the running version and opens the Update window, whose Open handler sends the request and
 * closes this window while the button's action is still running.
 */
#include "update/self_test_window.h"

#include <QPointer>

#include "platform/application.h"
#include "update/update_window.h"

selfTest::selfTest() {
  auto* content = new QWidget(this);
  setupUi(content);
  applySettings(content, {.title = QStringLiteral("Self Test"),
                          .contentSize = QSize(212, 102),
                          .minimizeButton = false,
                          .visibleAtCreation = true,
                          .dialogFrame = false});


  PushButton1->SetDefault(true);
  PushButton1->onAction([this] { PushButton1_Action(); });

  StaticText2_Open();
}

void selfTest::StaticText2_Open() { StaticText2->SetText(platform::Application::current().LongVersion()); }

void selfTest::PushButton1_Action() {
  // Opening the Update window closes this one while this handler still waits for the check.
  QPointer<selfTest> self(this);
  updateWindow& update = updateWindow::instance();
  update.ShowModal();
  // An Update window that was open already does not run its Open handler again, so this window is
  // still here to close.
  if (self) Close();
}
