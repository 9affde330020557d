#include "update/self_test_window.h"

#include <QPointer>

#include "platform/application.h"
#include "ui_self_test.h"
#include "update/update_window.h"

selfTest::selfTest() : ui_(std::make_unique<Ui::SelfTestForm>()) {
  auto* content = new QWidget(this);
  ui_->setupUi(content);
  applySettings(content, {.title = QStringLiteral("Self Test"),
                          .contentSize = QSize(212, 102),
                          .minimizeButton = false,
                          .visibleAtCreation = true,
                          .dialogFrame = false});

  StaticText1 = ui_->StaticText1;
  StaticText2 = ui_->StaticText2;
  PushButton1 = ui_->PushButton1;

  PushButton1->SetDefault(true);
  PushButton1->onAction([this] { PushButton1_Action(); });

  StaticText2_Open();
}

selfTest::~selfTest() = default;

void selfTest::StaticText2_Open() { StaticText2->SetText(platform::Application::current().LongVersion()); }

void selfTest::PushButton1_Action() {
  // Opening the Update window closes this one while this handler still waits for the check.
  QPointer<selfTest> self(this);
  updateWindow& update = updateWindow::instance();
  update.ShowModal();
  if (self) Close();
}
