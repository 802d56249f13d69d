/*
 * Talks to an X display through Xlib to find the program's top-level windows by caption, read
 * where they are and what size hints they set, read the window manager's work area, and ask a
 * window to close. Every per-window query starts with find, which walks the window tree from the
 * root three levels down. Because windows can vanish while they are being asked about, those
 * queries run under an IgnoredErrors guard. The connection is opened in the constructor and kept
 * as an untyped pointer; dpy casts it back.
 */
#include "tests/e2e/TopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* dpy(void* d) {
    return static_cast<Display*>(d);
}

// Returning 0 swallows the error; Xlib's default handler prints it and exits.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// A window may go away between the moment it is listed and the moment it
// is asked about: while this lives, the errors that gives are ignored
// (Xlib's own handler would end the test).
class IgnoredErrors {
public:
    explicit IgnoredErrors(Display* d) : d_(d) {
        // Syncing first delivers errors from earlier requests to the previous handler, not to this
        // one.
        XSync(d_, False);
        previous_ = XSetErrorHandler(ignoreError);
    }
    ~IgnoredErrors() {
        // Syncing again before restoring makes errors from requests made under the guard arrive
        // while it is still in place.
        XSync(d_, False);
        XSetErrorHandler(previous_);
    }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    Display* d_;
    XErrorHandler previous_ = nullptr;
};

QString captionOf(Display* d, Window w) {
    // The UTF-8 caption first, then the plain one.
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString caption;
    // At most 1024 32-bit units are read; for this 8-bit property, count is the number of bytes.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        caption = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    // Falls back to WM_NAME when the UTF-8 name is absent or empty.
    if (caption.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            caption = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return caption;
}

} // namespace

// An empty name passes nullptr, which makes Xlib use $DISPLAY; if XOpenDisplay returns null,
// connected() reports false.
TopWindows::TopWindows(const QString& display)
    : display_(XOpenDisplay(display.isEmpty() ? nullptr : display.toLocal8Bit().constData())) {}

TopWindows::~TopWindows() {
    if (display_)
        XCloseDisplay(dpy(display_));
}

namespace {

// A shown window with that caption among `parent`'s children and, as far
// as `depth` reaches, theirs.
Window findBelow(Display* d, Window parent, const QString& caption, int depth) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A parent that has gone away counts as nothing found.
    if (!XQueryTree(d, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        // Unmapped windows are skipped together with everything under them, so a closed window
        // isn't found.
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        // Only windows without the caption are searched further down. A depth of 3 from the root
        // reaches a frame, a container inside it and the client window.
        if (captionOf(d, children[i]) == caption)
            found = children[i];
        else if (depth > 1)
            found = findBelow(d, children[i], caption, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

// The window's origin is translated into root coordinates, so the rectangle holds for a window
// inside a frame too; the border isn't counted.
QRect onScreen(Display* d, Window w) {
    XWindowAttributes a;
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d, w, &a) ||
        !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, a.width, a.height);
}

} // namespace

unsigned long TopWindows::find(const QString& caption) const {
    if (!display_)
        return 0;
    Display* d = dpy(display_);
    // Held for the whole walk, since any listed window may vanish before it is asked about.
    const IgnoredErrors ignored(d);
    // The program's windows, or the frames they are in, and in those.
    return findBelow(d, DefaultRootWindow(d), caption, 3);
}

bool TopWindows::shown(const QString& caption) const {
    return find(caption) != 0;
}

QRect TopWindows::geometry(const QString& caption) const {
    const Window w = find(caption);
    if (!w)
        return {};
    Display* d = dpy(display_);
    const IgnoredErrors ignored(d);
    return onScreen(d, w);
}

QRect TopWindows::frameGeometry(const QString& caption) const {
    Window w = find(caption);
    if (!w)
        return {};
    Display* d = dpy(display_);
    const IgnoredErrors ignored(d);
    // Climbs until the next parent is the root. A client inside a container inside a frame gives
    // the frame; without a window manager the client is a child of the root itself, and its own
    // rectangle comes back.
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        w = parent;
    }
    return onScreen(d, w);
}

QSize TopWindows::fixedSize(const QString& caption) const {
    const Window w = find(caption);
    if (!w)
        return {};
    Display* d = dpy(display_);
    const IgnoredErrors ignored(d);
    XSizeHints hints = {};
    long supplied = 0;
    // Both sizes must be set and equal: a minimum and maximum of 400x300 give 400x300, while a
    // maximum of 800x600 gives an empty size.
    if (!XGetWMNormalHints(d, w, &hints, &supplied) || !(hints.flags & PMinSize) ||
        !(hints.flags & PMaxSize) || hints.min_width != hints.max_width ||
        hints.min_height != hints.max_height)
        return {};
    return QSize(hints.min_width, hints.min_height);
}

bool TopWindows::managed() const {
    if (!display_)
        return false;
    Display* d = dpy(display_);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Exactly one window id must be on the root.
    const bool found =
        XGetWindowProperty(d, DefaultRootWindow(d),
                           XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1;
    if (data)
        XFree(data);
    return found;
}

QRect TopWindows::workArea() const {
    if (!display_)
        return {};
    Display* d = dpy(display_);
    // The default screen is the answer when no work area is published.
    const QRect screen(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QRect area = screen;
    // The first four values are x, y, width and height for the first desktop.
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32 && count >= 4) {
            // Xlib hands 32-bit property data back as an array of long, whatever size long has.
            const auto* v = reinterpret_cast<const long*>(data);
            area = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        }
        XFree(data);
    }
    return area;
}

bool TopWindows::close(const QString& caption) const {
    const Window w = find(caption);
    if (!w)
        return false;
    Display* d = dpy(display_);
    XEvent e = {};
    // A WM_DELETE_WINDOW message under WM_PROTOCOLS is what a close box sends; whether the window
    // closes is up to the program.
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    // Nothing waits for a reply here, so the event is flushed to leave at once.
    XFlush(d);
    return true;
}
