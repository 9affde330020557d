#include "platform/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <algorithm>

#include "platform/application.h"
#include "platform/captions.h"
#include "platform/controls.h"
#include "platform/menus.h"

namespace platform {
namespace {
std::vector<QPointer<Window>>& registry() {
  static std::vector<QPointer<Window>> windows;
  return windows;
}
}  // namespace

Window::Window(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  registry().push_back(this);
}

Window::~Window() {
  if (keysToWindowFirst_) qApp->removeEventFilter(this);
  auto& windows = registry();
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [this](const QPointer<Window>& w) { return w.isNull() || w == this; }),
                windows.end());
}

std::vector<QPointer<Window>> Window::openWindows() {
  std::vector<QPointer<Window>> open;
  for (const QPointer<Window>& w : registry())
    if (w && !w->isClosing()) open.push_back(w);
  return open;
}

void Window::applySettings(QWidget* content, const WindowSettings& settings) {
  setWindowTitle(settings.title);
  visibleAtCreation_ = settings.visibleAtCreation;

  Qt::WindowFlags flags = (settings.dialogFrame ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (settings.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);

  content->setFixedSize(settings.contentSize);
  setCentralWidget(content);

  MenuBar* bar = settings.menuBar;
  if (bar == nullptr && Application::exists()) bar = Application::current().menuBar();
  if (bar != nullptr) bar->installInto(*this);

  // The content area keeps its size; the menu bar sits above it. Not resizable.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Key events go to the focused control first; only a filter on the application sees them
  // before it does, for every control of the window, also one created later.
  keysToWindowFirst_ = settings.keysToWindowFirst;
  if (keysToWindowFirst_) qApp->installEventFilter(this);
}

void Window::open() {
  Event_Open();
  if (QWidget* content = centralWidget()) fitCaptions(*content);  // the texts the Open handlers set too
  if (visibleAtCreation_ && !closing_) Show();
}

void Window::Show() {
  show();
  raise();
  activateWindow();
}

void Window::ShowModal() {
  QPointer<Window> self(this);
  // Qt takes a new modality only when the window is shown anew, and a window opens shown.
  if (isVisible() && windowModality() != Qt::ApplicationModal) hide();
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  connect(this, &Window::closed, &loop, &QEventLoop::quit);
  Show();
  if (self && !closing_) loop.exec();
}

void Window::Close() { close(); }

// A window's geometry is its content area without the frame; pos() and move() would be the
// frame's corner, which the window manager adds only once the window is shown.
int Window::Left() const { return geometry().x(); }
int Window::Top() const { return geometry().y(); }

void Window::MoveTo(int top, int left) {
  // The window system keeps positions in 16 bits; beyond them a rectangle's far corner would
  // also overflow.
  constexpr int kFar = 32767;
  if (layout() != nullptr) layout()->activate();  // its size, before it is first shown
  QRect area = geometry();
  area.moveTopLeft(QPoint(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar)));
  setGeometry(area);
}

void Window::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  closing_ = true;
  forgetInstance();
  Event_Close();
  event->accept();
  emit closed();
}

void Window::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  Event_Moved();
}

bool Window::handleKey(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
    if (PushButton* button = defaultButton()) {
      button->Push();
      return true;
    }
  }
  if (key == Qt::Key_Escape && cancelButton_ && cancelButton_->isEnabled()) {
    cancelButton_->Push();
    return true;
  }
  return Event_KeyDown(event->text());
}

void Window::keyPressEvent(QKeyEvent* event) {
  // A window that sees keys first has had its look at this one in the filter.
  if (!keysToWindowFirst_ && handleKey(event)) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return QMainWindow::eventFilter(watched, event);
  // The menu bar, when the keyboard walks its menus, keeps its keys.
  for (QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget())
    if (qobject_cast<QMenuBar*>(w) != nullptr) return false;
  if (type == QEvent::ShortcutOverride) {
    // Every key press is offered as a shortcut first. A control asks to keep one for itself (a
    // text field its Ctrl+C); left unanswered, the shortcut goes to the menu, whose Edit items
    // follow the control's read-only state.
    leftKey_ = nullptr;
    event->ignore();
    return true;
  }
  // A key goes to the focused control, then up through its parents to the window while each
  // leaves it: the handler is asked when the key first arrives, and at the window only when it
  // was sent there.
  QWidget* first = focusWidget() != nullptr ? focusWidget() : this;
  if ((widget != first && widget != this) || event == leftKey_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!handleKey(key)) {
    leftKey_ = event;
    return false;
  }
  key->accept();
  return true;
}

void Window::defaultButtonChanged(PushButton* button, bool on) {
  defaultOrder_.erase(std::remove_if(defaultOrder_.begin(), defaultOrder_.end(),
                                     [button](const QPointer<PushButton>& b) {
                                       return b.isNull() || b == button;
                                     }),
                      defaultOrder_.end());
  if (on) defaultOrder_.push_back(button);
  // Draw the default frame on the button that Return presses, and only on it.
  PushButton* current = defaultButton();
  for (PushButton* b : findChildren<PushButton*>()) b->QPushButton::setDefault(b == current);
}

void Window::cancelButtonChanged(PushButton* button, bool on) {
  if (on)
    cancelButton_ = button;
  else if (cancelButton_ == button)
    cancelButton_ = nullptr;
}

PushButton* Window::defaultButton() const {
  for (auto it = defaultOrder_.rbegin(); it != defaultOrder_.rend(); ++it)
    if (*it && (*it)->isEnabled() && (*it)->isVisibleTo(this)) return *it;
  return nullptr;
}

}  // namespace platform
