/*
 * Builds the About window from its form, shows the long version in it, and lets its two buttons
 * pass a mailto: link and a web address to the application's URL service.
 */
#include "help/about_box.h"

#include "platform/application.h"
#include "platform/build_settings.h"

AboutBox::AboutBox() {
  auto* content = new QWidget(this);
  setupUi(content);
  applySettings(content, {.title = QStringLiteral("About..."),
                          .contentSize = QSize(264, 258),
                          .minimizeButton = false,
                          .visibleAtCreation = true,
                          .dialogFrame = false,
                          .menuBar = nullptr});


  PushButton1->onAction([this] { PushButton1_Action(); });
  PushButton2->onAction([this] { PushButton2_Action(); });

  // Must follow setupUi, which creates the controls, and needs a live Application, because
  // current() dereferences a pointer that is null without one.
  StaticText4_Open();
}

void AboutBox::PushButton1_Action() {
  platform::Application::current().services().urls->ShowURL(QStringLiteral("mailto:") + QString::fromUtf8(build_settings::kAuthorEmail));
}

void AboutBox::PushButton2_Action() {
  platform::Application::current().services().urls->ShowURL(QString::fromUtf8(build_settings::kWebSite));
}

void AboutBox::StaticText4_Open() { StaticText4->SetText(platform::Application::current().LongVersion()); }
