// The overlay's way to an X11 screen: the picture lives in memory shared with the X server
// (MIT-SHM) where it can, and only what changed is put on the window; the window's shape (the
// X Shape extension) says what of it shows; the compositing manager's selection says whether
// the screen shows transparency, and XFixes tells when that owner changes.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "platform/overlay_screen.h"

// Xlib last: its macros (None, Bool, Status...) would break the Qt headers.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Errors of the requests that try what the server may refuse; Qt would report them.
bool g_refused = false;
int noteRefusal(Display*, XErrorEvent*) {
  g_refused = true;
  return 0;
}

// Runs the requests, waits for the server, and tells whether it refused any of them.
template <typename Requests>
bool serverTakes(Display* display, Requests requests) {
  XSync(display, False);
  g_refused = false;
  auto* before = XSetErrorHandler(noteRefusal);
  const bool done = requests();
  XSync(display, False);
  XSetErrorHandler(before);
  return done && !g_refused;
}

bool hostIsLittleEndian() {
  const unsigned one = 1;
  return *reinterpret_cast<const unsigned char*>(&one) == 1;
}

// Runs of a region's rectangles on the same rows, one rectangle each: a few large requests are
// quicker than many small ones.
std::vector<QRect> rowsOf(const QRegion& area) {
  std::vector<QRect> rows;
  for (const QRect& rect : area) {
    if (!rows.empty() && rows.back().top() == rect.top() && rows.back().bottom() == rect.bottom())
      rows.back() = rows.back().united(rect);
    else
      rows.push_back(rect);
  }
  return rows;
}

class X11OverlayScreen final : public OverlayScreen, public QAbstractNativeEventFilter {
 public:
  X11OverlayScreen(Display* display, QWindow& surface, const XWindowAttributes& attributes)
      : display_(display), surface_(surface) {
    bindWindow(attributes);
    int majorVersion = 0, minorVersion = 0;
    Bool pixmaps = False;
    shmAvailable_ = XShmQueryVersion(display_, &majorVersion, &minorVersion, &pixmaps) != 0;
    int shapeEvent = 0, shapeError = 0;
    shapeAvailable_ = XShapeQueryExtension(display_, &shapeEvent, &shapeError) != 0;
    const int screen = XScreenNumberOfScreen(attributes.screen);
    XVisualInfo argb{};
    argbAvailable_ = XMatchVisualInfo(display_, screen, 32, TrueColor, &argb) != 0;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
    compositorSelection_ = XInternAtom(display_, selection.constData(), False);
    int fixesError = 0;
    if (XFixesQueryExtension(display_, &fixesEvent_, &fixesError)) {
      // Told on a window of its own, which stays while the overlay's own is made anew.
      XSetWindowAttributes none{};
      listener_ = XCreateWindow(display_, RootWindow(display_, screen), -1, -1, 1, 1, 0, 0, InputOnly,
                                CopyFromParent, 0, &none);
      XFixesSelectSelectionInput(display_, listener_, compositorSelection_,
                                 XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                     XFixesSelectionClientCloseNotifyMask);
      QCoreApplication::instance()->installNativeEventFilter(this);
    } else {
      fixesEvent_ = -1;
    }
    XFlush(display_);
  }

  ~X11OverlayScreen() override {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
    freePicture();
    if (talking()) {
      XFreeGC(display_, gc_);
      if (listener_ != 0) XDestroyWindow(display_, listener_);
      XFlush(display_);
    }
  }

  X11OverlayScreen(const X11OverlayScreen&) = delete;
  X11OverlayScreen& operator=(const X11OverlayScreen&) = delete;

