/*
 * Tests the small frameless drop window and its placement. The twip arithmetic of placeDropWindow
 * is checked case by case, then the window's flags, size and corner position on several screens
 * and scales. Its three looks are checked: img1 at rest, img2 lit for a drag of files, Img3 for a
 * refused drag. Files dropped on it are added to ActiveMagicList after the drop, with or without
 * the rename prompt, and a name that is not UTF-8 is reported. The right button opens its menu,
 * and the tray and Tools items switch it on and off through DropWindow.
 */
#include "engine/ProgramBusy.h"
#include "panel/DropWindowPlacement.h"
#include "panel/ListCommands.h"
#include "panel/PanelResources.h"
#include "panel/PanelWindows.h"
#include "panel/frmDrop.h"
#include "tests/common/PictureKit.h"
#include "tests/common/gui/FormTestKit.h"
#include "tests/panel/ListsTestKit.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// tx and ty are twips per pixel, and the other inputs are the frame, the border and the maximized
// window size. The expected window rectangle is in twips, as the conversion with kit::px further
// down shows. Every value must match exactly.
TEST(DropWindowPlacementTest, TheWindowSitsInTheWorkAreasCorner) {
    const struct {
        double tx, ty;
        int frame, border, maxW, maxH;
        QRect window, holder, drop;
    } cases[] = {
        // A 1024 x 768 screen whose maximized windows are 1032 x 748 pixels.
        {15,
         15,
         3,
         1,
         1032,
         748,
         {14390, 10115, 1000, 1000},
         {15, -75, 880, 970},
         {45, 135, 790, 790}},
        // 120 dots to the inch: 12 twips a pixel.
        {12,
         12,
         3,
         1,
         1280,
         800,
         {14288, 8516, 1000, 1000},
         {12, -78, 904, 976},
         {36, 126, 832, 814}},
    };
    for (const auto& c : cases) {
        const DropWindowPlacement p =
            placeDropWindow(c.tx, c.ty, c.frame, c.border, c.maxW, c.maxH);
        EXPECT_EQ(p.window, c.window);
        EXPECT_EQ(p.holder, c.holder);
        EXPECT_EQ(p.drop, c.drop);
    }
}

// Each named picture must come in exactly two sizes, the second twice the first, with a pixmap at
// each.
TEST(ListPicturesTest, EveryPictureIsThereAtBothSizes) {
    for (const char* name : {"drop-normal", "drop-lit", "drop-refused", "add-pictures",
                             "drag-to-panel", "sample-dunes", "sample-weave"}) {
        const QIcon icon = listPicture(QString::fromLatin1(name));
        const QList<QSize> sizes = icon.availableSizes();
        ASSERT_EQ(sizes.size(), 2) << name;
        EXPECT_EQ(sizes[1], sizes[0] * 2) << name;
        for (const QSize& s : sizes)
            EXPECT_FALSE(icon.pixmap(s).isNull()) << name;
    }
}

class DropWindowTest : public ListsTest {
protected:
    // Members are built before the constructor body runs, so real is a live object when it is
    // installed. Panel commands in these tests then open the windows it provides.
    DropWindowTest() { setProgramWindows(&real); }

    // Sends a drag event of the given type with the data to the drop area.
    void drag(frmDrop& w, QEvent::Type type, const QMimeData* data) {
        // Every event is aimed at the centre of the drop area.
        const QPoint at = w.picDrop->rect().center();
        // A leave carries no data, which is why callers pass nullptr for it.
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent e;
            QApplication::sendEvent(w.picDrop, &e);
        } else if (type == QEvent::Drop) {
            QDropEvent e(at, Qt::CopyAction, data, Qt::LeftButton, {});
            QApplication::sendEvent(w.picDrop, &e);
        } else {
            // Any type other than Leave or Drop is sent as an enter, with a copy action from the
            // left button.
            QDragEnterEvent e(at, Qt::CopyAction, data, Qt::LeftButton, {});
            QApplication::sendEvent(w.picDrop, &e);
        }
    }

    PanelWindows real;
};

TEST_F(DropWindowTest, ItIsASmallFramelessWindowOnTopInTheCorner) {
    // 28 pixels of a 768-high screen are taken by a panel, so the window must stay above row 739.
    env.screen.work = QRect(0, 0, 1024, 740); // a panel along the bottom
    frmDrop w;
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(w.windowTitle().isEmpty());
    // The expected position comes from the same placement function, with 15 twips a pixel and the
    // 1024 x 740 work area.
    const DropWindowPlacement p = placeDropWindow(15, 15, 3, 1, 1024, 740);
    EXPECT_EQ(w.pos(), QPoint(kit::px(p.window.left()), kit::pxY(p.window.top())));
    EXPECT_EQ(w.size(), QSize(66, 66));
    EXPECT_LE(w.geometry().right(), 1023);
    EXPECT_LE(w.geometry().bottom(), 739);
    // The drop area holds a whole picture.
    EXPECT_GE(w.picDrop->width(), 50);
    EXPECT_GE(w.picDrop->height(), 50);
    // At rest the window shows img1. The three look labels stay hidden, and each holds a 50 x 50
    // picture that the drop area copies.
    EXPECT_EQ(w.shownPicture(), w.img1);
    for (QLabel* look : {w.img1, w.img2, w.Img3}) {
        EXPECT_FALSE(look->isVisible());
        EXPECT_EQ(look->pixmap().deviceIndependentSize(), QSizeF(50, 50));
    }
}

