/*
 * Drives the crop dialog frmCrop the way its callers do and checks both what it shows and what it
 * returns. The fixture writes a test picture and opens a fresh dialog, setting the caller's fields
 * first. Tests then read the combo box, the labels, the CropPicture selection in shown pixels, and
 * the rectangle OK hands back in picture pixels. Modal paths go through showCropDialog, with a
 * ModalAnswerer script working the window; Change Size is answered the same way through
 * frmSetFixedWidth. CropRepeatTest adds the + and - buttons and ticks Timer1 by hand to follow its
 * interval and step sizes.
 */
#include "editors/CropPicture.h"
#include "editors/frmCrop.h"
#include "editors/frmSetFixedWidth.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/gui/FormTestKit.h"
#include "tests/editors/crop_test_helpers.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Label1 shows this text when the dialog opens with no stored crop, on the first item, Entire
// Picture.
const QString kGeneralHelp = QStringLiteral(
    "Use the box below the image to select the cropping method to use on this picture.");

// Owns one test environment, one modal answerer and at most one open dialog; each call to open
// replaces the dialog before it, so every case in a loop starts from a new window.
class CropDialogTest : public ::testing::Test {
protected:
    // A white picture of that size with its bottom-left quarter blue, so
    // that a turn shows.
    QString picture(int width, int height, const QString& name = QStringLiteral("p.png")) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(250, 250, 250));
        // height - height / 2 covers an odd height: for 7 rows the blue starts at row 3 and fills
        // 4 rows.
        QPainter(&image).fillRect(0, height / 2, width / 2, height - height / 2, QColor(0, 0, 250));
        const QString path = env.path(name);
        QImageWriter writer(path);
        // With the default empty flags the picture is written unturned; a test that sets
        // orientation first gets a file that carries a turn for readers to apply, as a camera's
        // does.
        writer.setTransformation(orientation);
        EXPECT_TRUE(writer.write(image));
        return path;
    }

    // The dialog as a caller opens it: fields, then the picture, then shown
    // (here without a modal loop, so that the test can work its controls).
    frmCrop& open(const QString& path, QSize fitArea,
                  const std::function<void(frmCrop&)>& fields = {}) {
        dialog = std::make_unique<frmCrop>();
        // An empty QSize leaves the picture to the dialog's own box, which is 480 x 360 in the
        // tests that use it.
        dialog->FitArea = fitArea;
        if (fields)
            fields(*dialog);
        // setFileName runs after the fields callback so that it sees the stored crop and turn when
        // it picks the item and fits the picture.
        dialog->setFileName(path);
        dialog->show();
        return *dialog;
    }

    // Without this call the four fields stay at -1, 0, 0, 0, and the dialog then opens with no
    // stored crop.
    static void storeCrop(frmCrop& d, QRect crop) {
        d.CropLeft = crop.left();
        d.CropTop = crop.top();
        d.CropWidth = crop.width();
        d.CropHeight = crop.height();
    }

    // In every test here the first four captions are the method items and common sizes start at
    // index 4, which is why several tests compare mid(4).
    static QStringList items(const frmCrop& d) {
        QStringList out;
        for (int i = 0; i < d.cmbCropType->count(); ++i)
            out << d.cmbCropType->itemText(i);
        return out;
    }

    static void choose(frmCrop& d, const QString& caption) { chooseCropType(d, caption); }

    // The selection is in shown pixels, not the picture's own, and can hold halves such as 12.5.
    static CropSelection selection(const frmCrop& d) { return d.lpicCrop->selection(); }

    // OK, and the rectangle it returns.
    static QRect ok(frmCrop& d) {
        // OK must hide the dialog and leave Cancelled false; the four fields are then read back as
        // the answer.
        clickButton(d.cmdOK);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.Cancelled);
        return QRect(d.CropLeft, d.CropTop, d.CropWidth, d.CropHeight);
    }

    TestEnvironment env;
    ModalAnswerer answers;
    // Read only by picture(), so it must be set before the file is written.
    QImageIOHandler::Transformations orientation;
    // Keeps the dialog alive after open returns; the reference open hands back is valid only until
    // the next open.
    std::unique_ptr<frmCrop> dialog;
};

