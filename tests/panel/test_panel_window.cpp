// The control panel's window: its controls, menus and sizes, what its
// loading does, its first activation and its unloading.

#include "engine/INIFuncs.h"
#include "panel/EntryListModel.h"
#include "panel/PanelResources.h"
#include "panel/PanelWidgets.h"
#include "platform/Registry.h"
#include "runtime/Dates.h"
#include "tests/panel/PanelTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

using WindowTest = PanelTest;

// Reads the ActiveList value under the current user's Options key of the test registry. An empty
// optional means the value is absent. After loading it must equal the active list's file path.
std::optional<QString> activeListValue(TestEnvironment& env) {
    return env.registry.value(Hive::CurrentUser,
                              QStringLiteral("Software\\Orlevane\\Tapestrel\\Options"),
                              QStringLiteral("ActiveList"));
}

// Names such as "optPosition(0)" address one member of a control array through the kit's control
// helper. Each caption is read from the label text, or else from the button text.
TEST_F(WindowTest, EveryControlHasItsNameCaptionAndTip) {
    makeList(3);
    openPanel();
    const struct {
        const char* name;
        const char* text;
    } captions[] = {
        {"cmdClose", "OK"},
        {"cmdCustom", "Custom"},
        {"optPosition(0)", "&Tile"},
        {"optPosition(1)", "&Center"},
        {"optPosition(2)", "&Stretch"},
        {"optPosition(3)", "&Best Fit"},
        {"lblBackground", "Background Color"},
        {"Label3", "Next Automatic Update:"},
        {"Label2", "Position:"},
        {"Label8(0)", "Path:"},
        {"Label8(1)", "Size:"},
        {"Label1", "Magic List:"},
    };
    for (const auto& c : captions) {
        QWidget* w = control<QWidget>(panel, QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        // Anything that is not a label is read as a QAbstractButton, so every name in the captions
        // table must be a label or a button.
        const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                      : qobject_cast<QAbstractButton*>(w)->text();
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.name;
    }
    const struct {
        const char* name;
        const char* tip;
    } tips[] = {
        {"cmdSchedule", "Schedule Automatic Changes"},
        {"cmdRotate", "Rotate the current selection 90 degrees"},
        {"cmdCrop", "Choose an area of the selected wallpaper"},
        {"cmdActivate", "Activate current selection"},
        {"cmdNewEntry", "Add images to your list"},
        {"cmdRemovePaper", "Remove entires from your list"},
        {"cmdEntryDown", "Move Entries Down"},
        {"cmdEntryUp", "Move entries up"},
    };
    // Picture buttons carry their meaning in the tooltip and the icon alone. Each must have a
    // non-null icon and no caption text.
    for (const auto& t : tips) {
        auto* b = control<QPushButton>(panel, QString::fromLatin1(t.name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(t.tip)) << t.name;
        EXPECT_FALSE(b->icon().isNull()) << t.name;
        EXPECT_TRUE(b->text().isEmpty()) << t.name;
    }
    // These only need to exist. They are found by plain object name with findChild, and neither
    // their kinds nor their texts are checked.
    for (const char* name :
         {"Frame1",        "Frame2",        "Picture1",    "Image1",      "Image3",
          "picImage",      "picBackground", "picBGHoler",  "picBGColors", "vsbBackgroundColors",
          "lblNextUpdate", "lblSize",       "lblFullPath", "cmbName",     "lvEntries",
          "Line1",         "Line2",         "Line3",       "Line4",       "Line5",
          "Line6"})
        EXPECT_NE(panel->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // Timer1 updates the countdown once a second and runs from the moment the panel opens. The
    // countdown tests below call Timer1_Timer directly instead of waiting for it.
    EXPECT_EQ(panel->Timer1->interval(), 1000);
    EXPECT_TRUE(panel->Timer1->isActive());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Tapestrel Control Panel"));
}

TEST_F(WindowTest, TheMenuBarHoldsEveryItemInOrder) {
    openPanel();
    // name, caption, shortcut; "-" stands for a separator.
    const QList<std::pair<const char*, QList<QStringList>>> menus = {
        {"mnuFile",
         {{"mnuListNew", "Create a &New Magic List", ""},
          {"mnuListDelete", "&Delete Current Magic List", ""},
          {"mnuListRename", "&Edit/Rename Current Magic List", ""},
          {"-"},
          {"mnuFileClose", "&Close the control panel", ""},
          {"-"},
          {"mnuFileExit", "&Exit Tapestrel", ""}}},
        {"mnuList",
         {{"mnuListOpen", "&Insert a New Wallpaper", "Ctrl+I"},
          {"mnuListRemove", "&Remove Selected Wallpaper", "Del"},
          {"mnuListActive", "&Activate Current Selection", ""},
          {"mnuListMoveUp", "Move Selected &Up", "Ctrl+U"},
          {"mnuListMoveDown", "Move Selected &Down", "Ctrl+D"},
          {"-"},
          {"mnuRename", "Rename Selection", ""},
          {"-"},
          {"mnuListFindActive", "&Select Active Wallpaper", "Ctrl+S"},
          {"mnuListSelectAll", "Select &All Wallpapers", "Ctrl+A"}}},
        {"mnuTools",
         {{"mnuToolsReceiver", "Turn &On Radur Eradeziro", ""},
          {"-"},
          {"mnuRotateMenu", "&Rotate Selected Wallpaper", ""},
          {"mnuCropSelected", "&Crop Selected Wallpaper", ""},
          {"-"},
          {"mnuListRemoveDups", "&Remove Duplicate Wallpapers", ""},
          {"mnuListShuffle", "&Shuffle Wallpaper List", ""},
          {"-"},
          {"mnuFileOptions", "&View Options", ""}}},
        {"mnuHelp",
         {{"mnuHelpContents", "Contents...", ""},
          {"mnuHelpIndex", "Index...", ""},
          {"-"},
          {"mnuHelpOverview", "Tapestrel Overview", ""},
          {"-"},
          {"mnuWebSite", "Tapestrel &Web Site", ""},
          {"mnuUpdates", "&Check for Software Updates", ""},
          {"-"},
          {"mnuHelpAbout", "About Tapestrel", ""}}},
    };
    // There must be exactly four top-level menus, and each is checked item by item in order. A "-"
    // row only demands a separator. An empty third field matches an action with no shortcut,
    // because an empty QKeySequence prints as an empty string.
    const QList<QAction*> bar = panel->menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    const QStringList titles{"&File", "&Magic List", "&Tools", "&Help"};
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(bar[m]->text(), titles[m]);
        QMenu* menu = bar[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(menus[m].first));
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), menus[m].second.size()) << menus[m].first;
        for (int i = 0; i < items.size(); ++i) {
            const QStringList& want = menus[m].second[i];
            if (want[0] == QStringLiteral("-")) {
                EXPECT_TRUE(items[i]->isSeparator()) << menus[m].first << " item " << i;
                continue;
            }
            EXPECT_EQ(items[i]->objectName(), want[0]);
            EXPECT_EQ(items[i]->text(), want[1]) << want[0].toStdString();
            EXPECT_EQ(items[i]->shortcut().toString(), want[2]) << want[0].toStdString();
        }
    }
    // The rotate submenu holds three actions. Their names carry their index, 0 to 2, in the order
    // clockwise, counter clockwise, flip.
    const QStringList rotate{"&Clockwise", "C&ounter Clockwise", "&Flip It"};
    const QList<QAction*> turns = panel->mnuRotateMenu->actions();
    ASSERT_EQ(turns.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(turns[i]->objectName(), QStringLiteral("mnuRotate(%1)").arg(i));
        EXPECT_EQ(turns[i]->text(), rotate[i]);
    }
}