  QImage makePicture(QSize pixels) override {
    freePicture();
    if (pixels.isEmpty()) return QImage();
    if (shmAvailable_) {
      if (QImage picture = sharedPicture(pixels); !picture.isNull()) return picture;
      shmAvailable_ = false;  // the server can't share memory with us: plain memory from now on
    }
    const qsizetype bytesPerLine = qsizetype(pixels.width()) * 4;
    // Fresh pages are zero, a transparent picture, and cost nothing until they are drawn on.
    plain_ = static_cast<char*>(std::calloc(static_cast<size_t>(bytesPerLine * pixels.height()), 1));
    if (plain_ == nullptr) return QImage();
    image_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, plain_, pixels.width(), pixels.height(), 32,
                          static_cast<int>(bytesPerLine));
    if (image_ == nullptr) {
      freePicture();
      return QImage();
    }
    return QImage(reinterpret_cast<uchar*>(plain_), pixels.width(), pixels.height(), bytesPerLine,
                  QImage::Format_ARGB32_Premultiplied);
  }

  bool showsTransparency() override {
    return argbAvailable_ && XGetSelectionOwner(display_, compositorSelection_) != 0;
  }

  bool windowHasTransparency() override { return depth_ == 32; }

  // The same picture on the window made anew, of another depth: only the description of the
  // picture's memory for the window changes.
  void windowRemade() override {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, static_cast<::Window>(surface_.winId()), &attributes)) return;
    XFreeGC(display_, gc_);
    bindWindow(attributes);
    if (image_ == nullptr) return;
    const int width = image_->width;
    const int height = image_->height;
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = shared_ ? XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, segment_.shmaddr,
                                       &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height))
                     : XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, plain_,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
  }

  void setShape(const QRegion& shape, bool whole) override {
    if (!shapeAvailable_) return;
    if (whole) {
      XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, 0, ShapeSet);
    } else {
      std::vector<XRectangle> rects;
      for (const QRect& rect : shape)
        rects.push_back({static_cast<short>(rect.x()), static_cast<short>(rect.y()),
                         static_cast<unsigned short>(rect.width()), static_cast<unsigned short>(rect.height())});
      XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                              ShapeSet, YXBanded);
    }
    XFlush(display_);
  }

  void put(const QImage&, const QRegion& area) override {
    if (image_ == nullptr) return;
    const QRect whole(0, 0, image_->width, image_->height);
    for (const QRect& row : rowsOf(area)) {
      const QRect r = row.intersected(whole);
      if (r.isEmpty()) continue;
      if (shared_)
        XShmPutImage(display_, window_, gc_, image_, r.x(), r.y(), r.x(), r.y(), r.width(), r.height(), False);
      else
        XPutImage(display_, window_, gc_, image_, r.x(), r.y(), r.x(), r.y(), r.width(), r.height());
    }
    XFlush(display_);
  }

  // The server copies from the shared memory while the rest is painted.
  bool takesPartsEarly() const override { return shared_; }

  // Directly above the topmost window that another program shows on the screen, so that the
  // overlay is over every other program and under this one's windows; with no such window,
  // directly below the lowest of this program's, or else at the top.
  void restack() override {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return;
    const std::vector<::Window> stack(children, children + count);  // bottom to top
    if (children != nullptr) XFree(children);
    const std::unordered_set<::Window> ours = programFrames(root);
    const auto at = [&stack](::Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
    const auto self = at(window_);
    if (self == static_cast<std::ptrdiff_t>(stack.size())) return;

    const QRect screen(0, 0, DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_)));
    for (auto i = static_cast<std::ptrdiff_t>(stack.size()) - 1; i >= 0; --i) {
      const ::Window w = stack[static_cast<size_t>(i)];
      if (w == window_ || ours.count(w) > 0) continue;
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, w, &attributes)) continue;
      // Menus, tooltips and the window manager's own helpers don't count, nor what lies off the screen.
      if (attributes.map_state != IsViewable || attributes.override_redirect) continue;
      if (!QRect(attributes.x, attributes.y, attributes.width, attributes.height).intersects(screen)) continue;
      if (self != i + 1) placeAgainst(w, Above);
      return;
    }
    std::ptrdiff_t lowest = -1;
    for (size_t i = 0; i < stack.size() && lowest < 0; ++i)
      if (ours.count(stack[i]) > 0) lowest = static_cast<std::ptrdiff_t>(i);
    if (lowest >= 0) {
      if (self != lowest - 1) placeAgainst(stack[static_cast<size_t>(lowest)], Below);
    } else if (self != static_cast<std::ptrdiff_t>(stack.size()) - 1) {
      XRaiseWindow(display_, window_);
      XFlush(display_);
    }
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (fixesEvent_ < 0 || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != fixesEvent_ + XFixesSelectionNotify) return false;
    // Told once, outside the handling of X's events, which the overlay's answer would otherwise
    // nest in; the overlay asks the owner anew then.
    if (told_) return false;
    told_ = true;
    QTimer::singleShot(0, &guard_, [this] {
      told_ = false;
      if (onTransparencyChange) onTransparencyChange();
    });
    return false;
  }

 private:
  // Whether the X connection is still there to be talked to: at the very end it is not.
  bool talking() const { return QCoreApplication::instance() != nullptr; }

  void bindWindow(const XWindowAttributes& attributes) {
    window_ = static_cast<::Window>(surface_.winId());
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
  }

  QImage sharedPicture(QSize pixels) {
    image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                             static_cast<unsigned>(pixels.width()), static_cast<unsigned>(pixels.height()));
    if (image_ == nullptr) return QImage();
    if (image_->bits_per_pixel != 32 || image_->bytes_per_line != pixels.width() * 4) {
      freePicture();
      return QImage();
    }
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(pixels.height());
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
      freePicture();
      return QImage();
    }
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(segment_.shmid, IPC_RMID, nullptr);
      segment_.shmaddr = nullptr;
      freePicture();
      return QImage();
    }
    image_->data = segment_.shmaddr;
    segment_.readOnly = False;
    // Whether the server could attach it shows only in a request that is answered.
    const bool attached = serverTakes(display_, [this] {
      if (!XShmAttach(display_, &segment_)) return false;
      const Pixmap probe = XCreatePixmap(display_, window_, 1, 1, static_cast<unsigned>(depth_));
      XImage* one = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, segment_.shmaddr,
                                    &segment_, 1, 1);
      const bool answered = one != nullptr && XShmGetImage(display_, probe, one, 0, 0, AllPlanes);
      if (one != nullptr) {
        one->data = nullptr;
        XDestroyImage(one);
      }
      XFreePixmap(display_, probe);
      return answered;
    });
    // The segment goes once neither side holds it: also if this process ends without a word.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
      XShmDetach(display_, &segment_);
      XSync(display_, False);
      freePicture();
      return QImage();
    }
    shared_ = true;
    return QImage(reinterpret_cast<uchar*>(segment_.shmaddr), pixels.width(), pixels.height(), image_->bytes_per_line,
                  QImage::Format_ARGB32_Premultiplied);
  }

  void freePicture() {
    if (shared_ && talking()) XShmDetach(display_, &segment_);
    if (image_ != nullptr) {
      image_->data = nullptr;  // the memory is not Xlib's to free
      if (talking()) XDestroyImage(image_);
      image_ = nullptr;
    }
    if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
    segment_ = XShmSegmentInfo{};
    shared_ = false;
    std::free(plain_);
    plain_ = nullptr;
  }

  void placeAgainst(::Window sibling, int mode) {
    XWindowChanges changes{};
    changes.sibling = sibling;
    changes.stack_mode = mode;
    XConfigureWindow(display_, window_, CWSibling | CWStackMode, &changes);
    XFlush(display_);
  }

  // The windows directly under the root that hold this program's windows on the screen: the
  // window manager's frames around them, or the windows themselves.
  std::unordered_set<::Window> programFrames(::Window root) {
    std::unordered_set<::Window> frames;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window == &surface_ || !window->isVisible() || window->handle() == nullptr) continue;
      ::Window w = static_cast<::Window>(window->winId());
      for (int depth = 0; depth < 16; ++depth) {
        ::Window r = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, w, &r, &up, &children, &count)) break;
        if (children != nullptr) XFree(children);
        if (up == root || up == 0) {
          frames.insert(w);
          break;
        }
        w = up;
      }
    }
    return frames;
  }

  Display* display_;
  QWindow& surface_;
  ::Window window_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  bool argbAvailable_ = false;
  ::Window listener_ = 0;
  bool shmAvailable_ = false;
  bool shapeAvailable_ = false;
  Atom compositorSelection_ = 0;
  int fixesEvent_ = -1;
  bool told_ = false;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  char* plain_ = nullptr;
  QObject guard_;  // what the later calls hang on: they go with this object
};

}  // namespace

std::unique_ptr<OverlayScreen> makeX11OverlayScreen(QWindow& window) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return nullptr;
  const auto id = static_cast<::Window>(window.winId());
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, id, &attributes)) return nullptr;
  // The picture's pixels are Qt's 32-bit premultiplied ARGB in the host's byte order: the
  // window must take them as they are.
  const Visual* visual = attributes.visual;
  const bool sameLayout = visual != nullptr && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
                          visual->blue_mask == 0xff && (attributes.depth == 32 || attributes.depth == 24) &&
                          (ImageByteOrder(display) == LSBFirst) == hostIsLittleEndian();
  if (!sameLayout) return nullptr;
  return std::make_unique<X11OverlayScreen>(display, window, attributes);
}

}  // namespace platform
