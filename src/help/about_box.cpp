#include "help/about_box.h"

#include "platform/application.h"
#include "platform/build_settings.h"
#include "ui_about_box.h"

AboutBox::AboutBox() : ui_(std::make_unique<Ui::AboutBoxForm>()) {
  auto* content = new QWidget(this);
  ui_->setupUi(content);
  applySettings(content, {.title = QStringLiteral("About..."),
                          .contentSize = QSize(264, 258),
                          .minimizeButton = false,
                          .visibleAtCreation = true,
                          .dialogFrame = false,
                          .menuBar = nullptr});

  PushButton1 = ui_->PushButton1;
  PushButton2 = ui_->PushButton2;
  StaticText2 = ui_->StaticText2;
  StaticText1 = ui_->StaticText1;
  StaticText3 = ui_->StaticText3;
  StaticText4 = ui_->StaticText4;

  PushButton1->onAction([this] { PushButton1_Action(); });
  PushButton2->onAction([this] { PushButton2_Action(); });

  StaticText4_Open();
}

AboutBox::~AboutBox() = default;

void AboutBox::PushButton1_Action() {
  platform::Application::current().services().urls->ShowURL(QStringLiteral("mailto:") + QString::fromUtf8(build_settings::kAuthorEmail));
}

void AboutBox::PushButton2_Action() {
  platform::Application::current().services().urls->ShowURL(QString::fromUtf8(build_settings::kWebSite));
}

void AboutBox::StaticText4_Open() { StaticText4->SetText(platform::Application::current().LongVersion()); }
