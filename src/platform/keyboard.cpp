#include "platform/keyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <array>
#include <set>

// Xlib last: its macros (None, Bool, KeyPress, FocusIn...) would break the Qt headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef None
#undef Bool
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Status

namespace platform {
namespace {

int qtKeyFor(int macKeyCode) {
  switch (macKeyCode) {
    case kKeyLeft: return Qt::Key_Left;
    case kKeyRight: return Qt::Key_Right;
    case kKeyDown: return Qt::Key_Down;
    case kKeyUp: return Qt::Key_Up;
    default: return 0;
  }
}

KeySym keysymFor(int macKeyCode) {
  switch (macKeyCode) {
    case kKeyLeft: return XK_Left;
    case kKeyRight: return XK_Right;
    case kKeyDown: return XK_Down;
    case kKeyUp: return XK_Up;
    default: return NoSymbol;
  }
}

class X11Keyboard final : public Keyboard {
 public:
  /// `owned`: a connection of its own, closed with it; else Qt's, which Qt closes.
  X11Keyboard(Display* display, bool owned) : display_(display), owned_(owned) {}
  ~X11Keyboard() override {
    if (owned_) XCloseDisplay(display_);
  }
  X11Keyboard(const X11Keyboard&) = delete;
  X11Keyboard& operator=(const X11Keyboard&) = delete;

  bool AsyncKeyDown(int macKeyCode) override { return Snapshot().KeyDown(macKeyCode); }

  // One round trip to the X server gives the state of every key.
  KeySnapshot Snapshot() override {
    std::array<char, 32> keys = {};
    XQueryKeymap(display_, keys.data());
    return KeySnapshot([display = display_, keys](int macKeyCode) {
      const KeySym sym = keysymFor(macKeyCode);
      if (sym == NoSymbol) return false;
      // Xlib answers this from the key map it holds, without asking the server.
      const KeyCode code = XKeysymToKeycode(display, sym);
      if (code == 0) return false;
      return ((keys[code / 8] >> (code % 8)) & 1) != 0;
    });
  }

 private:
  Display* display_;
  bool owned_;
};

// Watches every key event of the program's windows, before any window can swallow it.
class SeenKeys final : public QObject, public Keyboard {
 public:
  SeenKeys() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
  }

  bool AsyncKeyDown(int macKeyCode) override {
    const int key = qtKeyFor(macKeyCode);
    return key != 0 && down_.count(key) > 0;
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        down_.insert(static_cast<QKeyEvent*>(event)->key());
        break;
      case QEvent::KeyRelease:
        // A held key repeats as release and press pairs on some desktops; it is still down.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) down_.erase(static_cast<QKeyEvent*>(event)->key());
        break;
      case QEvent::ApplicationDeactivate:
        // The release of a key held now goes to another program's window: forget it, or the
        // key would stay down for ever.
        down_.clear();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  std::set<int> down_;
};

}  // namespace

std::unique_ptr<Keyboard> makeX11Keyboard() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  return std::make_unique<X11Keyboard>(display, true);
}

std::unique_ptr<Keyboard> makeSeenKeysKeyboard() { return std::make_unique<SeenKeys>(); }

std::unique_ptr<Keyboard> makeSystemKeyboard() {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    // Qt's own connection to the X server: opening another would cost start-up a round trip.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->display() != nullptr) return std::make_unique<X11Keyboard>(x11->display(), false);
    if (std::unique_ptr<Keyboard> own = makeX11Keyboard()) return own;
  }
  return makeSeenKeysKeyboard();
}

}  // namespace platform
