// updateWindow: the Update window, which fetches the update document and makes the upgrade offer.
#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/http_socket.h"
#include "platform/progress_bar.h"
#include "platform/window.h"

namespace Ui {
class UpdateWindowForm;
}

class updateWindow final : public platform::WindowOf<updateWindow> {
  Q_OBJECT

 public:
  updateWindow();
  ~updateWindow() override;

  platform::Label* StaticText1 = nullptr;
  platform::ProgressBar* ProgressBar1 = nullptr;
  platform::HTTPSocket* hp = nullptr;
  platform::PushButton* PushButton1 = nullptr;

  void hp_PageReceived(const QString& url, int httpStatus, const platform::InternetHeaders& headers,
                       const QString& content);
  void hp_Error(int code);
  void PushButton1_Action();

  QString startTag(const QString& tagName) const;
  QString endTag(const QString& tagName) const;
  /// The upgrade offer; may close this window before it returns.
  void askUpgrade(const QString& version, const QString& description, const QString& url, bool isFree);
  QString returnValue(const QString& body, const QString& tagName) const;

 protected:
  void Event_Open() override;
  void Event_Close() override;

 private:
  std::unique_ptr<Ui::UpdateWindowForm> ui_;
};
