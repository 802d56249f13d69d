#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <functional>

// The picture the monitor tests show, and what they wait with.
namespace twohalves {

inline const QRgb kRed = qRgb(220, 30, 30), kBlue = qRgb(30, 60, 200), kGreen = qRgb(30, 200, 60);
// The desktop colour the tests give (&H00804020).
inline const QRgb kDesktop = qRgb(0x20, 0x40, 0x80);
constexpr int32_t kDesktopBgr = 0x00804020;

// 200 x 100: the left half red, the right half blue, a green corner of
// 10 x 10 at the top-left, so that the scale, the offset and where tiles
// start all show.
inline QImage picture() {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(kBlue);
    QPainter p(&image);
    p.fillRect(0, 0, 100, 100, QColor(kRed));
    p.fillRect(0, 0, 10, 10, QColor(kGreen));
    return image;
}

// Serves events until `done` holds or `ms` have passed; whether it holds.
inline bool serveUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

} // namespace twohalves