// Each case gives the physical screen, the scale and the logical work area. For example, 1024 x
// 768 at 1.5 gives 683 x 512 once rounded.
TEST_F(DropWindowTest, AtEveryScaleItSitsInTheCornerOfTheWorkArea) {
    // Real pixels, the scale, and the work area windows see.
    const struct {
        QSize screen;
        double ratio;
        QRect work;
    } cases[] = {
        {{1024, 768}, 1, {0, 0, 1024, 768}},   {{1280, 800}, 1.25, {0, 0, 1024, 640}},
        {{1024, 768}, 1.5, {0, 0, 683, 512}},  {{2560, 1600}, 2, {0, 0, 1280, 800}},
        {{2560, 1600}, 2, {0, 16, 1280, 784}}, // under a top panel
        {{2560, 1600}, 2, {64, 0, 1216, 770}}, // a dock on the left, a panel below
    };
    for (const auto& c : cases) {
        env.screen.width = c.screen.width();
        env.screen.height = c.screen.height();
        env.screen.ratio = c.ratio;
        env.screen.work = c.work;
        frmDrop w;
        const QRect at = w.geometry();
        const QString what = QStringLiteral("%1 x %2 at %3")
                                 .arg(c.screen.width())
                                 .arg(c.screen.height())
                                 .arg(c.ratio);
        // The whole window lies inside the work area, including work areas moved in by a top panel
        // or a left dock.
        EXPECT_TRUE(c.work.contains(at)) << what.toStdString();
        // Its right and bottom edges a few pixels in from the work area's.
        EXPECT_LE(c.work.right() - at.right(), 8) << what.toStdString();
        EXPECT_LE(c.work.bottom() - at.bottom(), 8) << what.toStdString();
    }
}

// Plain text, a remote URL and raw image data are all refused: only local files light the window.
TEST_F(DropWindowTest, ItLightsUpForFilesAndRefusesTheRest) {
    frmDrop w;
    w.show();
    const auto files = fileDrag({picture(QStringLiteral("a")), picture(QStringLiteral("b"))});
    QMimeData text;
    text.setText(QStringLiteral("words"));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/cat.jpg"))});
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));

    drag(w, QEvent::DragEnter, files.get());
    EXPECT_EQ(w.shownPicture(), w.img2);
    // The drop area shows the very pixmap of img2, not only the label that names it.
    EXPECT_EQ(w.picDrop->pixmap().cacheKey(), w.img2->pixmap().cacheKey());
    drag(w, QEvent::DragLeave, nullptr);
    EXPECT_EQ(w.shownPicture(), w.img1);
    for (const QMimeData* refused : {&text, &remote, &image}) {
        drag(w, QEvent::DragEnter, refused);
        EXPECT_EQ(w.shownPicture(), w.Img3);
        // Dropping a refused drag puts the window back to rest and adds nothing, which the count
        // check at the end confirms.
        drag(w, QEvent::Drop, refused);
        EXPECT_EQ(w.shownPicture(), w.img1);
    }
    {
        // While BusyWork is in scope the program counts as busy, and even a drag of files is
        // refused.
        BusyWork busy;
        drag(w, QEvent::DragEnter, files.get());
        EXPECT_EQ(w.shownPicture(), w.Img3);
    }
    // Queued work is allowed to run, so a count of 0 shows that nothing was added later either.
    QApplication::processEvents();
    EXPECT_EQ(ActiveMagicList.GetCount(), 0);
}

