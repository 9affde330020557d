// updateWindow: the Update window, which fetches the update document and makes the upgrade offer.
#pragma once

#include "platform/controls.h"
#include "platform/http_socket.h"
#include "platform/progress_bar.h"
#include "platform/window.h"
#include "ui_update_window.h"

// Its controls are those of its form, resources/ui/update_window.ui; the HTTP socket is its own.
class updateWindow final : public platform::WindowOf<updateWindow>, public Ui::UpdateWindowForm {
  Q_OBJECT

 public:
  updateWindow();

  platform::HTTPSocket* hp = nullptr;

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
};
