// Windows: one instance per class reached through the class, handlers for Open, Close, Moved
// and KeyDown, and Return pressing the button whose Default was switched on last.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <vector>

namespace platform {

class MenuBar;
class PushButton;

struct WindowSettings {
  QString title;
  QSize contentSize;
  bool minimizeButton = false;
  bool visibleAtCreation = true;
  bool dialogFrame = false;  // a movable modal dialog rather than a document window
  MenuBar* menuBar = nullptr;  // none: the application's menu bar
  /// The window's KeyDown handler sees every key typed into any of its controls before the
  /// control does, and a key it handles never reaches the control; keyboard shortcuts reach the
  /// menus whatever control has the focus.
  bool keysToWindowFirst = false;
};

class Window : public QMainWindow {
  Q_OBJECT

 public:
  explicit Window(QWidget* parent = nullptr);
  ~Window() override;

  /// Shows the window, or brings it to the front when it is shown already.
  void Show();
  /// Shows the window modally and returns when it has closed.
  void ShowModal();
  /// Closes the window; its Close handler runs and the window goes away.
  void Close();

  /// The content area's position on the screen (below the title bar, whatever frame the window
  /// manager draws), which MoveTo sets and Left and Top read the same way.
  int Left() const;
  int Top() const;
  void MoveTo(int top, int left);

  bool isClosing() const { return closing_; }

  /// Every window that is open now, in the order they were opened.
  static std::vector<QPointer<Window>> openWindows();

  // Kept by PushButton::SetDefault / SetCancel.
  void defaultButtonChanged(PushButton* button, bool on);
  void cancelButtonChanged(PushButton* button, bool on);
  /// The button that Return presses now: the one whose Default was switched on last.
  PushButton* defaultButton() const;

 signals:
  void closed();

 protected:
  /// Builds the window's frame around its content; call once, from the constructor.
  void applySettings(QWidget* content, const WindowSettings& settings);
  /// Runs the Open handlers and shows the window if it is visible at creation.
  void open();

  virtual void Event_Open() {}
  virtual void Event_Close() {}
  virtual void Event_Moved() {}
  /// Given the key's text; true when the window handled it.
  virtual bool Event_KeyDown(const QString& key) {
    (void)key;
    return false;
  }
  /// The class's accessor forgets this window.
  virtual void forgetInstance() {}

  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Return, Escape, then the KeyDown handler; true when the key was handled.
  bool handleKey(QKeyEvent* event);
  bool visibleAtCreation_ = true;
  bool keysToWindowFirst_ = false;
  const QEvent* leftKey_ = nullptr;  // the key the handler left to the controls, on its way up
  bool closing_ = false;
  std::vector<QPointer<PushButton>> defaultOrder_;
  QPointer<PushButton> cancelButton_;
};

// The accessor of a window class: at most one window of the class is open at a time.
template <class T>
class WindowOf : public Window {
 public:
  using Window::Window;

  /// The open window; when none is open, creates one, which opens it.
  static T& instance() {
    if (current_ == nullptr) {
      T* window = new T();
      current_ = window;
      window->open();
    }
    return *current_;
  }
  /// The open window, or nothing; never creates one.
  static T* existing() { return current_ != nullptr && !current_->isClosing() ? current_ : nullptr; }

 protected:
  ~WindowOf() override { forgetThis(); }
  void forgetInstance() override { forgetThis(); }

 private:
  void forgetThis() {
    if (current_ == this) current_ = nullptr;
  }
  static inline T* current_ = nullptr;
};

}  // namespace platform
