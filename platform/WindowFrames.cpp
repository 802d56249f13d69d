/*
 * Asks an X11 window manager, through Qt's native X11 interface and Xlib, for the frame it will
 * draw around a window. The request atom must first be listed in the root window's _NET_SUPPORTED.
 * A _NET_FRAME_EXTENTS property already on the window is returned at once. Otherwise a
 * _NET_REQUEST_FRAME_EXTENTS client message goes to the root window, and the property is polled
 * until it appears or the deadline passes.
 */
#include "platform/WindowFrames.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Whether the window manager lists the atom among what it supports.
bool supported(Display* display, Atom wanted) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The list is read up to 4096 32-bit items, so atoms past that are not seen.
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) != Success ||
        !data)
        return false;
    bool found = false;
    // Xlib hands back format-32 data as an array of C longs even on 64-bit systems, which is why
    // it can be read as Atom.
    if (format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    XFree(data);
    return found;
}

std::optional<QMargins> readExtents(Display* display, Window window, Atom extents) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        !data)
        return std::nullopt;
    std::optional<QMargins> margins;
    if (format == 32 && count == 4) {
        // Left, right, top, bottom.
        const auto* v = reinterpret_cast<const long*>(data);
        // The property is ordered left, right, top, bottom, while QMargins takes left, top, right,
        // bottom. Extents 1, 1, 28, 1 therefore become a left of 1, a top of 28, a right of 1 and
        // a bottom of 1.
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    XFree(data);
    return margins;
}

} // namespace

std::optional<QMargins> askFrameExtents(unsigned long window, int waitMs) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || window == 0)
        return std::nullopt;
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (!supported(display, request))
        return std::nullopt;
    // A frame the window manager put on the window before stays on it.
    if (const auto known = readExtents(display, window, extents))
        return known;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    // The message is addressed to the root window with the substructure masks, where the window
    // manager listens for client requests. The flush sends it before the polling starts.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    // The answer is a property on the window; each look is a round trip,
    // and the window manager answers within a few of them.
    const QDeadlineTimer deadline(waitMs);
    do {
        if (const auto answer = readExtents(display, window, extents))
            return answer;
        // Polling sleeps 2 ms between looks. The do-while makes at least one look even when waitMs
        // is 0. A negative waitMs makes QDeadlineTimer never expire.
        QThread::msleep(2);
    } while (!deadline.hasExpired());
    return std::nullopt;
}