// Every size is given in twips and divided by the screen's twips per pixel, 15 here, with integer
// division. So 8865 / 15 gives a 591 pixel window, and the first column is 2835 / 15 = 189 pixels
// while fifteen entries need no scroll bar.
TEST_F(WindowTest, SizesGoThroughTheScreen) {
    makeList(15);
    openPanel();
    EXPECT_EQ(panel->width(), 8865 / 15);
    EXPECT_EQ(panel->picImage->size(), QSize(156, 114));
    EXPECT_EQ(panel->picImage->pos(), panel->Image1->pos() + QPoint(10, 14));
    EXPECT_EQ(panel->cmdNewEntry->size(), QSize(32, 32));
    EXPECT_EQ(entryList()->header()->sectionSize(0), 2835 / 15);
    // The dividers: dark lines with light ones beside them.
    EXPECT_EQ(panel->Line1->geometry(), QRect(1750 / 15, 2850 / 15, 1, 1100 / 15));
    // Line1 comes from 1750, 2850 and 1100 twips: a one pixel wide line at (116, 190), 73 pixels
    // tall. Its partner Line2 sits exactly one pixel to its right.
    EXPECT_EQ(panel->Line2->geometry(), panel->Line1->geometry().translated(1, 0));
    EXPECT_EQ(panel->Line3->geometry().topLeft(), panel->Line1->geometry().topLeft());
    // The horizontal divider starts where Line1 does and ends three pixels short of Frame2's right
    // edge. Line4 lies one pixel below it.
    EXPECT_EQ(panel->Line3->geometry().right(), panel->Frame2->width() - 3);
    EXPECT_EQ(panel->Line4->geometry(), panel->Line3->geometry().translated(0, 1));
    EXPECT_EQ(panel->Line5->geometry().top(), 3950 / 15);
    EXPECT_EQ(panel->Line6->geometry(), panel->Line5->geometry().translated(0, 1));

    // Sixteen entries make room for the scroll bar.
    makeList(16);
    // FillEntryList is called again after the list grows to sixteen entries, so the column width
    // is worked out anew. It becomes 2590 / 15 = 172 pixels, leaving room for the scroll bar.
    panel->FillEntryList();
    EXPECT_EQ(entryList()->header()->sectionSize(0), 2590 / 15);
    // A narrower screen unit follows: 12 twips a pixel is 120 dots an inch.
    panel->close();
    // The panel is reopened at 12 twips a pixel, so the same twip sizes give 8865 / 12 = 738
    // pixels of width. The column becomes 2590 / 12 = 215, since the list still holds sixteen
    // entries.
    env.screen.twips = 12;
    openPanel();
    EXPECT_EQ(panel->width(), 8865 / 12);
    EXPECT_EQ(entryList()->header()->sectionSize(0), 2590 / 12);
}

