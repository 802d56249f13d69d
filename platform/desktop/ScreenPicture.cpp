/*
 * Composes the picture a desktop shows, from a colour and an optional bitmap, for one screen or
 * for a whole monitor layout. composeLayout asks MonitorBitmaps for each monitor's bitmap, which
 * is rendered through the values' bitmapFor once per pixel size and cached, and composeScreen then
 * places it. MonitorBitmaps keeps a reference to the values, so they must outlive it.
 * desktopColour stores each given colour in the caller's optional for later calls.
 */
#include "platform/desktop/ScreenPicture.h"

#include <QPainter>
#include <utility>

QImage composeScreen(QSize screen, const DesktopValues& values, const QImage& bitmap, QRgb colour) {
    QImage canvas(screen, QImage::Format_RGB32);
    canvas.fill(colour);
    if (bitmap.isNull())
        return canvas;
    QPainter painter(&canvas);
    // Pixels are copied onto the canvas, not blended with the colour beneath.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (values.tile) {
        for (int y = 0; y < screen.height(); y += bitmap.height())
            for (int x = 0; x < screen.width(); x += bitmap.width())
                painter.drawImage(x, y, bitmap);
    } else if (values.style == 2) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(canvas.rect(), bitmap);
    } else {
        // A bitmap larger than the screen gets a negative offset: 2000 wide on 1920 gives x = -40,
        // cutting 40 pixels from each side.
        painter.drawImage((screen.width() - bitmap.width()) / 2,
                          (screen.height() - bitmap.height()) / 2, bitmap);
    }
    return canvas;
}

MonitorBitmaps::MonitorBitmaps(const DesktopValues& values, QImage bitmap)
    : values_(values), bitmap_(std::move(bitmap)) {}

const QImage& MonitorBitmaps::forSize(QSize monitor) {
    if (!values_.bitmapFor || bitmap_.isNull() || monitor.isEmpty())
        return bitmap_;
    // Width in the high 32 bits and height in the low 32, so 1920x1080 and 1080x1920 get different
    // keys.
    const quint64 key = (quint64(quint32(monitor.width())) << 32) | quint32(monitor.height());
    auto found = rendered_.find(key);
    if (found == rendered_.end())
        found = rendered_.insert(key, values_.bitmapFor(monitor));
    // A render that gave a null image is cached as well, so it is not tried again, and the plain
    // bitmap is used.
    return found->isNull() ? bitmap_ : *found;
}

QImage composeMonitor(QSize monitor, const DesktopValues& values, MonitorBitmaps& bitmaps,
                      QRgb colour) {
    return composeScreen(monitor, values, bitmaps.forSize(monitor), colour);
}

QImage composeLayout(const QRect& bounds, const QList<Monitor>& monitors,
                     const DesktopValues& values, MonitorBitmaps& bitmaps, QRgb colour) {
    QImage canvas(bounds.size(), QImage::Format_RGB32);
    canvas.fill(colour);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const Monitor* primary = primaryMonitor(monitors);
    const auto draw = [&](const Monitor& m) {
        const QImage part = composeMonitor(m.pixelSize(), values, bitmaps, colour);
        const QRect target = m.geometry.translated(-bounds.topLeft());
        if (part.size() == target.size()) {
            painter.drawImage(target.topLeft(), part);
        } else {
            // A monitor of a smaller scale than the picture's: the desktop
            // shrinks its part back to the pixels it was composed in.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, part);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        }
    };
    // The primary is drawn last, so where monitors overlap its picture covers the others.
    for (const Monitor& m : monitors)
        if (&m != primary && !m.geometry.isEmpty())
            draw(m);
    if (primary && !primary->geometry.isEmpty())
        draw(*primary);
    return canvas;
}

QRgb pixelColour(int32_t bgr) {
    const quint32 c = quint32(bgr);
    // 0x00BBGGRR: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

QRgb desktopColour(const DesktopValues& values, std::optional<int32_t>& last) {
    if (values.background)
        last = values.background;
    return pixelColour(last.value_or(0));
}
