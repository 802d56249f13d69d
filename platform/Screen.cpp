/*
 * Answers the program's screen questions from Qt's primary screen, and falls back to 1024×768
 * pixels, 15 twips per unit and 32 bits when there is no GUI application or no screen. Pixel sizes
 * come from primaryScreenSize(), which scales the logical geometry by the device pixel ratio.
 * Geometry and work area stay in logical window units.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

QScreen* primary() {
    return QGuiApplication::primaryScreen();
}

// Divides 1440 twips per logical inch by the resolution and rounds, never below 1: 96 dpi gives 15
// and 144 dpi gives 10. A resolution of zero or less gives 15 instead of dividing by it.
int twipsFor(qreal dpi) {
    if (dpi <= 0)
        return 15;
    return qMax(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

} // namespace

QSize primaryScreenSize() {
    // A plain QCoreApplication, or no application at all, has no screens to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const QScreen* s = primary();
    if (!s)
        return {};
    // A logical 1280×800 screen at ratio 1.5 comes out as 1920×1200 device pixels.
    const qreal ratio = s->devicePixelRatio();
    return QSize(static_cast<int>(std::lround(s->geometry().width() * ratio)),
                 static_cast<int>(std::lround(s->geometry().height() * ratio)));
}

int QtScreen::widthPixels() const {
    const QSize size = primaryScreenSize();
    return size.isEmpty() ? 1024 : size.width();
}

int QtScreen::heightPixels() const {
    const QSize size = primaryScreenSize();
    return size.isEmpty() ? 768 : size.height();
}

int QtScreen::twipsPerPixelX() const {
    QScreen* s = primary();
    return s ? twipsFor(s->logicalDotsPerInchX()) : 15;
}

int QtScreen::twipsPerPixelY() const {
    QScreen* s = primary();
    return s ? twipsFor(s->logicalDotsPerInchY()) : 15;
}

int QtScreen::bitsPerPixel() const {
    QScreen* s = primary();
    return s ? s->depth() : 32;
}

QRect QtScreen::geometry(const QScreen* on) const {
    const QScreen* s = on ? on : primary();
    return s ? s->geometry() : QRect(0, 0, widthPixels(), heightPixels());
}

QRect QtScreen::workArea(const QScreen* on) const {
    const QScreen* s = on ? on : primary();
    return s ? s->availableGeometry() : geometry(on);
}

bool QtScreen::placesOwnWindows() const {
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

QRect FixedScreen::geometry(const QScreen*) const {
    if (ratio == 1.0)
        return QRect(0, 0, width, height);
    return QRect(0, 0, static_cast<int>(std::lround(width / ratio)),
                 static_cast<int>(std::lround(height / ratio)));
}