// A font large enough for the swatch's "Background Color" to take more
// room widens the right half; the window holds both halves whole.
TEST_F(WindowTest, TheWindowHoldsHalvesWidenedForTheirTexts) {
    // The larger font is set only while the panel is built and is restored right after. The
    // ASSERT_GT checks that the font really pushed the halves past the 591 pixel width; without
    // that, the later checks would prove nothing.
    const QFont desktop = QApplication::font();
    QFont large = desktop;
    large.setPointSize(12);
    QApplication::setFont(large);
    makeList(2);
    openPanel();
    QApplication::setFont(desktop);
    ASSERT_GT(panel->centralWidget()->width(), 8865 / 15) << "the halves did not need to widen";
    EXPECT_EQ(panel->width(), panel->centralWidget()->width());
    EXPECT_TRUE(panel->rect().contains(panel->centralWidget()->geometry()));
}

TEST_F(WindowTest, NoTextIsCutOffAtTheDefaultFont) {
    makeList(2);
    openPanel();
    // The two labels whose text changes get long sample contents before measuring: a full
    // countdown and a cropped size.
    panel->lblNextUpdate->setText(QStringLiteral("10:59:59"));
    panel->lblSize->setText(QStringLiteral("6000 x 4000 (cropped to 3000 x 2000)"));
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(w);
        auto* button = qobject_cast<QAbstractButton*>(w);
        // Only visible labels and buttons are measured, and lblFullPath is left out.
        if ((!label && !button) || !w->isVisibleTo(panel) || w == panel->lblFullPath)
            continue;
        // Picture buttons have no text to cut.
        if ((label && label->text().isEmpty()) || (button && button->text().isEmpty()))
            continue;
        const QSize need = w->sizeHint();
        EXPECT_LE(need.width(), w->width()) << w->objectName().toStdString();
        // Height gets two pixels of slack and width none. Each control must also lie wholly within
        // its parent's rectangle.
        EXPECT_LE(need.height(), w->height() + 2) << w->objectName().toStdString();
        // Inside its parent, so nothing else covers part of it.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << w->objectName().toStdString();
    }
}

