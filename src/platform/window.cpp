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

int Window::Left() const { return pos().x(); }
int Window::Top() const { return pos().y(); }
void Window::MoveTo(int top, int left) { move(left, top); }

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

void Window::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    if (PushButton* button = defaultButton()) {
      button->Push();
      event->accept();
      return;
    }
  }
  if (key == Qt::Key_Escape && cancelButton_ && cancelButton_->isEnabled()) {
    cancelButton_->Push();
    event->accept();
    return;
  }
  if (Event_KeyDown(event->text())) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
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
