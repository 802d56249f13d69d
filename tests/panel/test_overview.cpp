// The overview pages: when the control panel opens them and where, the
// check box and the setting it saves, moving through the topics, the
// texts and pictures of every page, and the arithmetic of its placement.

#include "engine/Options.h"
#include "panel/OverviewPlacement.h"
#include "panel/OverviewResources.h"
#include "panel/PanelWindows.h"
#include "panel/WebAddress.h"
#include "panel/frmOverview.h"
#include "tests/panel/PanelTestKit.h"

#include <QCheckBox>
#include <QWindow>
#include <algorithm>
#include <climits>

namespace {

// The panel with the program's real windows, the overview among them.
class OverviewTest : public PanelTest {
protected:
    // The real windows are installed after the base SetUp has built the panel's environment.
    void SetUp() override {
        PanelTest::SetUp();
        setProgramWindows(&real);
    }

    // The registry value the overview's setting is saved to. It is empty when the value was never
    // written, so comparing with an earlier reading shows whether anything was saved.
    std::optional<QString> savedSetting() const {
        return env.registry.value(Hive::CurrentUser,
                                  QStringLiteral("Software\\Orlevane\\Tapestrel\\Options"),
                                  QStringLiteral("ShowOverviewDialog"));
    }

    // What the overview showed when it came up.
    struct Opening {
        // Topic number shown when the overview came up, 1-based.
        int16_t topic = 0;
        QString count;
        QString hint;
        bool boxVisible = false;
        bool boxTicked = false;
        bool focusOnNext = false;
        QRect frame;
    };
    // Read inside the modal callback, while the overview is on screen, since afterwards it is
    // closed.
    static Opening look(frmOverview* f) {
        return {f->currentTopic(),           f->lblCount->text(),
                f->lblContinue->text(),      f->chkDontShow->isVisible(),
                f->chkDontShow->isChecked(), f->focusWidget() == f->cmdNext,
                f->frameGeometry()};
    }

    // Opens the overview from the Help menu, looks at it, then does `then`.
    Opening openFromHelp(const std::function<void(frmOverview*)>& then) {
        // Filled in by the callback and returned once the modal overview has closed.
        Opening seen;
        ModalAnswerer answers;
        answers.next<frmOverview>([&](frmOverview* f) {
            seen = look(f);
            then(f);
        });
        // The overview opens modally from this menu item, and the queued answer runs while it is
        // up.
        chooseMenuItem(panel, QStringLiteral("mnuHelpOverview"));
        // No answer is left over, so the overview really opened.
        EXPECT_EQ(answers.pending(), 0);
        return seen;
    }

    PanelWindows real;
};

// With a list and the setting on, the panel's first activation opens the overview by itself.
TEST_F(OverviewTest, TheFirstActivationOpensTopicOneWithTheBoxBesideThePanel) {
    makeList(2);
    Options.ShowOverviewDialog = true;
    Opening seen;
    QPoint panelAt;
    ModalAnswerer answers;
    answers.next<frmOverview>([&](frmOverview* f) {
        seen = look(f);
        panelAt = panel->pos();
        // The session flag is set by the time the overview is showing, so no later activation
        // opens it again.
        EXPECT_TRUE(Options.OverviewShownThisSession);
        clickButton(f->cmdClose);
    });
    openPanel();
    // The overview follows the panel's activation, not the call that opens the panel, so the test
    // waits for it.
    ASSERT_TRUE(waitFor([&] { return answers.pending() == 0; }));

    EXPECT_EQ(seen.topic, 1);
    EXPECT_EQ(seen.count, QStringLiteral("Topic 1 of 8"));
    EXPECT_EQ(seen.hint, QStringLiteral("Press the Next button below to continue ..."));
    EXPECT_TRUE(seen.focusOnNext);
    EXPECT_TRUE(seen.boxVisible);
    EXPECT_FALSE(seen.boxTicked);
    // 500 twips right of and below the panel's corner, 15 twips a pixel.
    EXPECT_EQ(seen.frame.topLeft(),
              QPoint((panelAt.x() * 15 + 500) / 15, (panelAt.y() * 15 + 500) / 15));
    // Close with the box clear keeps the overview on.
    EXPECT_EQ(savedSetting(), QStringLiteral("TRUE"));
    EXPECT_TRUE(Options.ShowOverviewDialog);
}

// A panel closed right after it was activated (OK clicked at once) opens no
// overview, and one closed and deleted while its overview is up (the
// tray's Exit, a logout) is left alone once the overview has gone.
TEST_F(OverviewTest, APanelThatClosesAroundItsActivationIsLeftAlone) {
    makeList(2);
    // Off while the panel opens, so its own activation opens no overview. It is turned on only for
    // the activation sent by hand below.
    Options.ShowOverviewDialog = false;
    openPanel();
    Options.ShowOverviewDialog = true;

    {
        // No answer is queued, so any modal window would only be recorded in opened.
        ModalAnswerer none;
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(panel, &activate);
        // Closed right after the activation, the panel is deleted before any overview could open.
        panel->close();
        settle();
        EXPECT_TRUE(none.opened.isEmpty());
        EXPECT_TRUE(panel.isNull());
        // No overview was shown, so the session flag stays clear for the next panel.
        EXPECT_FALSE(Options.OverviewShownThisSession);
    }

    // The next panel's first activation opens it.
    ModalAnswerer answers;
    answers.next<frmOverview>([&](frmOverview* f) {
        // Pending deferred deletes are flushed so the panel is really gone while its overview is
        // still up. Closing the overview must then not reach the deleted panel.
        panel->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull());
        clickButton(f->cmdClose);
    });
    openPanel();
    // The panel may already be deleted by the callback if the overview opened while openPanel ran,
    // so it is checked first.
    if (panel) {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(panel, &activate);
    }
    ASSERT_TRUE(waitFor([&] { return answers.pending() == 0; }));
    settle();
    EXPECT_TRUE(Options.OverviewShownThisSession);
}

