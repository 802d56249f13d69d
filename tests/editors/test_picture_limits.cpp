// One idea of a usable picture for the preview, the wallpaper, the crop
// dialog and rotation, judged from the header before anything is decoded.

#include "editors/CropPicture.h"
#include "engine/WallpaperImage.h"
#include "engine/WallpaperRender.h"
#include "platform/ImageBox.h"
#include "tests/common/LargePictures.h"
#include "tests/common/PictureKit.h"
#include "tests/common/TestEnvironment.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A small JPEG whose header claims 65,500 x 65,500 pixels.
QString claimingJpeg(const QString& path) {
    // The image is saved as a real 16 x 16 JPEG first, so everything but the claimed size is a
    // valid file the loaders can parse.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    solidImage(QSize(16, 16), QColor(200, 40, 40)).save(&buffer, "JPEG");
    QByteArray bytes = buffer.data();
    // Finds the baseline start-of-frame marker. Its size fields follow the marker, the two-byte
    // segment length and the one-byte precision, so height sits at offset 5 and width at 7, both
    // big-endian. An empty path comes back when no such marker was written.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    qToBigEndian<quint16>(65500, bytes.data() + sof + 5); // height
    qToBigEndian<quint16>(65500, bytes.data() + sof + 7); // width
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The cases straddle both limits. 32767 a side passes and 32768 fails in either direction. 16000 x
// 12000 is 192 million pixels and passes, while 14000 x 14286 is 200,004,000 and fails. A zero
// side fails too.
TEST(PictureLimits, TheRuleCountsSidesAndPixels) {
    const struct {
        QSize size;
        bool usable;
    } cases[] = {
        {{16000, 12000}, true}, {{32767, 6000}, true},   {{32768, 10}, false},
        {{10, 32768}, false},   {{14000, 14286}, false}, {{65500, 65500}, false},
        {{0, 10}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUsablePictureSize(c.size), c.usable)
            << c.size.width() << "x" << c.size.height();
}

// Every entry point must answer TooLarge: the box's plain and sized loads, the crop loader at both
// rotations, and the wallpaper builder. The one-second bound holds only if none of them decoded
// the claimed 65,500-pixel sides.
TEST(PictureLimits, APictureOverTheLimitsIsRefusedEverywhereFromItsHeaderAlone) {
    TestEnvironment env;
    const QString path = claimingJpeg(env.path(QStringLiteral("huge.jpg")));
    ASSERT_FALSE(path.isEmpty());
    QElapsedTimer timer;
    timer.start();
    ImageBox box;
    EXPECT_EQ(box.load(path), imgerr::TooLarge);
    EXPECT_EQ(box.load(path, ImageRequest{0, QRect(), QSize(400, 300)}), imgerr::TooLarge);
    for (int32_t rotation : {0, 90})
        EXPECT_EQ(loadCropPicture(path, rotation, QSize(480, 360)).code, imgerr::TooLarge);
    frmLeadControl host;
    int16_t position = 4;
    int32_t rotation = 90;
    EXPECT_EQ(BuildWallpaperImage(host, path, position, -1, 0, 0, 0, rotation), imgerr::TooLarge);
    // Nothing was decoded.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(GetImageErrorText(imgerr::TooLarge),
              QStringLiteral("Picture Too Large (at most 32767 pixels a side and 200 million "
                             "pixels in all)"));
}

TEST(PictureLimits, ALargePhotoOfSixteenBitsAChannelCanBeCroppedAndTurned) {
    // 16,000 x 12,000 at 8 bytes a pixel is 1.5 GB decoded: within the
    // limits, so the decoder must take it.
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("large.png"));
    ASSERT_TRUE(writeSixteenBitPng(path, 16000, 12000));
    // A quarter turn swaps the sides, so the picture is reported as 12000 x 16000, and the shown
    // image must be exactly the fitted display size.
    const CropPictureFile file = loadCropPicture(path, 90, QSize(480, 360));
    ASSERT_EQ(file.code, 0);
    EXPECT_EQ(file.fit.picture, QSize(12000, 16000));
    EXPECT_EQ(file.shown.size(), file.fit.displayed);
    EXPECT_EQ(qRed(file.shown.pixel(10, 10)), 0x30);
}

} // namespace