TEST_F(WindowTest, ThePicturesAreThereAtBothScales) {
    initPanelResources();
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {
        {"cmdSchedule", {24, 24}}, {"cmdRotate", {24, 24}},    {"cmdCrop", {24, 24}},
        {"cmdActivate", {24, 24}}, {"cmdNewEntry", {24, 24}},  {"cmdRemovePaper", {24, 24}},
        {"cmdEntryUp", {24, 24}},  {"cmdEntryDown", {24, 24}}, {"Image1", {176, 150}},
        {"Image3", {32, 72}},      {"Picture1", {88, 40}},
    };
    for (const auto& p : pictures) {
        // panelPicture returns an icon by control name. At scale 2.0 a 24 x 24 picture must come
        // back 48 x 48, so the check fails if the larger size is simply scaled up from the small
        // one.
        const QIcon icon = panelPicture(QString::fromLatin1(p.name));
        for (qreal scale : {1.0, 2.0}) {
            const QPixmap pixmap = icon.pixmap(p.size, scale);
            EXPECT_FALSE(pixmap.isNull()) << p.name;
            // Drawn at that scale, never blown up from the small one.
            EXPECT_EQ(pixmap.size(), p.size * scale) << p.name << " at " << scale;
        }
    }
}

TEST_F(WindowTest, LoadingShowsTheListWithOnlyTheActiveEntrySelected) {
    // The list has 40 entries and entry 2 is flagged selected beforehand. After loading, entry 30
    // is the only one selected, both in the view and in the list's flags. So loading drops the
    // earlier flag and selects the active entry.
    makeList(40, 30);
    ActiveMagicList.SetEntrySelected(2, true);
    // The screen's 24-bit depth is copied into ColorDepth during loading.
    env.screen.bits = 24;
    openPanel();
    EXPECT_TRUE(PanelLoaded);
    EXPECT_EQ(ColorDepth, 24);
    EXPECT_EQ(activeListValue(env), ActiveMagicList.GetFilePath());
    EXPECT_EQ(panel->cmbName->currentText(), QStringLiteral("Holiday"));
    ASSERT_EQ(entryList()->model()->rowCount(), 40);
    for (int k = 0; k < 40; ++k) {
        const QModelIndex i = entryList()->model()->index(k, 0);
        EXPECT_EQ(i.data().toString(), ActiveMagicList.GetEntryName(int16_t(k)));
        // Row k shows entry k's name and keeps its list index k in TagRole right after loading.
        EXPECT_EQ(i.data(EntryListModel::TagRole).toInt(), k);
    }
    EXPECT_EQ(viewSelection(), QList<int>{30});
    EXPECT_EQ(flaggedEntries(), QList<int>{30});
    EXPECT_EQ(panel->CurrentEntry, 30);
    EXPECT_EQ(panel->SelectedCount, 1);
    // Scrolled into view.
    const QRect row = entryList()->visualRect(entryList()->model()->index(30, 0));
    // The selected row's rectangle must lie inside the viewport, which shows that the view
    // scrolled to it.
    EXPECT_TRUE(entryList()->viewport()->rect().contains(row));
    EXPECT_TRUE(panel->picImage->hasPicture());
    // With entries present, the NoFiles window is never opened.
    EXPECT_EQ(windows.count(QStringLiteral("NoFiles")), 0);
    EXPECT_EQ(entryList()->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Wallpaper Images"));
    EXPECT_EQ(entryList()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(WindowTest, AnEmptyListIsOfferedFillingOnceTheWindowShows) {
    makeList(0);
    bool visibleWhenOffered = false;
    // The panel is built and shown by hand rather than through openPanel. That way the NoFiles
    // count can be read before pending events run. The offer appears only after settle processes
    // them, by which time the panel is already visible.
    panel = new frmMagicPanel;
    panel->show();
    EXPECT_EQ(windows.count(QStringLiteral("NoFiles")), 0); // not before the window is up
    visibleWhenOffered = panel->isVisible();
    settle();
    EXPECT_EQ(windows.count(QStringLiteral("NoFiles")), 1);
    EXPECT_TRUE(visibleWhenOffered);
    EXPECT_EQ(entryList()->model()->rowCount(), 0);
    // With no rows there is nothing to remove, so Remove is disabled.
    EXPECT_FALSE(panel->cmdRemovePaper->isEnabled());
}

TEST_F(WindowTest, TheOverviewOpensOnTheFirstActivationOfARunOnly) {
    makeList(2);
    Options.ShowOverviewDialog = true;
    openPanel();
    // The overview opens on activation, not on loading, so the test waits for the panel to become
    // active. Its position is stored in twips, 500 to the right of and below the panel. For
    // example, a panel at (100, 80) gives FormLeft 2000 and FormTop 1700.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    EXPECT_EQ(windows.count(QStringLiteral("Overview")), 1);
    EXPECT_TRUE(Options.OverviewShownThisSession);
    ASSERT_EQ(windows.overviewFields.size(), 1);
    EXPECT_EQ(windows.overviewFields[0].FormLeft, panel->x() * 15 + 500);
    EXPECT_EQ(windows.overviewFields[0].FormTop, panel->y() * 15 + 500);

    // Another activation, and another panel in the same run: no more.
    QWidget other;
    // Activating another window and then the panel again gives a second activation. Closing and
    // reopening builds a new panel in the same run. OverviewShownThisSession keeps the count at
    // one across both.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    panel->close();
    openPanel();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    EXPECT_EQ(windows.count(QStringLiteral("Overview")), 1);
}

TEST_F(WindowTest, TheOverviewWaitsForItsOptionAndItsWindow) {
    makeList(2);
    // Both option values are tried while the Overview window is absent. Neither shows it, and the
    // session flag stays false because nothing was shown.
    for (bool option : {false, true}) {
        Options.ShowOverviewDialog = option;
        windows.absent = {LaterWindow::Overview};
        openPanel();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        panel->close();
    }
    EXPECT_EQ(windows.count(QStringLiteral("Overview")), 0);
    EXPECT_FALSE(Options.OverviewShownThisSession);
}

TEST_F(WindowTest, EveryCommandIsEnabledExactlyWhenItsWindowIsThere) {
    makeList(2);
    // The commands that open a window, by the window they open.
    const QList<std::pair<LaterWindow, QStringList>> opens = {
        {LaterWindow::CropDialog, {"cmdCrop", "mnuCropSelected"}},
        {LaterWindow::ColorPicker, {"cmdCustom"}},
        {LaterWindow::ScheduleDialog, {"cmdSchedule"}},
        {LaterWindow::OptionsDialog, {"mnuFileOptions"}},
        {LaterWindow::Overview, {"mnuHelpOverview"}},
        {LaterWindow::AboutBox, {"mnuHelpAbout"}},
        {LaterWindow::RenameDialog, {"mnuRename"}},
        {LaterWindow::ListNameDialog, {"mnuListNew", "mnuListRename"}},
        {LaterWindow::DropWindow, {"mnuToolsReceiver"}},
        {LaterWindow::UpdateWindow, {"mnuUpdates"}},
    };
    // The others need no window of their own (or only the error window and
    // the file dialog); with one entry selected every one of them is on.
    const QStringList always = {
        "mnuListDelete",     "mnuFileClose",      "mnuFileExit",      "mnuListOpen",
        "cmdNewEntry",       "mnuListRemove",     "mnuListActive",    "mnuListMoveUp",
        "mnuListMoveDown",   "mnuListFindActive", "mnuListSelectAll", "mnuRotateMenu",
        "mnuListRemoveDups", "mnuListShuffle",    "mnuHelpContents",  "mnuHelpIndex",
        "mnuWebSite",        "cmdRemovePaper",    "cmdActivate",      "cmdRotate"};
    // A name is looked up as an action first, then as a control. A name that matches neither
    // counts as disabled.
    auto enabled = [this](const QString& name) {
        if (auto* a = panel->findChild<QAction*>(name))
            return a->isEnabled();
        auto* w = control<QWidget>(panel, name);
        return w && w->isEnabled();
    };

    // In the first pass every later window is present, so every listed command must be enabled.
    openPanel();
    for (const auto& [window, names] : opens)
        for (const QString& name : names)
            EXPECT_TRUE(enabled(name)) << name.toStdString();
    for (const QString& name : always)
        EXPECT_TRUE(enabled(name)) << name.toStdString();
    panel->close();

    // Each later window is then made absent in turn, one per fresh panel. Only the commands that
    // open it turn disabled; all others stay on. The settle after close lets the closed panel go
    // before the next one is built.
    for (const auto& [missing, names] : opens) {
        windows.absent = {missing};
        openPanel();
        for (const auto& [window, others] : opens)
            for (const QString& name : others)
                EXPECT_EQ(enabled(name), window != missing) << name.toStdString();
        for (const QString& name : always)
            EXPECT_TRUE(enabled(name)) << name.toStdString();
        panel->close();
        settle();
    }
}

TEST_F(WindowTest, ClosingUnloadsWithoutSaving) {
    makeList(3);
    openPanel();
    // The entry is renamed in memory only, and the file's bytes are read before closing. Closing
    // must leave those bytes unchanged, showing that unloading neither saves the list nor applies
    // a wallpaper.
    ActiveMagicList.SetEntryName(0, QStringLiteral("Changed"));
    const QByteArray before = [&] {
        QFile f(ActiveMagicList.GetFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    chooseMenuItem(panel, QStringLiteral("mnuFileClose"));
    settle();
    EXPECT_FALSE(PanelLoaded);
    EXPECT_TRUE(panel.isNull()); // the window went with its unloading
    QFile f(ActiveMagicList.GetFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(desktop.applied.isEmpty());
}

TEST_F(WindowTest, TheCountdownShowsManualOrTheTimeLeft) {
    makeList(2);
    // Update option 0 with an interval of 60 counts from the last change. 10:00:00 plus 60 minutes
    // gives 11:00:00; at 10:55:50 that leaves 4 minutes 10 seconds, shown as "0:04:10".
    ActiveMagicList.SetSchUpdateOption(0);
    ActiveMagicList.SetSchInterval(60);
    Options.LastUpdateTime = makeDateTime(2024, 5, 6, 10, 0, 0);
    env.clock.set(makeDateTime(2024, 5, 6, 10, 55, 50));
    openPanel();
    EXPECT_EQ(panel->lblNextUpdate->text(), QStringLiteral("0:04:10"));
    EXPECT_EQ(panel->NextChangeTime, makeDateTime(2024, 5, 6, 11, 0, 0));

    // Each second of the timer: the change is past by half a minute.
    env.clock.set(makeDateTime(2024, 5, 6, 11, 0, 30));
    // At 11:00:30 the change is 30 seconds overdue, and the label shows those 30 seconds.
    panel->Timer1_Timer();
    EXPECT_EQ(panel->lblNextUpdate->text(), QStringLiteral("0:00:30"));

    // A last change in the future counts from now, in memory only.
    Options.LastUpdateTime = makeDateTime(2024, 5, 7, 9, 0, 0);
    // A last change dated the next day is reset to the current time, 11:00:30. That gives a next
    // change at 12:00:30 and 59:30 left.
    panel->Timer1_Timer();
    EXPECT_EQ(Options.LastUpdateTime, makeDateTime(2024, 5, 6, 11, 0, 30));
    EXPECT_EQ(panel->lblNextUpdate->text(), QStringLiteral("0:59:30"));

    // Update option 3 replaces the countdown with "Manual".
    ActiveMagicList.SetSchUpdateOption(3);
    panel->Timer1_Timer();
    EXPECT_EQ(panel->lblNextUpdate->text(), QStringLiteral("Manual"));
}

TEST_F(WindowTest, AnEmptyListShowsNoCountdown) {
    makeList(1);
    ActiveMagicList.SetSchUpdateOption(0);
    // A 15 minute interval from 10:00:00, seen at 10:00:20, leaves 14:40.
    ActiveMagicList.SetSchInterval(15);
    Options.LastUpdateTime = makeDateTime(2024, 5, 6, 10, 0, 0);
    env.clock.set(makeDateTime(2024, 5, 6, 10, 0, 20));
    openPanel();
    EXPECT_EQ(panel->lblNextUpdate->text(), QStringLiteral("0:14:40"));
    // The last picture goes, through the panel's Remove button.
    selectRows({0});
    // The Yes answer is queued for the confirmation that the Remove button asks for, so removing
    // the last entry goes through. With no entries left, the next tick blanks the label.
    env.errors.answers = {answer::Yes};
    clickButton(panel->cmdRemovePaper);
    settle();
    ASSERT_EQ(ActiveMagicList.GetCount(), 0);
    panel->Timer1_Timer();
    EXPECT_EQ(panel->lblNextUpdate->text(), QString());
}

} // namespace
