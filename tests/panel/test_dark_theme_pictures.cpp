#include "panel/PanelResources.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The share of a picture's outline (its opaque pixels next to transparent
// ones) that stands out from a background of that colour, drawn on it.
double outlineContrast(const QImage& picture, QColor background) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(background);
    QPainter(&shown).drawImage(0, 0, picture);
    const auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() &&
               qAlpha(picture.pixel(x, y)) > 128;
    };
    int outline = 0, standing = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!opaque(x, y) ||
                (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1)))
                continue;
            ++outline;
            standing += std::abs(qGray(shown.pixel(x, y)) - qGray(background.rgb())) >= 80;
        }
    }
    return outline == 0 ? 1.0 : double(standing) / outline;
}

// The control panel's button pictures keep their shapes visible on the
// dark buttons of a dark desktop theme, at both sizes.
TEST(DarkThemePictures, EveryButtonPictureStandsOutOnADarkButton) {
    initPanelResources();
    const QColor darkButton(0x35, 0x35, 0x35); // Adwaita dark's buttons
    for (const char* name : {"cmdNewEntry", "cmdRemovePaper", "cmdEntryUp", "cmdEntryDown",
                             "cmdActivate", "cmdRotate", "cmdCrop", "cmdSchedule"}) {
        for (const int size : {24, 48}) {
            const QImage picture = panelPicture(QString::fromLatin1(name))
                                       .pixmap(QSize(size, size), size / 24.0)
                                       .toImage()
                                       .convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(picture.isNull()) << name;
            EXPECT_GE(outlineContrast(picture, darkButton), 0.9) << name << " at " << size;
        }
    }
}

} // namespace