TEST_F(CropDialogTest, AnEntryWithoutACropOpensOnTheEntirePicture) {
    frmCrop& d = open(picture(1000, 700), QSize(400, 300));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Picture Area"));
    EXPECT_EQ(kit::helpContextId(&d), 6);
    EXPECT_EQ(d.Frame1->title(),
              QStringLiteral("Select a part of your picture to use as your desktop "));
    // The screen, 1024 x 768, is a common size: no item of its own.
    EXPECT_EQ(items(d), (QStringList{"Entire Picture", "Free Hand", "Scaled", "Fixed Size",
                                     "640 x 480", "800 x 600"}));
    EXPECT_EQ(d.cmbCropType->currentIndex(), 0);
    EXPECT_EQ(d.Label1->text(), kGeneralHelp);
    EXPECT_FALSE(d.cmdPlus->isEnabled());
    EXPECT_FALSE(d.cmdMinus->isEnabled());
    EXPECT_FALSE(d.cmdChangeSize->isEnabled());
    EXPECT_EQ(d.lblFileName->text(), env.path("p.png"));
    // Fitted into 400 x 300: 400 x 280, and the whole of it selected.
    EXPECT_EQ(d.lpicCrop->size(), QSize(400, 280));
    EXPECT_EQ(selection(d), sel(0, 0, 400, 280));
    EXPECT_EQ(d.lblCropArea->text(), QStringLiteral(" Crop Area: 1000 x 700"));
    // With no stored crop and Entire Picture, OK returns the whole picture in its own pixels.
    EXPECT_EQ(ok(d), QRect(0, 0, 1000, 700));
}

