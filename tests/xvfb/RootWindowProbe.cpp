/*
 * Reads and changes an X display's root window through an Xlib connection each object owns, and
 * puts up a window that claims to draw the desktop. RootWindowProbe opens its connection in the
 * constructor and closes it in the destructor; its other methods assume the connection is open.
 * Requests that may fail run with noteError installed, and XSync makes any error arrive before the
 * previous handler is restored. windowManagerName opens a connection of its own for a single
 * lookup.
 */
#include "tests/xvfb/RootWindowProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Set to 0 before each guarded request and read after XSync.
int lastXError = 0;
// Returning 0 records the error instead of letting Xlib's default handler end the program.
int noteError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

Display* asDisplay(void* d) {
    return static_cast<Display*>(d);
}

} // namespace

// The QByteArray from toLocal8Bit lives until the end of the full expression, so its pointer stays
// valid during XOpenDisplay.
RootWindowProbe::RootWindowProbe(const QString& displayName)
    : display_(
          XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.toLocal8Bit().constData())) {}

RootWindowProbe::~RootWindowProbe() {
    if (display_)
        XCloseDisplay(asDisplay(display_));
}

int RootWindowProbe::depth() const {
    return DefaultDepth(asDisplay(display_), DefaultScreen(asDisplay(display_)));
}

QSize RootWindowProbe::size() const {
    // Asked of the server: the connection's own figures stay as they were
    // when it was opened, however the screen has changed since.
    Display* d = asDisplay(display_);
    XWindowAttributes root;
    if (!XGetWindowAttributes(d, DefaultRootWindow(d), &root))
        return {};
    return QSize(root.width, root.height);
}

QImage RootWindowProbe::grab() const {
    Display* d = asDisplay(display_);
    const QSize s = size();
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(s.width()),
                              unsigned(s.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage out(s, QImage::Format_RGB32);
    // XGetPixel decodes each pixel whatever the image's layout. The low 24 bits are kept and alpha
    // is forced opaque, so 0x00123456 becomes 0xff123456.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            out.setPixel(x, y, 0xff000000u | QRgb(XGetPixel(image, x, y) & 0xffffff));
    XDestroyImage(image);
    return out;
}

std::optional<uint32_t> RootWindowProbe::publishedPixmap() const {
    Display* d = asDisplay(display_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<uint32_t> result;
    // Asks for one 32-bit item of type PIXMAP. A missing property, or one of another type, gives
    // no single item and so no value.
    XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_XROOTPMAP_ID", False), 0, 1, False,
                       XA_PIXMAP, &type, &format, &count, &after, &data);
    // Xlib hands back format-32 data as long values, so the item is read as a Pixmap of that
    // width.
    if (data && count == 1)
        result = uint32_t(*reinterpret_cast<Pixmap*>(data));
    if (data)
        XFree(data);
    return result;
}

bool RootWindowProbe::pixmapExists(uint32_t pixmap) const {
    Display* d = asDisplay(display_);
    XErrorHandler previous = XSetErrorHandler(noteError);
    lastXError = 0;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    // An id that is no drawable raises an error here, which noteError records. XSync waits for it
    // before lastXError is read.
    XGetGeometry(d, pixmap, &root, &x, &y, &w, &h, &border, &depth);
    XSync(d, False);
    XSetErrorHandler(previous);
    return lastXError == 0;
}

QByteArray RootWindowProbe::textProperty(const char* name) const {
    Display* d = asDisplay(display_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QByteArray text;
    // Up to 4096 four-byte units of any type are asked for, and only 8-bit data is kept, so a
    // property in another format reads as empty.
    XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), 0, 4096, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    if (data && format == 8)
        text = QByteArray(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    // A text may be written with its terminating zero.
    while (text.endsWith('\0'))
        text.chop(1);
    return text;
}

void RootWindowProbe::setCardinal(const char* name, uint32_t value) const {
    Display* d = asDisplay(display_);
    // Xlib takes format-32 data as long even where long is 64 bits, hence the widening.
    const long item = long(value);
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&item), 1);
    XSync(d, False);
}

void RootWindowProbe::removeProperty(const char* name) const {
    Display* d = asDisplay(display_);
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False));
}

uint32_t RootWindowProbe::windowNamed(const QString& name) const {
    Display* d = asDisplay(display_);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    uint32_t found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return found;
    // A child may be destroyed between XQueryTree and XFetchName, and the error that would cause
    // is swallowed by noteError.
    XErrorHandler previous = XSetErrorHandler(noteError);
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(d, children[i], &title) && title) {
            if (QString::fromUtf8(title) == name)
                found = uint32_t(children[i]);
            XFree(title);
        }
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    if (children)
        XFree(children);
    return found;
}

void RootWindowProbe::moveWindow(uint32_t window, QPoint to) const {
    Display* d = asDisplay(display_);
    XMoveWindow(d, Window(window), to.x(), to.y());
    XSync(d, False);
}

TestDesktopWindow::TestDesktopWindow(QRect geometry, const char* instance, bool framed)
    : display_(XOpenDisplay(nullptr)), framed_(framed) {
    Display* d = asDisplay(display_);
    if (!d)
        return;
    const Window root = DefaultRootWindow(d);
    Window parent = root;
    QRect inParent = geometry;
    // The frame takes the requested place on the root, and the window sits at (0, 0) inside it at
    // the same size. A geometry of (100, 50, 800x600) gives a frame there holding the window at
    // (0, 0, 800x600).
    if (framed) {
        parent =
            XCreateSimpleWindow(d, root, geometry.x(), geometry.y(), unsigned(geometry.width()),
                                unsigned(geometry.height()), 0, 0, 0);
        inParent.moveTo(0, 0);
    }
    const Window window =
        XCreateSimpleWindow(d, parent, inParent.x(), inParent.y(), unsigned(inParent.width()),
                            unsigned(inParent.height()), 0, 0, 0x123456);
    const Atom desktopType = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&desktopType), 1);
    // The const_casts only fit XClassHint's char* fields.
    XClassHint hint{const_cast<char*>(instance), const_cast<char*>("TestDesk")};
    XSetClassHint(d, window, &hint);
    if (framed) {
        // _NET_CLIENT_LIST is replaced by this one window, the client and not its frame.
        XChangeProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&window), 1);
        XMapWindow(d, parent);
    }
    XMapWindow(d, window);
    XSync(d, False);
}

TestDesktopWindow::~TestDesktopWindow() {
    Display* d = asDisplay(display_);
    if (!d)
        return;
    // Only the framed case wrote _NET_CLIENT_LIST, so only the framed case removes it.
    if (framed_)
        XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False));
    // Closing the connection destroys its windows.
    XCloseDisplay(d);
}

// Follows the two-step check: the root's _NET_SUPPORTING_WM_CHECK names a window, and that
// window's UTF-8 _NET_WM_NAME is the name.
QString windowManagerName(const QString& display) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d)
        return {};
    QString name;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d),
                           XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1) {
        // The id is copied before the data is freed and the pointer cleared. The second lookup can
        // then reuse data, and the free below covers whichever buffer is left.
        const Window check = *reinterpret_cast<Window*>(data);
        XFree(data);
        data = nullptr;
        if (XGetWindowProperty(d, check, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                               XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success &&
            data)
            name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    }
    if (data)
        XFree(data);
    XCloseDisplay(d);
    return name;
}