TEST_F(OverviewTest, APanelBeyondTheSixteenBitRangeOpensItPulledOntoTheScreen) {
    makeList(1);
    openPanel();
    // Left 40005 twips: with the panel's 500 added, past 32767.
    panel->move(2667, 20);
    const Opening seen = openFromHelp([](frmOverview* f) { clickButton(f->cmdClose); });
    EXPECT_TRUE(env.errors.calls.isEmpty());
    // No error is raised, and the left is pulled in so the right edge meets the 1024-pixel screen
    // edge. The top stays at (300 + 500) / 15 = 53.
    EXPECT_EQ(seen.frame.right() + 1, 1024);
    EXPECT_EQ(seen.frame.top(), (20 * 15 + 500) / 15);
}

// Under Wayland the program can't put the overview beside the panel: it is
// tied to the panel, so that the desktop places it over the panel. Where
// the program places its windows, it stays a window of its own.
TEST_F(OverviewTest, WhereTheDesktopPlacesWindowsTheOverviewBelongsToThePanel) {
    makeList(1);
    Options.ShowOverviewDialog = false;
    // The first pass is a desktop that places windows itself, the second one where the program
    // places them.
    for (bool programPlaces : {false, true}) {
        env.screen.placesWindows = programPlaces;
        openPanel();
        // Starts at a value equal to neither expected owner, so the check fails if the callback
        // never runs. It is only compared, never followed.
        QWindow* owner = reinterpret_cast<QWindow*>(1);
        openFromHelp([&](frmOverview* f) {
            owner = f->windowHandle() ? f->windowHandle()->transientParent() : nullptr;
            clickButton(f->cmdClose);
        });
        ASSERT_TRUE(panel);
        EXPECT_EQ(owner, programPlaces ? nullptr : panel->windowHandle()) << programPlaces;
        // Closed so the next pass opens a new panel.
        panel->close();
    }
}