TEST_F(CropDialogTest, EachChoiceCentresItsSizeAndOkReturnsItInPicturePixels) {
    const QString path = picture(1000, 700); // shown at 400 x 280, 0.4 of it
    struct Case {
        QString item;
        CropSelection shown;
        QString area;
        bool plusMinus, changeSize;
        QRect crop;
    };
    // Each shown rectangle divided by 0.4 gives the crop. For example, 640 x 480 shows as 256 x
    // 192, centred at (400 - 256) / 2 = 72 and (280 - 192) / 2 = 44, which become 180 and 110 in
    // the picture. Scaled takes the widest area of the screen's shape, 700 * 1024 / 768 = 933.
    // Fixed Size centres the fixed size, 100 x 100 here: (1000 - 100) / 2 = 450.
    const std::vector<Case> cases = {
        {"Entire Picture",
         sel(0, 0, 400, 280),
         " Crop Area: 1000 x 700",
         false,
         false,
         {0, 0, 1000, 700}},
        // 933 x 700 shows as 373 x 280; 13 / 0.4 = 32.5 rounds to 32.
        {"Scaled", sel(13, 0, 373, 280), " Crop Area: 933 x 700", true, false, {32, 0, 933, 700}},
        {"Fixed Size",
         sel(180, 120, 40, 40),
         " Crop Area: 100 x 100",
         false,
         true,
         {450, 300, 100, 100}},
        {"640 x 480",
         sel(72, 44, 256, 192),
         " Crop Area: 640 x 480",
         false,
         false,
         {180, 110, 640, 480}},
        {"800 x 600",
         sel(40, 20, 320, 240),
         " Crop Area: 800 x 600",
         false,
         false,
         {100, 50, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        frmCrop& d = open(path, QSize(400, 300));
        choose(d, c.item);
        EXPECT_EQ(selection(d), c.shown);
        EXPECT_EQ(d.lblCropArea->text(), c.area);
        EXPECT_EQ(d.cmdPlus->isEnabled(), c.plusMinus);
        EXPECT_EQ(d.cmdMinus->isEnabled(), c.plusMinus);
        EXPECT_EQ(d.cmdChangeSize->isEnabled(), c.changeSize);
        // None of these items turns on drawing by hand; only Free Hand does, as the later tests
        // check.
        EXPECT_FALSE(d.lpicCrop->freeDrawing());
        EXPECT_EQ(ok(d), c.crop);
    }
}

TEST_F(CropDialogTest, HelpTextFollowsTheChoice) {
    frmCrop& d = open(picture(1000, 700), QSize(400, 300));
    // Walks every item in combo order; cropTypeHelpText gives the expected text by index.
    for (int i = 0; i < d.cmbCropType->count(); ++i) {
        choose(d, d.cmbCropType->itemText(i));
        EXPECT_EQ(d.Label1->text(), cropTypeHelpText(i)) << i;
    }
}

TEST_F(CropDialogTest, TheScreensOwnSizeIsAnItemWhenItIsNoCommonSize) {
    env.screen.width = 1920;
    env.screen.height = 1080;
    // 1920 x 1080 fitted into 480 x 360 scales by 0.25 to 480 x 270, which the screen's own item
    // then fills whole.
    frmCrop& d = open(picture(1920, 1080), QSize(480, 360));
    // 1600 x 1200 does not fit the picture; the screen's item moves into its place.
    EXPECT_EQ(items(d).mid(4),
              (QStringList{"640 x 480", "800 x 600", "1024 x 768", "1280 x 1024", "1920 x 1080"}));
    choose(d, QStringLiteral("1920 x 1080"));
    EXPECT_EQ(selection(d), sel(0, 0, 480, 270));
    EXPECT_EQ(d.lblCropArea->text(), QStringLiteral(" Crop Area: 1920 x 1080"));
    EXPECT_EQ(ok(d), QRect(0, 0, 1920, 1080));
}

TEST_F(CropDialogTest, ADialogTallerThanTheWorkAreaShowsItsPictureSmaller) {
    // The dialog's designed size; smaller is true exactly in the cases where the window had to
    // shrink from it to fit the work area.
    const QSize design = kit::twipsSize(7800, 8070);
    const struct {
        QSize screen;
        double ratio;
        QRect work;
        bool smaller;
    } cases[] = {
        {{2560, 1600}, 2, {0, 0, 1280, 800}, false},
        {{1024, 768}, 1, {0, 0, 1024, 768}, false},
        {{1024, 768}, 1.5, {0, 0, 683, 512}, true},
        {{1024, 768}, 1.5, {0, 21, 683, 491}, true}, // and a panel above
        {{800, 600}, 1.25, {0, 0, 640, 480}, true},
    };
    // Each case sets the screen, its scale ratio and its work area before opening, so the dialog
    // lays itself out against them.
    for (const auto& c : cases) {
        const QString what = QStringLiteral("%1 x %2 at %3 under %4")
                                 .arg(c.screen.width())
                                 .arg(c.screen.height())
                                 .arg(c.ratio)
                                 .arg(c.work.top());
        env.screen.width = c.screen.width();
        env.screen.height = c.screen.height();
        env.screen.ratio = c.ratio;
        env.screen.work = c.work;
        // An empty fit area lets the picture follow whatever box the shrunken layout leaves.
        frmCrop& d = open(picture(1600, 1200), QSize());
        // Off screen there is no window manager's frame to leave room for
        // (the e2e tests look at the frames).
        EXPECT_LE(d.width(), c.work.width()) << what.toStdString();
        EXPECT_LE(d.height(), c.work.height()) << what.toStdString();
        EXPECT_EQ(d.size() != design, c.smaller) << what.toStdString();
        // Every control is inside the window, the picture inside its box.
        for (QWidget* w : std::initializer_list<QWidget*>{d.cmdOK, d.cmdCancel, d.cmdChangeSize,
                                                          d.cmbCropType, d.Label1})
            EXPECT_TRUE(d.rect().contains(QRect(w->mapTo(&d, QPoint(0, 0)), w->size())))
                << what.toStdString() << " " << w->objectName().toStdString();
        EXPECT_TRUE(d.picHolder->rect().contains(d.lpicCrop->geometry())) << what.toStdString();
        EXPECT_LT(d.Frame2->geometry().bottom(), d.cmbCropType->y()) << what.toStdString();
        // The picture is fitted into the box that is left, and cropped in
        // its own pixels as ever.
        EXPECT_TRUE(d.lpicCrop->width() == d.picHolder->width() ||
                    d.lpicCrop->height() == d.picHolder->height())
            << what.toStdString();
        // A 1600 x 1200 picture with no stored crop returns the whole picture, however small it
        // was shown.
        EXPECT_EQ(ok(d), QRect(0, 0, 1600, 1200)) << what.toStdString();
    }
}

TEST_F(CropDialogTest, ACommonSizeScreenAddsNoItemEvenWhenItsSizeIsRemoved) {
    env.screen.width = 1280;
    env.screen.height = 1024;
    frmCrop& d = open(picture(1000, 700), QSize(400, 300));
    // 1024 x 768 and 1280 x 1024 are both larger than the 1000 x 700 picture, so they are dropped,
    // and the 1280 x 1024 screen adds no item of its own in their place.
    EXPECT_EQ(items(d).mid(4), (QStringList{"640 x 480", "800 x 600"}));
}

TEST_F(CropDialogTest, ATurnedPictureIsCroppedInTheTurnedPixels) {
    // 800 x 600 turned a quarter is 600 x 800: no common size fits.
    frmCrop& d = open(picture(800, 600), QSize(400, 300), [](frmCrop& f) { f.CropRotation = 90; });
    EXPECT_EQ(items(d), (QStringList{"Entire Picture", "Free Hand", "Scaled", "Fixed Size"}));
    // 600 x 800 fitted into 400 x 300 scales by min(400 / 600, 300 / 800) = 0.375, giving 225 x
    // 300.
    EXPECT_EQ(d.lpicCrop->size(), QSize(225, 300));
    // The picture's top-left after a clockwise turn is its old bottom-left.
    EXPECT_EQ(QColor(d.lpicCrop->picture().pixel(10, 10)), QColor(0, 0, 250));
    choose(d, QStringLiteral("Scaled"));
    // Scaled takes the full 600 width and 600 * 768 / 1024 = 450 rows of the turned picture.
    EXPECT_EQ(d.lblCropArea->text(), QStringLiteral(" Crop Area: 600 x 450"));
    choose(d, QStringLiteral("Entire Picture"));
    EXPECT_EQ(ok(d), QRect(0, 0, 600, 800));
}

TEST_F(CropDialogTest, APortraitPhotoIsCroppedAsTheDesktopShowsIt) {
    // A camera stores a portrait photo as landscape pixels and says to turn it.
    orientation = QImageIOHandler::TransformationRotate90;
    const QString photo = picture(600, 400, QStringLiteral("phone.jpg"));
    frmCrop& d = open(photo, QSize(480, 360));
    // displayFit reports the picture after the camera's turn: the stored 600 x 400 becomes 400 x
    // 600, which fits into 480 x 360 at 0.6 as 240 x 360.
    EXPECT_EQ(d.displayFit().picture, QSize(400, 600));
    EXPECT_EQ(d.lpicCrop->size(), QSize(240, 360));
    const QColor topLeft(d.lpicCrop->picture().pixel(20, 20));
    // A JPEG is lossy, so the colour is checked within a margin rather than exactly.
    EXPECT_NEAR(topLeft.blue(), 250, 12); // the stored bottom-left
    EXPECT_LT(topLeft.red(), 12);
    EXPECT_EQ(ok(d), QRect(0, 0, 400, 600));

    // The entry's own turn comes after the camera's.
    frmCrop& turned = open(photo, QSize(480, 360), [](frmCrop& f) { f.CropRotation = 90; });
    // Turning 400 x 600 a further quarter brings it back to 600 x 400.
    EXPECT_EQ(turned.displayFit().picture, QSize(600, 400));
    EXPECT_EQ(ok(turned), QRect(0, 0, 600, 400));
}

TEST_F(CropDialogTest, AStoredCropOpensOnItsItemWhereItWas) {
    const QString path = picture(1600, 1200); // shown at 400 x 300, a quarter of it
    struct Case {
        QRect stored;
        QString item;
        CropSelection shown;
    };
    // At a quarter scale, a stored left and top of 100, 50 show at 25, 12.5. The stored size picks
    // the item: a 4 : 3 area opens on Scaled, 800 x 600 on its common item, 100 x 100 on Fixed
    // Size, the whole picture on Entire Picture, and 400 x 100 on Free Hand.
    for (const Case& c : std::vector<Case>{
             {{100, 50, 400, 300}, "Scaled", sel(25, 12.5, 100, 75)},
             {{100, 50, 400, 100}, "Free Hand", sel(25, 12.5, 100, 25)},
             {{0, 0, 1600, 1200}, "Entire Picture", sel(0, 0, 400, 300)},
             {{10, 10, 800, 600}, "800 x 600", sel(2.5, 2.5, 200, 150)},
             {{5, 5, 100, 100}, "Fixed Size", sel(1.25, 1.25, 25, 25)},
         }) {
        SCOPED_TRACE(c.item.toStdString());
        // The stored crop goes in through the fields callback so that setFileName reads it.
        frmCrop& d = open(path, QSize(400, 300), [&](frmCrop& f) { storeCrop(f, c.stored); });
        EXPECT_EQ(d.cmbCropType->currentText(), c.item);
        EXPECT_EQ(selection(d), c.shown);
        EXPECT_EQ(d.lblCropArea->text(), cropAreaCaption(c.stored.size()));
        EXPECT_EQ(d.Label1->text(), cropTypeHelpText(d.cmbCropType->currentIndex()));
        EXPECT_EQ(d.cmdPlus->isEnabled(), c.item == "Scaled");
        EXPECT_EQ(d.lpicCrop->freeDrawing(), c.item == "Free Hand");
        // OK without a change gives the stored rectangle back.
        EXPECT_EQ(ok(d), c.stored);
    }
}

TEST_F(CropDialogTest, FreeHandWithNothingDrawnKeepsTheCallersValues) {
    frmCrop& d = open(picture(1000, 700), QSize(400, 300));
    choose(d, QStringLiteral("Free Hand"));
    // Free Hand starts with nothing shown and an empty area caption until a drag draws a
    // selection.
    EXPECT_FALSE(selection(d).shown);
    EXPECT_TRUE(d.lpicCrop->freeDrawing());
    EXPECT_EQ(d.lblCropArea->text(), QString());
    EXPECT_FALSE(d.cmdPlus->isEnabled());
    // Still no crop: -1 never turns into a crop of nothing.
    EXPECT_EQ(ok(d), QRect(-1, 0, 0, 0));
}

TEST_F(CropDialogTest, CancelEscapeAndTheCloseBoxKeepTheCallersValues) {
    const QString path = picture(1000, 700);
    // Three ways to leave without OK; each must set Cancelled and leave the stored fields as they
    // were.
    const std::vector<std::pair<const char*, std::function<void(frmCrop&)>>> ways = {
        {"Cancel", [](frmCrop& d) { clickButton(d.cmdCancel); }},
        {"Escape", [](frmCrop& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](frmCrop& d) { d.close(); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        frmCrop& d =
            open(path, QSize(400, 300), [](frmCrop& f) { storeCrop(f, QRect(10, 20, 300, 200)); });
        // Choosing another item first shows that the choice is not written back on leaving.
        choose(d, QStringLiteral("800 x 600"));
        way(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.Cancelled);
        EXPECT_EQ(QRect(d.CropLeft, d.CropTop, d.CropWidth, d.CropHeight), QRect(10, 20, 300, 200));
    }
}

TEST_F(CropDialogTest, TheModalDialogAnswersTheRequest) {
    CropRequest request;
    request.FileName = picture(1000, 700);
    // The script runs inside showCropDialog's modal show; answers.opened records each dialog
    // shown, two by the end of this test.
    answers.next<frmCrop>([](frmCrop* d) {
        choose(*d, QStringLiteral("800 x 600"));
        clickButton(d->cmdOK);
    });
    CropAnswer answer = showCropDialog(request);
    EXPECT_FALSE(answer.Cancelled);
    // Shown in the holder's 480 x 360 at 0.48: 384 x 288 at 48, 24.
    EXPECT_EQ(QRect(answer.CropLeft, answer.CropTop, answer.CropWidth, answer.CropHeight),
              QRect(100, 50, 800, 600));

    // Closing with the close box answers Cancelled, as Cancel does.
    answers.next<frmCrop>([](frmCrop* d) { d->close(); });
    answer = showCropDialog(request);
    EXPECT_TRUE(answer.Cancelled);
    EXPECT_EQ(answers.opened, (QStringList{"frmCrop", "frmCrop"}));
}

TEST_F(CropDialogTest, APictureThatCannotBeShownIsReportedAndCancels) {
    env.writeFile(QStringLiteral("notes.jpg"), "this is not a picture");
    // A bitmap header that claims no pixels at all.
    env.writeFile(QStringLiteral("empty.pbm"), "P1\n0 0\n");
    struct Case {
        QString file, message;
    };
    for (const Case& c : std::vector<Case>{{"absent.jpg", "File Not Found"},
                                           {"notes.jpg", "Invalid File Format"},
                                           {"empty.pbm", "Invalid File Format"}}) {
        // Errors are cleared for each case so that exactly one message is expected per file.
        env.errors.calls.clear();
        CropRequest request;
        request.FileName = env.path(c.file);
        const CropAnswer answer = showCropDialog(request);
        EXPECT_TRUE(answer.Cancelled);
        EXPECT_EQ(env.errors.messages(), QStringList{c.message});
    }
    // No window was put up.
    EXPECT_TRUE(answers.opened.isEmpty());
}

TEST_F(CropDialogTest, TheBackColourShowsAroundThePicture) {
    const QString path = picture(1000, 700); // 480 x 336 in the 480 x 360 holder
    struct Case {
        int32_t colour;
        QColor shown;
    };
    // The colour's low byte is red, the next byte green and the high byte blue: 0x204060 shows as
    // red 0x60, green 0x40 and blue 0x20, and -1 shows black.
    for (const Case& c : std::vector<Case>{{0x0000FF, QColor(255, 0, 0)},
                                           {0x204060, QColor(0x60, 0x40, 0x20)},
                                           {-1, QColor(0, 0, 0)}}) {
        frmCrop& d = open(path, QSize(), [&](frmCrop& f) {
            storeCrop(f, QRect(0, 0, 1000, 700));
            f.CropBackColor = c.colour;
        });
        EXPECT_EQ(d.lpicCrop->size(), QSize(480, 336));
        // Row 350 lies below the picture's 336 rows but inside the holder's 360, so it shows the
        // back colour.
        const QImage holder = d.picHolder->grab().toImage();
        EXPECT_EQ(QColor(holder.pixel(240, 350)), c.shown) << c.colour;
    }
}

// Moving the selection with the mouse: 1600 x 1200 shown at 400 x 300.
TEST_F(CropDialogTest, DraggingMovesTheSelectionAndStopsAtTheEdge) {
    frmCrop& d = open(picture(1600, 1200), QSize(400, 300));
    choose(d, QStringLiteral("800 x 600"));
    // At a quarter scale, 800 x 600 is 200 x 150, centred at (400 - 200) / 2 = 100 and (300 - 150)
    // / 2 = 75.
    ASSERT_EQ(selection(d), sel(100, 75, 200, 150));
    CropPicture* pic = d.lpicCrop;

    // The point (200, 100) lies inside the selection, so the press starts a move and sets the move
    // cursor.
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(pic->mousePointer(), 5);
    EXPECT_EQ(pic->cursor().shape(), Qt::SizeAllCursor);
    // A move of 30 pixels to the right moves the selection by the same 30.
    QTest::mouseMove(pic, QPoint(230, 100));
    EXPECT_EQ(selection(d), sel(130, 75, 200, 150));
    // 90 more would pass the right edge: it stops there.
    QTest::mouseMove(pic, QPoint(320, 100));
    EXPECT_EQ(selection(d), sel(200, 75, 200, 150));
    // Upward: moves count only inside the selection, so it climbs in
    // steps, and the last one stops at the top edge.
    for (int y : {75, 50, 25, 0})
        QTest::mouseMove(pic, QPoint(320, y));
    EXPECT_EQ(selection(d), sel(200, 0, 200, 150));
    QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(320, 0));
    EXPECT_EQ(pic->mousePointer(), 0);
    // A shown left of 200 at a quarter scale is a picture left of 800; the size stays 800 x 600.
    EXPECT_EQ(ok(d), QRect(800, 0, 800, 600));
}

TEST_F(CropDialogTest, OnlyAPressInsideWithTheLeftButtonMoves) {
    frmCrop& d = open(picture(1600, 1200), QSize(400, 300));
    choose(d, QStringLiteral("800 x 600"));
    CropPicture* pic = d.lpicCrop;
    // A press outside starts nothing.
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(pic->mousePointer(), 0);
    QTest::mouseMove(pic, QPoint(150, 120));
    QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(selection(d), sel(100, 75, 200, 150));
    // The right button held moves nothing.
    QTest::mousePress(pic, Qt::RightButton, {}, QPoint(150, 100));
    QTest::mouseMove(pic, QPoint(180, 120));
    QTest::mouseRelease(pic, Qt::RightButton, {}, QPoint(180, 120));
    EXPECT_EQ(selection(d), sel(100, 75, 200, 150));
}

TEST_F(CropDialogTest, ASelectionDrawnByHandIsCutToThePictureAndReturned) {
    frmCrop& d = open(picture(1600, 1200), QSize(400, 300));
    choose(d, QStringLiteral("Free Hand"));
    CropPicture* pic = d.lpicCrop;
    struct Case {
        QPoint from, to;
        CropSelection shown;
        QRect crop;
    };
    // Each shown rectangle times 4 gives the crop, so (100, 50, 250, 200) becomes (400, 200, 1000,
    // 800); parts drawn past an edge are cut at the 400 x 300 shown picture.
    for (const Case& c : std::vector<Case>{
             // From the bottom right to the top left.
             {{350, 250}, {100, 50}, sel(100, 50, 250, 200), {400, 200, 1000, 800}},
             // Past the right and bottom edges.
             {{300, 200}, {450, 350}, sel(300, 200, 100, 100), {1200, 800, 400, 400}},
             // Past the left and top edges.
             {{50, 40}, {-30, -20}, sel(0, 0, 50, 40), {0, 0, 200, 160}},
         }) {
        // Each press hides the drawing before it, so nothing is shown until the release.
        QTest::mousePress(pic, Qt::LeftButton, {}, c.from);
        EXPECT_EQ(pic->mousePointer(), 2);
        EXPECT_FALSE(selection(d).shown);
        QTest::mouseMove(pic, c.to);
        QTest::mouseRelease(pic, Qt::LeftButton, {}, c.to);
        EXPECT_EQ(pic->mousePointer(), 0);
        EXPECT_EQ(selection(d), c.shown);
        EXPECT_EQ(d.lblCropArea->text(), cropAreaCaption(c.crop.size()));
        // pictureRectangle converts the shown selection back through the dialog's fit and must
        // agree with the caption.
        EXPECT_EQ(pictureRectangle(selection(d), c.crop.size(), d.displayFit()), c.crop);
    }
    // A click without a drag keeps the last drawing.
    QTest::mouseClick(pic, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(selection(d), sel(0, 0, 50, 40));
    EXPECT_EQ(d.lblCropArea->text(), QStringLiteral(" Crop Area: 200 x 160"));
    EXPECT_EQ(ok(d), QRect(0, 0, 200, 160));
}

TEST_F(CropDialogTest, ADrawnSelectionCannotBeMoved) {
    frmCrop& d = open(picture(1600, 1200), QSize(400, 300),
                      [](frmCrop& f) { storeCrop(f, QRect(100, 50, 400, 100)); });
    ASSERT_EQ(d.cmbCropType->currentText(), QStringLiteral("Free Hand"));
    // A press in it starts a new drawing instead; a click keeps it.
    QTest::mouseClick(d.lpicCrop, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(selection(d), sel(25, 12.5, 100, 25));
    EXPECT_EQ(ok(d), QRect(100, 50, 400, 100));
}

// The + and - buttons: 1600 x 1200 shown at 800 x 600, half of it.
class CropRepeatTest : public CropDialogTest {
protected:
    // At half scale a stored (20, 20, 400, 300) shows as (10, 10, 200, 150); the check confirms
    // that the 4 : 3 crop opened on Scaled, the only item whose + and - work.
    frmCrop& openScaled(QRect stored) {
        frmCrop& d =
            open(picture(1600, 1200), QSize(800, 600), [&](frmCrop& f) { storeCrop(f, stored); });
        EXPECT_EQ(d.cmbCropType->currentText(), QStringLiteral("Scaled"));
        return d;
    }
    // Holds the button down and lets the timer tick `ticks` times; notes the
    // interval after each tick and the size it shows.
    void hold(frmCrop& d, QPushButton* button, int ticks) {
        // The press starts Timer1 at 10; each tick then sets the next interval, which the list
        // records.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_TRUE(d.Timer1->isActive());
        EXPECT_EQ(d.Timer1->interval(), 10);
        for (int i = 0; i < ticks; ++i) {
            // Ticks are called directly rather than waited for, so the test does not depend on
            // real time.
            d.Timer1_Timer();
            intervals << d.Timer1->interval();
            sizes << d.lblCropArea->text();
        }
        // The release stops the timer, which is why the interval ladder starts again at the next
        // press.
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_FALSE(d.Timer1->isActive());
    }
    QList<int> intervals;
    QStringList sizes;
};

TEST_F(CropRepeatTest, HoldingPlusStepsOnTheIntervalLadder) {
    frmCrop& d = openScaled(QRect(20, 20, 400, 300));
    hold(d, d.cmdPlus, 3);
    EXPECT_EQ(d.timerTag(), QStringLiteral("PLUS"));
    // The first step sets a long pause of 700, and after that the steps repeat every 15.
    EXPECT_EQ(intervals, (QList<int>{700, 15, 15}));
    // Each step grows the area by about a hundredth, rounded: 400 x 300 becomes 404 x 303, then
    // 408 x 306, then 412 x 309.
    EXPECT_EQ(sizes, (QStringList{" Crop Area: 404 x 303", " Crop Area: 408 x 306",
                                  " Crop Area: 412 x 309"}));
    // It grows from its top-left corner.
    EXPECT_EQ(selection(d), sel(10, 10, 206, 154.5));

    // The ladder starts again at the next press.
    intervals.clear();
    sizes.clear();
    hold(d, d.cmdMinus, 2);
    EXPECT_EQ(d.timerTag(), QStringLiteral("MINUS"));
    EXPECT_EQ(intervals, (QList<int>{700, 15}));
    EXPECT_EQ(sizes, (QStringList{" Crop Area: 408 x 306", " Crop Area: 404 x 303"}));
    EXPECT_EQ(ok(d), QRect(20, 20, 404, 303));
}

TEST_F(CropRepeatTest, PlusStopsWholeAtThePicturesEdge) {
    // At half scale the stored rectangle starts at the shown point (300, 200).
    frmCrop& d = openScaled(QRect(600, 400, 804, 603));
    hold(d, d.cmdPlus, 40);
    // 21 steps to 991 x 743, which ends at 1591 x 1143; 1001 wide would
    // pass the right edge by a pixel.
    EXPECT_EQ(sizes.last(), QStringLiteral(" Crop Area: 991 x 743"));
    // The 21st step reaches 991 x 743, and the 19 refused ticks after it repeat that caption, 20
    // in all.
    EXPECT_EQ(sizes.count(sizes.last()), 40 - 21 + 1);
    const CropSelection s = selection(d);
    EXPECT_LE(s.left + s.width, 800);
    EXPECT_LE(s.top + s.height, 600);
    EXPECT_EQ(ok(d), QRect(600, 400, 991, 743));
}

TEST_F(CropRepeatTest, ARefusedStepChangesNothingNotEvenTheInterval) {
    frmCrop& d = openScaled(QRect(400, 300, 1200, 900)); // its corner on the picture's
    hold(d, d.cmdPlus, 2);
    // No step is taken, so the interval never leaves its first 10.
    EXPECT_EQ(intervals, (QList<int>{10, 10}));
    EXPECT_EQ(sizes, QStringList(2, QStringLiteral(" Crop Area: 1200 x 900")));
    EXPECT_EQ(selection(d), sel(200, 150, 600, 450));
}

TEST_F(CropRepeatTest, MinusStopsAtTheFloorAndNeverStalls) {
    frmCrop& d = openScaled(QRect(0, 0, 40, 30));
    hold(d, d.cmdMinus, 40);
    // The first step goes from 40 x 30 to 39 x 29, so even a small area shrinks by at least a
    // pixel each way instead of rounding back to the same size.
    EXPECT_EQ(sizes.first(), QStringLiteral(" Crop Area: 39 x 29"));
    // 15 x 11 is the floor; the later ticks keep it.
    EXPECT_EQ(sizes.last(), QStringLiteral(" Crop Area: 15 x 11"));
    EXPECT_EQ(ok(d), QRect(0, 0, 15, 11));
}

TEST_F(CropRepeatTest, TheFirstStepComesFromTheTimer) {
    frmCrop& d = openScaled(QRect(20, 20, 400, 300));
    QTest::mousePress(d.cmdPlus, Qt::LeftButton);
    // The press alone changes nothing, so the caption only changes once the real timer has ticked.
    ASSERT_TRUE(waitFor([&] { return d.lblCropArea->text() != cropAreaCaption({400, 300}); }));
    QTest::mouseRelease(d.cmdPlus, Qt::LeftButton);
    EXPECT_FALSE(d.Timer1->isActive());
    // The 700 pause after the first step lets the release come before a second step.
    EXPECT_EQ(d.lblCropArea->text(), QStringLiteral(" Crop Area: 404 x 303"));
}

TEST_F(CropRepeatTest, PlusAndMinusWorkOnlyForScaled) {
    frmCrop& d = openScaled(QRect(20, 20, 400, 300));
    choose(d, QStringLiteral("Free Hand"));
    EXPECT_FALSE(d.cmdPlus->isEnabled());
    QTest::mousePress(d.cmdPlus, Qt::LeftButton);
    EXPECT_FALSE(d.Timer1->isActive());
    QTest::mouseRelease(d.cmdPlus, Qt::LeftButton);
    // Nothing shown: a tick does nothing.
    d.Timer1_Timer();
    EXPECT_EQ(d.lblCropArea->text(), QString());
}

TEST_F(CropDialogTest, ChangeSizeSetsTheFixedSizeAndCentresIt) {
    // Options is shared program state; these values hold for the rest of the test.
    Options.FixedCropWidth = 3000;
    Options.FixedCropHeight = 2000;
    frmCrop& d = open(picture(1024, 768), QSize(512, 384));
    choose(d, QStringLiteral("Fixed Size"));
    // Limited to the picture; the settings keep their value.
    EXPECT_EQ(d.lblCropArea->text(), QStringLiteral(" Crop Area: 1024 x 768"));
    EXPECT_EQ(Options.FixedCropWidth, 3000);

    // Cancelled: nothing changes.
    answers.next<frmSetFixedWidth>([](frmSetFixedWidth* f) { clickButton(f->cmdCancel); });
    clickButton(d.cmdChangeSize);
    EXPECT_EQ(Options.FixedCropWidth, 3000);
    // After Cancel the selection is still the whole picture, shown at half as 512 x 384.
    EXPECT_EQ(selection(d), sel(0, 0, 512, 384));

    // The size dialog receives the picture's size and the setting itself, the uncut 3000.
    answers.next<frmSetFixedWidth>([](frmSetFixedWidth* f) {
        EXPECT_EQ(f->ImageWidth, 1024);
        EXPECT_EQ(f->ImageHeight, 768);
        EXPECT_EQ(f->txtWidth->text(), QStringLiteral("3000"));
        f->txtWidth->setText(QStringLiteral("500"));
        f->txtHeight->setText(QStringLiteral("400"));
        clickButton(f->cmdOK);
    });
    clickButton(d.cmdChangeSize);
    EXPECT_EQ(Options.FixedCropWidth, 500);
    EXPECT_EQ(Options.FixedCropHeight, 400);
    // 500 x 400 shows at half as 250 x 200, centred at (512 - 250) / 2 = 131 and (384 - 200) / 2 =
    // 92. In the picture the corner is (1024 - 500) / 2 = 262 and (768 - 400) / 2 = 184.
    EXPECT_EQ(selection(d), sel(131, 92, 250, 200));
    EXPECT_EQ(d.lblCropArea->text(), QStringLiteral(" Crop Area: 500 x 400"));
    EXPECT_EQ(ok(d), QRect(262, 184, 500, 400));
    EXPECT_EQ(answers.opened, (QStringList{"frmSetFixedWidth", "frmSetFixedWidth"}));
}

TEST_F(CropDialogTest, ASelectionAtTheCornerStaysOnThePicture) {
    // 641 x 481 shows as 320 x 240 at half size; moved to the bottom-right
    // corner its corner scales back a pixel past the picture's edge.
    Options.FixedCropWidth = 641;
    Options.FixedCropHeight = 481;
    // 1000 x 700 fitted into 500 x 350 is half scale, so 641 x 481 shows as 320 x 240, centred at
    // 90, 55.
    frmCrop& d = open(picture(1000, 700), QSize(500, 350));
    choose(d, QStringLiteral("Fixed Size"));
    ASSERT_EQ(selection(d), sel(90, 55, 320, 240));
    QTest::mousePress(d.lpicCrop, Qt::LeftButton, {}, QPoint(100, 100));
    // A drag of 100, 100 would reach 190, 155; the selection stops at 180, 110, the shown
    // bottom-right.
    QTest::mouseMove(d.lpicCrop, QPoint(200, 200));
    QTest::mouseRelease(d.lpicCrop, Qt::LeftButton, {}, QPoint(200, 200));
    ASSERT_EQ(selection(d), sel(180, 110, 320, 240));
    // The shown 180 and 110 scale back to 360 and 220, which with 641 x 481 would end at 1001 and
    // 701. The left and top are pulled in a pixel, to 359 and 219, so the crop ends on the
    // picture's edge.
    EXPECT_EQ(ok(d), QRect(359, 219, 641, 481));
}

} // namespace