TEST_F(DropWindowTest, DroppedFilesAreAddedOnceTheDropIsOver) {
    Options.PromptForNameOnDrop = true;
    Options.MakeDroppedActive = true;
    frmDrop w;
    w.show();
    // One file: its name is asked in the rename dialog.
    ModalAnswerer answers;
    // For a file made by picture("Harbour[3]"), the rename dialog offers Harbour. The answer
    // replaces it with Quay and presses OK.
    answers.next([](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Harbour"));
        name->setText(QStringLiteral("Quay"));
        clickButton(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")));
    });
    const auto one = fileDrag({picture(QStringLiteral("Harbour[3]"))});
    drag(w, QEvent::DragEnter, one.get());
    drag(w, QEvent::Drop, one.get());
    // The window is back at rest as soon as the drop returns, while the entry is added afterwards,
    // hence the wait below.
    EXPECT_EQ(w.shownPicture(), w.img1);
    ASSERT_TRUE(waitFor([] { return ActiveMagicList.GetCount() == 1; }));
    EXPECT_EQ(ActiveMagicList.GetEntryName(0), QStringLiteral("Quay"));
    // MakeDroppedActive applies the new entry to the desktop once.
    EXPECT_EQ(desktop.applied.size(), 1);
    // The rename dialog is the only modal window that opened.
    EXPECT_EQ(answers.opened, QStringList{QStringLiteral("frmRename")});

    // Without the prompt nothing is asked.
    Options.PromptForNameOnDrop = false;
    const auto two = fileDrag({picture(QStringLiteral("Sea"))});
    drag(w, QEvent::DragEnter, two.get());
    drag(w, QEvent::Drop, two.get());
    ASSERT_TRUE(waitFor([] { return ActiveMagicList.GetCount() == 2; }));
    EXPECT_EQ(ActiveMagicList.GetEntryName(1), QStringLiteral("Sea"));
    // The second drop, with the prompt off, opened no further dialog.
    EXPECT_EQ(answers.opened.size(), 1);
}

TEST_F(DropWindowTest, AFileWhoseNameIsNotUtf8IsRefusedSayingWhy) {
    const QByteArray uriList = writePictureWithNonUtf8Name(env, QStringLiteral("odd"));
    // Some file systems refuse such a name; the test is skipped rather than failed there.
    if (uriList.isEmpty())
        GTEST_SKIP() << "the file system here takes no name that is not UTF-8";
    Options.PromptForNameOnDrop = false;
    frmDrop w;
    w.show();
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    drag(w, QEvent::DragEnter, &data);
    drag(w, QEvent::Drop, &data);
    // The refusal is reported through the error service after the drop, so the test waits for the
    // first report.
    ASSERT_TRUE(waitFor([this] { return !env.errors.calls.isEmpty(); }));
    EXPECT_EQ(ActiveMagicList.GetCount(), 0);
    // The message names the full path with the byte that is not UTF-8 written as an escape, and
    // says to rename the file.
    EXPECT_EQ(env.errors.messages(),
              QStringList{QStringLiteral("Unable to add '") + env.path(QStringLiteral("odd")) +
                          QStringLiteral("/bad\\xFFbyte.png' to the magic list.\r\n\r\nIts name "
                                         "is not UTF-8 text, and a magic list keeps only names "
                                         "that are: rename the file, then add it again.")});
}

TEST_F(DropWindowTest, TheRightButtonOpensTheDropWindowsMenu) {
    // The drop window's menu belongs to the main form, so one must exist.
    MainForm = new frmMain;
    frmDrop w;
    w.show();
    // A left click leaves the menu closed; a right-button press alone opens it.
    QTest::mouseClick(w.picDrop, Qt::LeftButton);
    EXPECT_FALSE(MainForm->mnuMagicCollector->isVisible());
    QTest::mousePress(w.picDrop, Qt::RightButton);
    EXPECT_TRUE(MainForm->mnuMagicCollector->isVisible());
    // Hidden so the open menu does not outlast the test.
    MainForm->mnuMagicCollector->hide();
}

TEST_F(DropWindowTest, TheTrayTurnsTheWindowOnAndOff) {
    MainForm = new frmMain;
    // Form_Load enables the tray items checked below.
    MainForm->Form_Load();
    QAction* item = MainForm->mnuImageReceiver;
    ASSERT_TRUE(item->isEnabled());
    ASSERT_TRUE(MainForm->mnuTurnOff->isEnabled());
    item->trigger();
    // Turning on creates the window and stores it in DropWindow.
    ASSERT_TRUE(DropWindow);
    EXPECT_TRUE(qobject_cast<frmDrop*>(DropWindow.data()));
    EXPECT_TRUE(DropWindow->isVisible());
    EXPECT_EQ(item->text(), QStringLiteral("Turn Off the Radur Eradeziro"));
    EXPECT_EQ(toolsReceiverCaption(), QStringLiteral("Turn &Off Radur Eradeziro"));
    item->trigger();
    // Turning off clears DropWindow at once, and both captions go back to Turn On. The Tools
    // caption keeps its & accelerator.
    EXPECT_FALSE(DropWindow);
    EXPECT_EQ(item->text(), QStringLiteral("Turn On the Radur Eradeziro"));
    EXPECT_EQ(toolsReceiverCaption(), QStringLiteral("Turn &On Radur Eradeziro"));

    // The panel's Tools item and the window's own menu do the same.
    toggleDropWindow();
    ASSERT_TRUE(DropWindow);
    MainForm->mnuTurnOff->trigger();
    EXPECT_FALSE(DropWindow);
    toggleDropWindow();
    // Two toggles in a row end where they began: off.
    toggleDropWindow();
    EXPECT_FALSE(DropWindow);
}

TEST_F(DropWindowTest, ClosedByTheWindowManagerTheCollectorIsOff) {
    MainForm = new frmMain;
    ShowDropWindow();
    ASSERT_TRUE(DropWindow);
    // A close from outside the program, as the window manager's close does.
    DropWindow->close();
    // DropWindow clears only after the window is gone, so the test waits for it.
    ASSERT_TRUE(waitFor([] { return DropWindow.isNull(); }));
    EXPECT_EQ(MainForm->mnuImageReceiver->text(), QStringLiteral("Turn On the Radur Eradeziro"));
}

} // namespace
