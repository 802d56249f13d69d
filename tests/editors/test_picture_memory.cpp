// Large pictures are read at the size they are shown at: the crop dialog
// and a turned wallpaper on a 16-bit picture of 192 megapixels, and a
// 24-megapixel WebP made into the wallpaper, take a small part of what
// holding the picture would. Each case measures itself in a process of its
// own, on a picture the first run writes.

#include "editors/CropPicture.h"
#include "editors/frmCrop.h"
#include "engine/DisplayEntry.h"
#include "engine/EntryCommands.h"
#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "engine/WallpaperImage.h"
#include "tests/common/LargePictures.h"
#include "tests/common/PeakMemory.h"
#include "tests/common/RerunTest.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/gui/FormTestKit.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kPictureVariable = QStringLiteral("TAPESTREL_TEST_PICTURE");

// 16,000 x 12,000 at 16 bits a channel is 1.5 GB as Qt decodes it and
// 768 MB even at 8 bits; a picture read at the size it is shown at needs
// a few megabytes beside the dialog's or the renderer's own.
constexpr double kSixteenBitLimitMb = 150;
// 6000 x 4000 is 96 MB decoded whole; the wallpaper is 1024 x 768.
constexpr double kWebpLimitMb = 50;

class PictureMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PeakMemory::meaningful())
            GTEST_SKIP() << "the sanitizer's quarantine keeps freed memory resident";
    }

    // True in the process that does the case's work. The first run writes
    // the picture, has a process of its own do the case on it and reports
    // how that went.
    bool doesTheWork(const std::function<QString()>& writePicture) {
        if (isRerun())
            return true;
        runInOwnProcess(writePicture());
        return false;
    }

    static void runInOwnProcess(const QString& picture) {
        ASSERT_FALSE(picture.isEmpty());
        const RerunResult run = rerunThisTest({}, {{kPictureVariable, picture}});
        ASSERT_TRUE(run.started);
        if (run.skipped)
            GTEST_SKIP() << run.output.toStdString();
        EXPECT_TRUE(run.passed) << run.output.toStdString();
    }

    static QString picture() { return qEnvironmentVariable("TAPESTREL_TEST_PICTURE"); }

    // Called as soon as the work is done: what the test reads back
    // afterwards is not the work's.
    static void expectPeakBelow(const PeakMemory& peak, double limitMb, const char* what) {
        const double grown = peak.growthMb();
        std::printf("%s: the peak rose by %.1f MB\n", what, grown);
        EXPECT_GE(grown, 0) << "the peak could not be read";
        EXPECT_LT(grown, limitMb) << what;
    }

    QString sixteenBitPicture() {
        const QString path = env.path(QStringLiteral("large.png"));
        return writeSixteenBitPng(path, 16000, 12000) ? path : QString();
    }

    // Soft gradients, which encode fast; a decoder's memory does not
    // depend on what the pixels show.
    QString webpPhoto() {
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(30, 90, 160));
        gradient.setColorAt(1, QColor(230, 200, 120));
        painter.fillRect(photo.rect(), gradient);
        painter.end();
        const QString path = env.path(QStringLiteral("photo.webp"));
        return QImageWriter(path, "webp").write(photo) ? path : QString();
    }

    TestEnvironment env;
};

TEST_F(PictureMemoryTest, TheCropDialogOnALargeSixteenBitPicture) {
    if (!doesTheWork([this] { return sixteenBitPicture(); }))
        return;
    const PeakMemory peak;
    {
        frmCrop dialog;
        dialog.CropRotation = 90;
        dialog.setFileName(picture());
        dialog.show();
        QApplication::processEvents();
        ASSERT_TRUE(dialog.pictureLoaded());
        EXPECT_EQ(dialog.displayFit().picture, QSize(12000, 16000));
        EXPECT_EQ(qRed(dialog.lpicCrop->picture().pixel(5, 5)), 0x30);
        // Shown reduced, cropped in the picture's own pixels.
        clickButton(dialog.cmdOK);
        EXPECT_EQ(QRect(dialog.CropLeft, dialog.CropTop, dialog.CropWidth, dialog.CropHeight),
                  QRect(0, 0, 12000, 16000));
    }
    expectPeakBelow(peak, kSixteenBitLimitMb, "crop dialog");
}

// A quarter turn of the entry on the desktop, as the tray's command does it.
TEST_F(PictureMemoryTest, TurningALargeSixteenBitPictureOnTheDesktop) {
    if (!doesTheWork([this] { return sixteenBitPicture(); }))
        return;
    QDir().mkpath(env.folders.documents);
    QDir().mkpath(Options.PrivateMagicListPath);
    clsMagicList list;
    list.AddItem(picture(), int32_t(0), int16_t(0));
    const PeakMemory peak;
    rotateEntryQuarterTurns(list, 0, 1);
    DisplayListEntry(list, 0, true);
    expectPeakBelow(peak, kSixteenBitLimitMb, "turned wallpaper");
    EXPECT_EQ(env.errors.messages(), QStringList());
    const QImage wallpaper(wallpaperBitmapPath());
    EXPECT_EQ(wallpaper.size(), QSize(576, 768)); // best fit, portrait
    EXPECT_EQ(qRed(wallpaper.pixel(10, 10)), 0x30);
}

TEST_F(PictureMemoryTest, ALargeWebpMadeIntoTheWallpaper) {
    if (!doesTheWork([this] { return webpPhoto(); }))
        return;
    QDir().mkpath(env.folders.documents);
    Options.DisplayMMessage = true;
    const PeakMemory peak;
    int16_t position = 0;
    int32_t rotation = 0;
    EXPECT_EQ(SetWallpaperImage(picture(), position, 0, -1, 0, 0, 0, rotation), 0);
    expectPeakBelow(peak, kWebpLimitMb, "WebP wallpaper");
    EXPECT_EQ(QImage(wallpaperBitmapPath()).size(), QSize(1024, 683));
}

} // namespace