TEST_F(OverviewTest, ALaterOpeningHidesTheBoxAndCloseKeepsTheSetting) {
    makeList(1);
    for (bool setting : {true, false}) {
        Options.ShowOverviewDialog = setting;
        // A later opening in the same session: the check box is hidden whatever the setting.
        Options.OverviewShownThisSession = true;
        openPanel();
        const Opening seen = openFromHelp([](frmOverview* f) { clickButton(f->cmdClose); });
        EXPECT_FALSE(seen.boxVisible) << setting;
        // The hidden box is ticked when the overview is off.
        EXPECT_EQ(seen.boxTicked, !setting);
        // Close keeps the setting and writes it back, as TRUE or FALSE.
        EXPECT_EQ(Options.ShowOverviewDialog, setting);
        EXPECT_EQ(savedSetting(), setting ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        panel->close();
    }
}

TEST_F(OverviewTest, WithTheOverviewOffTheFirstOpeningShowsNoBoxEither) {
    makeList(1);
    Options.ShowOverviewDialog = false;
    openPanel();
    const Opening seen = openFromHelp([](frmOverview* f) { clickButton(f->cmdClose); });
    // The first opening with the overview already off also hides the box, shown ticked, and keeps
    // FALSE saved.
    EXPECT_FALSE(seen.boxVisible);
    EXPECT_TRUE(seen.boxTicked);
    EXPECT_EQ(savedSetting(), QStringLiteral("FALSE"));
}

TEST_F(OverviewTest, TickingTheBoxAndClosingTurnsTheOverviewOffForTheNextRun) {
    makeList(1);
    Options.ShowOverviewDialog = true;
    ModalAnswerer answers;
    answers.next<frmOverview>([](frmOverview* f) {
        // Ticking the box and then pressing Close is what turns the overview off.
        clickButton(f->chkDontShow);
        clickButton(f->cmdClose);
    });
    openPanel();
    ASSERT_TRUE(waitFor([&] { return answers.pending() == 0; }));
    EXPECT_EQ(savedSetting(), QStringLiteral("FALSE"));
    panel->close();

    // The next run reads the setting and the panel opens alone: a modal
    // window now would fail the test.
    Options.ShowOverviewDialog = true;
    LoadOptions();
    EXPECT_FALSE(Options.ShowOverviewDialog);
    // LoadOptions clears the session flag, as a new run starts with none.
    EXPECT_FALSE(Options.OverviewShownThisSession);
    openPanel();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    settle();
    // Only the first run's overview was ever opened.
    EXPECT_TRUE(answers.opened.size() == 1);
}

TEST_F(OverviewTest, ClosingThroughTheTitleBarSavesNothing) {
    makeList(1);
    Options.ShowOverviewDialog = true;
    const std::optional<QString> before = savedSetting();
    bool gone = false;
    ModalAnswerer answers;
    answers.next<frmOverview>([&](frmOverview* f) {
        // The box is ticked, but the window is closed through close(), as the title bar does.
        // Nothing is saved in memory or in the registry.
        clickButton(f->chkDontShow);
        f->close();
        gone = !f->isVisible();
    });
    openPanel();
    ASSERT_TRUE(waitFor([&] { return answers.pending() == 0; }));
    EXPECT_TRUE(gone);
    EXPECT_TRUE(Options.ShowOverviewDialog);
    EXPECT_EQ(savedSetting(), before);
}

// The overview on its own, as the Help menu opens it.
class OverviewWindowTest : public ::testing::Test {
protected:
    // Hidden after each test so the shared form is not left on screen.
    void TearDown() override { form.hide(); }

    // The texts of the page on show, top to bottom (left to right on a row).
    QStringList pageTexts(int topic) {
        // Topics are 1-based and the page array is 0-based.
        QWidget* page = form.fraHolder[topic - 1];
        QList<QLabel*> labels;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                labels << l;
        // Reading order: by top edge in page coordinates, then by left edge for labels on one row.
        std::sort(labels.begin(), labels.end(), [page](QLabel* a, QLabel* b) {
            const QPoint pa = a->mapTo(page, QPoint(0, 0)), pb = b->mapTo(page, QPoint(0, 0));
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList texts;
        for (QLabel* l : labels)
            texts << l->text();
        return texts;
    }

    TestEnvironment env;
    frmOverview form;
};

TEST_F(OverviewWindowTest, BackStaysOnTheFirstTopicAndNextStopsAtTheLast) {
    // Back on the first topic leaves it on topic 1 and stays enabled.
    form.show();
    clickButton(form.cmdPrev);
    EXPECT_EQ(form.currentTopic(), 1);
    EXPECT_EQ(form.lblCount->text(), QStringLiteral("Topic 1 of 8"));
    EXPECT_TRUE(form.cmdPrev->isEnabled());

    for (int topic = 2; topic <= 8; ++topic) {
        clickButton(form.cmdNext);
        EXPECT_EQ(form.currentTopic(), topic);
        EXPECT_EQ(form.lblCount->text(), QStringLiteral("Topic %1 of 8").arg(topic));
    }
    // On the last topic Next is disabled, the focus moves to Close and the hint says to close.
    EXPECT_FALSE(form.cmdNext->isEnabled());
    EXPECT_EQ(form.focusWidget(), form.cmdClose);
    EXPECT_EQ(form.lblContinue->text(),
              QStringLiteral("Press the Close button to end the overview ..."));
    // Next on the last topic does nothing.
    clickButton(form.cmdNext);
    EXPECT_EQ(form.currentTopic(), 8);

    clickButton(form.cmdPrev);
    EXPECT_EQ(form.currentTopic(), 7);
    // Going back re-enables Next and gives it the focus again.
    EXPECT_TRUE(form.cmdNext->isEnabled());
    EXPECT_EQ(form.focusWidget(), form.cmdNext);
    EXPECT_EQ(form.lblContinue->text(),
              QStringLiteral("Press the Next button below to continue ..."));

    // A topic out of range is brought back, in the caller's variable too.
    for (auto [asked, shown] : {std::pair<int16_t, int16_t>{0, 1}, {-4, 1}, {9, 8}, {400, 8}}) {
        int16_t topic = asked;
        // The topic is passed by reference and the clamped value is written back, so 0 and -4
        // become 1, and 9 and 400 become 8.
        form.ShowOverviewTopic(topic);
        EXPECT_EQ(topic, shown) << asked;
        EXPECT_EQ(form.lblCount->text(), QStringLiteral("Topic %1 of 8").arg(shown));
    }
}

TEST_F(OverviewWindowTest, NearTheBottomRightCornerItIsPulledBackOntoTheScreen) {
    // FormLeft and FormTop are in twips: 1000 and 740 pixels, too near the 1024 x 768 screen's
    // corner for the window to fit.
    form.FormLeft = 1000 * 15;
    form.FormTop = 740 * 15;
    form.show();
    EXPECT_EQ(form.frameGeometry().right() + 1, 1024);
    EXPECT_EQ(form.frameGeometry().bottom() + 1, 768);
}

TEST(OverviewFit, OnAWorkAreaTooLowItShowsSmallerWithEveryControlInside) {
    // ratio is the scale, work the logical work area, and smaller whether the window must shrink
    // below its design height.
    const struct {
        double ratio;
        QRect work;
        bool smaller;
    } cases[] = {
        {1, {0, 0, 1024, 768}, false},
        {2, {0, 0, 1280, 800}, false},
        // 1280 x 800 at twice the size: GNOME's top bar, and the title bar
        // the window manager adds (off screen there is none), taken off.
        {2, {0, 34, 640, 366}, true},
    };
    for (const auto& c : cases) {
        TestEnvironment env;
        env.screen.ratio = c.ratio;
        env.screen.work = c.work;
        frmOverview form;
        // The design size is read before showing, which may shrink the window.
        const QSize design = form.size();
        form.setWindowModality(Qt::NonModal);
        form.show();
        const std::string what = std::to_string(c.work.height()) + " high";
        EXPECT_LE(form.height(), c.work.height()) << what;
        // Only the 366-high work area is lower than the window, so only there is it smaller.
        EXPECT_EQ(form.height() < design.height(), c.smaller) << what;
        for (QWidget* w : std::initializer_list<QWidget*>{form.cmdPrev, form.cmdNext, form.cmdClose,
                                                          form.chkDontShow})
            EXPECT_TRUE(form.rect().contains(w->geometry())) << what;
        // Every page's texts above the hint to go on, and its picture in the
        // page panel, below the banner.
        for (int16_t topic = 1; topic <= 8; ++topic) {
            form.ShowOverviewTopic(topic);
            QWidget* page = form.fraHolder[topic - 1];
            // Each page ends above the hint, its picture stays inside picHolder, and the picture
            // starts below the banner's 900 twips.
            EXPECT_LE(page->geometry().bottom(), form.lblContinue->y()) << what << " " << topic;
            EXPECT_TRUE(form.picHolder->rect().contains(form.imgMain->geometry()))
                << what << " " << topic;
            EXPECT_GE(form.imgMain->y(), kit::pxY(900)) << what << " " << topic;
        }
        form.hide();
    }
}

TEST_F(OverviewWindowTest, WithoutAPositionItIsCentred) {
    form.show();
    // With no position given, it is centred on the 1024 x 768 screen.
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint((1024 - form.frameGeometry().width()) / 2,
                                                     (768 - form.frameGeometry().height()) / 2));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("An Overview of Tapestrel:"));
}

TEST_F(OverviewWindowTest, EveryPageShowsItsTextsAndItsPicture) {
    const QList<QStringList> pages = {
        {"Welcome to Tapestrel:",
         "This quick overview will help you get the most out of Tapestrel.",
         "Let us teach you what Tapestrel can do, and how it does it.",
         "The overview only takes a minute, and is worth the time to get to know the software."},
        {"What is Tapestrel?",
         "Tapestrel lets you build a list of images that you want to use as your desktop "
         "wallpaper.  The images can reside anywhere on your computer or on your network.",
         QStringLiteral("Each entry in your magic list has it\u2019s own settings for position and "
                        "background color. The positions include center, best fit, stretch, and "
                        "tile."),
         "Once your list is built, you can setup a schedule that will automatically update your "
         "desktop wallpaper with the images you have selected."},
        {"The Magic List:", "Your list of images",
         "This list keeps track of the images you want to use as well as where the image is "
         "located.  The images can be stored in any folder on your computer, or even on a network "
         "drive.",
         "Vellamore also supports multi-user Windows operating systems like Windows XP.  Each user "
         "will have their own Magic List with their own image selections."},
        {"The Magic List:", "How do y ou add entries?",
         "We make it easy to add wallpaper selections to your Magic List.  There are three "
         "different ways to do it:",
         "Open Window:", "Drag & Drop:", "The Radur Eradeziro",
         "You can multi-select images from the open window and add them at once.  You can also "
         "Drag and Drop images to the control panel list from other Windows programs!"},
        {"Images from the Internet",
         "The Radur Eradeziro is designed to work directly with your Internet Browser!",
         "When you turn it on, an Icon is displayed in the corner of your screen.  Its designed to "
         "stay on top of all other windows so you can always see it.",
         "Drag the image from your browser and drop it on the icon.   The image is automatically "
         "added to your list and made active."},
        {"Individual Wallpaper Properties:",
         "Each wallpaper entry has it's own defined properties including your choice of background "
         "color and image position. Images can also be displayed rotated (without effecting the "
         "original).",
         "The control panel preview screen lets you see exactly how your desktop will appear. "},
        {"Automatic Updates:", "Keep your desktop fresh",
         "Finally, setup Tapestrel to automatically change your desktop background as often as "
         "you like.  Enter the number of minutes, hours, or days between changes and let "
         "Tapestrel cycle through your images.",
         "Just click this button to bring up the schedule options window. "},
        {"That's it!",
         "Now you know a little more about what Tapestrel can do.  We hope you enjoy using it!",
         "Do you still have some Questions?  Let us help you.  Our email address is:",
         projectSupportEmail(), "Visit us online at:", projectWebAddress()},
    };
    // Picture and placement by topic.
    const int pictures[] = {1, 2, 3, 3, 4, 5, 6, 7};
    // Topics 3 and 4 share picture 3, and only topics 2 and 7 place their picture at the bottom.
    const bool atBottom[] = {false, true, false, false, false, false, true, false};

    form.show();
    for (int topic = 1; topic <= 8; ++topic) {
        SCOPED_TRACE(topic);
        int16_t t = int16_t(topic);
        form.ShowOverviewTopic(t);
        EXPECT_EQ(pageTexts(topic), pages[topic - 1]);
        // Each page's first text is its header.
        EXPECT_EQ(form.Headers[topic - 1]->text(), pages[topic - 1].first());

        // Only this page shows, where the pages show.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(form.fraHolder[i]->isVisible(), i == topic - 1) << i;
        QWidget* page = form.fraHolder[topic - 1];
        // Every page sits at 360, 1215 twips, that is 24, 81 pixels.
        EXPECT_EQ(page->pos(), QPoint(360 / 15, 1215 / 15));

        // The picture, against the right side of the panel.
        const QPixmap& expected = form.ImageList[pictures[topic - 1] - 1];
        EXPECT_EQ(form.imgMain->pixmap().cacheKey(), expected.cacheKey());
        const QSize size = form.imgMain->size();
        const int holderW = form.picHolder->width() * 15, holderH = form.picHolder->height() * 15;
        // Right-aligned with a 200-twip margin. A 550-pixel holder and a 200-pixel picture give
        // (8250 - 3000 - 200) / 15 = 336 pixels.
        EXPECT_EQ(form.imgMain->x(), (holderW - size.width() * 15 - 200) / 15);
        // Centred in the space below the 900-twip banner, or 200 twips above the bottom for topics
        // 2 and 7.
        const int top = atBottom[topic - 1] ? holderH - size.height() * 15 - 200
                                            : (holderH - 900 - size.height() * 15) / 2 + 900;
        EXPECT_EQ(form.imgMain->y(), top / 15);

        // Nothing is cut off: the counter, the hint, the check box and
        // every text have the room they need, the texts inside their page
        // and clear of the picture.
        for (QWidget* w :
             {static_cast<QWidget*>(form.lblCount), static_cast<QWidget*>(form.lblContinue),
              static_cast<QWidget*>(form.chkDontShow)})
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
        const QRect pageRect(QPoint(0, 0), page->size());
        const QRect picture = form.imgMain->geometry();
        for (QLabel* l : page->findChildren<QLabel*>()) {
            const QRect r(l->mapTo(page, QPoint(0, 0)), l->size());
            EXPECT_TRUE(pageRect.contains(r)) << l->objectName().toStdString();
            // A wrapping label needs the height its text takes at its present width; any other
            // needs its size hint.
            const int needed =
                l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
            EXPECT_GE(l->height(), needed) << l->objectName().toStdString();
            if (!l->wordWrap()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
            }
            // The label is mapped into picHolder, the coordinates of imgMain's geometry, so the
            // two can be compared.
            const QRect inHolder(l->mapTo(form.picHolder, QPoint(0, 0)), l->size());
            EXPECT_FALSE(inHolder.intersects(picture)) << l->objectName().toStdString();
        }
    }
}

TEST_F(OverviewWindowTest, ItsPicturesAreThereAtTheirSizes) {
    for (const QPixmap& p : form.ImageList) {
        EXPECT_FALSE(p.isNull());
        EXPECT_GT(p.width(), 100);
    }
    // The banner picture is 210 x 41 and the two small ones 42 x 42, in device-independent pixels.
    EXPECT_EQ(overviewPixmap(QStringLiteral("Image1")).deviceIndependentSize().toSize(),
              QSize(210, 41));
    for (QLabel* small : {form.Image2, form.Image3}) {
        EXPECT_FALSE(small->pixmap().isNull());
        EXPECT_EQ(small->pixmap().deviceIndependentSize().toSize(), QSize(42, 42));
    }
}

TEST(OverviewPlacement, TheWindowIsPulledBackOnlyAtTheRightAndTheBottom) {
    // In twips: a window of 590 x 400 pixels on a 1024 x 768 screen, 15 twips a pixel.
    const QSize window(8850, 6000), screen(15360, 11520);
    struct Case {
        int32_t left, top;
        std::optional<QPoint> at;
    };
    // Both zero means no position, and the window is centred. 10000, 6000 is pulled to 15360 -
    // 8850 = 6510 and 11520 - 6000 = 5520. Negative values are kept, since only the right and
    // bottom edges are checked. INT32_MAX is pulled back too.
    const Case cases[] = {
        {0, 0, std::nullopt},
        {10000, 6000, QPoint(6510, 5520)},
        {1700, 1400, QPoint(1700, 1400)},
        {40500, 500, QPoint(6510, 500)},
        {500, 40500, QPoint(500, 5520)},
        {0, 500, QPoint(0, 500)},
        {-300, -200, QPoint(-300, -200)},
        {INT32_MAX, INT32_MAX, QPoint(6510, 5520)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overviewWindowPosition(c.left, c.top, window, screen), c.at)
            << c.left << "," << c.top;
}

TEST(OverviewPlacement, PicturesSitRightCentredBelowTheBannerOrAtTheBottom) {
    const QSize panel(8250, 4560), picture(3000, 2000);
    // 8250 - 3000 - 200 = 5050. Centred below the banner gives (4560 - 900 - 2000) / 2 + 900 =
    // 1730. At the bottom it is 4560 - 2000 - 200 = 2360.
    EXPECT_EQ(overviewPicturePosition(panel, picture, false), QPoint(5050, 1730));
    EXPECT_EQ(overviewPicturePosition(panel, picture, true), QPoint(5050, 2360));
    EXPECT_EQ(clampOverviewTopic(0), 1);
    EXPECT_EQ(clampOverviewTopic(9), 8);
    // Topic 4 uses picture 3, and topic 7 places its picture at the bottom, matching the tables in
    // the page test.
    EXPECT_EQ(topicPicture(4).index, 3);
    EXPECT_TRUE(topicPicture(7).atBottom);
}

} // namespace
