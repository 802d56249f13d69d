/*
 * Builds monitor lists from the toolkit's screens, or from one size, always with any primary
 * first, and derives the bounding rectangles that a picture of the whole layout is composed over.
 */
#include "platform/desktop/Monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

QRect scaled(const QRect& r, qreal ratio) {
    return QRect(static_cast<int>(std::lround(r.x() * ratio)),
                 static_cast<int>(std::lround(r.y() * ratio)),
                 static_cast<int>(std::lround(r.width() * ratio)),
                 static_cast<int>(std::lround(r.height() * ratio)));
}

} // namespace

QList<Monitor> qtMonitors() {
    QList<Monitor> monitors;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        Monitor m;
        m.logical = screen->geometry();
        // Device pixels are the logical rectangle times the screen's ratio, each value rounded: at
        // 1.5, a screen at x 1920 of 1920x1080 becomes x 2880, 2880x1620.
        m.geometry = scaled(m.logical, screen->devicePixelRatio());
        m.names << screen->name();
        m.primary = screen == primary;
        if (m.primary)
            monitors.prepend(m);
        else
            monitors.append(m);
    }
    return monitors;
}

QList<Monitor> singleMonitor(QSize size) {
    Monitor m;
    m.geometry = m.logical = QRect(QPoint(0, 0), size);
    m.primary = true;
    return {m};
}

QRect layoutBounds(const QList<Monitor>& monitors) {
    QRect bounds;
    for (const Monitor& m : monitors)
        bounds = bounds.united(m.geometry);
    return bounds;
}

QRect spannedBounds(const QList<Monitor>& monitors) {
    const QRect bounds = layoutBounds(monitors);
    // From the origin to the layout's bottom-right: monitors covering (100,0) to (2019,1079) give
    // a 2020x1080 rectangle; an empty or negative-origin layout stays as it is.
    if (bounds.isEmpty() || bounds.left() < 0 || bounds.top() < 0)
        return bounds;
    return QRect(QPoint(0, 0), bounds.bottomRight());
}

const Monitor* primaryMonitor(const QList<Monitor>& monitors) {
    for (const Monitor& m : monitors)
        if (m.primary)
            return &m;
    // With no monitor marked primary the first stands in; an empty list gives null.
    return monitors.isEmpty() ? nullptr : &monitors.first();
}
