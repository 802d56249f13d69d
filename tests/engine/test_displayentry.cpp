/*
 * Drives DisplayListEntry and ShowWallpaperAgain against a recording desktop, using the test
 * environment's registry, clock and error presenter. A display renders the entry into ZOZ.bmp in
 * the documents folder and hands the desktop its values. Only once the desktop has taken them are
 * the active item, the registry's desktop values and the schedule stamp recorded; a refusal, a
 * missing picture or an unwritable bitmap records nothing. ShowWallpaperAgain repeats, for the
 * current primary monitor, what the desktop last took, and records nothing. LateDesktop holds the
 * values until the test calls settle, which moves the moment that counts to then.
 */
#include "engine/DisplayEntry.h"
#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramBusy.h"
#include "engine/ProgramState.h"
#include "engine/WallpaperImage.h"
#include "platform/desktop/RecordingDesktop.h"
#include "tests/common/PictureKit.h"
#include "tests/common/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

const QString kDesktopKey = QStringLiteral("Control Panel\\Desktop");
const QString kColorsKey = QStringLiteral("Control Panel\\Colors");
const QString kOptionsKey = QStringLiteral("Software\\Orlevane\\Tapestrel\\Options");

class DisplayEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every display goes to this recording desktop, whose applied list the tests read. Tests
        // that swap in another desktop put this one back themselves.
        services().desktop = &desktop;
        Options.Border = 0;
        Options.DisplayMMessage = false;
        QDir().mkpath(Options.PrivateMagicListPath);
        list.SetSchUpdateOption(3); // never due: stamps only when a test asks
        for (const char* name : {"A", "B", "C"})
            add(QString::fromLatin1(name), 0x0080FF, 0);
    }
    // Writes a solid green PNG under pics/ named after the entry and returns its path. Each entry
    // therefore has a real file that a test can remove or overwrite.
    QString picture(const QString& name, QSize size = QSize(64, 48)) {
        return writeImage(env, QStringLiteral("pics/") + name + QStringLiteral(".png"),
                          size.width(), size.height(), QColor(10, 200, 30));
    }
    void add(const QString& name, int32_t colour, int16_t position) {
        ASSERT_GE(list.AddItem(picture(name), colour, position), 0);
    }
    // Gives nullopt for a value never written, which lets tests tell "recorded nothing" apart from
    // an empty value.
    std::optional<QString> value(const QString& key, const QString& name) const {
        return env.registry.value(Hive::CurrentUser, key, name);
    }
    std::optional<QString> option(const QString& name) const { return value(kOptionsKey, name); }
    void show(int16_t index, bool stamp = true) { DisplayListEntry(list, index, stamp); }

    TestEnvironment env;
    RecordingDesktop desktop;
    clsMagicList list;
};

// Colour 0x0080FF is stored as red, green, blue in decimal, 255 128 0. With no border and position
// 0, the 64 x 48 picture keeps its own size.
TEST_F(DisplayEntryTest, SuccessPutsTheBitmapOnTheDesktopAndRecordsTheEntry) {
    show(1);
    const QString bitmap = env.folders.documents + QStringLiteral("/ZOZ.bmp");
    ASSERT_EQ(desktop.applied.size(), 1);
    EXPECT_EQ(desktop.applied[0].wallpaperPath, bitmap);
    EXPECT_EQ(desktop.applied[0].bitmapPath, bitmap);
    EXPECT_EQ(desktop.applied[0].background, 0x0080FF);
    EXPECT_EQ(QImage(bitmap).size(), QSize(64, 48));
    EXPECT_EQ(value(kDesktopKey, QStringLiteral("Wallpaper")), bitmap);
    EXPECT_EQ(value(kColorsKey, QStringLiteral("Background")), QStringLiteral("255 128 0"));
    // LastFile gets the entry's source picture, while Wallpaper gets the rendered bitmap.
    EXPECT_EQ(value(QStringLiteral("Software\\SetWallPaper\\Options"), QStringLiteral("LastFile")),
              list.GetEntryPath(1));
    EXPECT_EQ(option(QStringLiteral("ActiveItem")), QStringLiteral("1"));
    EXPECT_EQ(list.GetActiveEntry(), 1);
    EXPECT_EQ(CurrentWallpaper.Path, list.GetEntryPath(1));
    // The list had no file yet: the one its save made is the one remembered.
    EXPECT_FALSE(list.GetFilePath().isEmpty());
    EXPECT_EQ(option(QStringLiteral("ActiveList")), list.GetFilePath());
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

// The bitmap is the primary screen's rendering; the desktop can have the
// entry rendered as for a monitor of another size.
TEST_F(DisplayEntryTest, TheDesktopCanHaveTheEntryRenderedForAnotherMonitor) {
    // Position 4 fits the 200 x 100 picture to 1024 x 768 as 1024 x 512, keeping its 2:1 shape.
    ASSERT_GE(list.AddItem(picture(QStringLiteral("D"), QSize(200, 100)), 0x0080FF, 4), 0);
    show(3);
    ASSERT_EQ(desktop.applied.size(), 1);
    const DesktopValues& values = desktop.applied[0];
    EXPECT_EQ(QImage(values.wallpaperPath).size(), QSize(1024, 512)); // best fit on 1024 x 768
    ASSERT_TRUE(values.bitmapFor);
    // bitmapFor renders for other sizes with the same fit, bound by width both times: 800 x 600
    // gives 800 x 400, and 600 x 1000 gives 600 x 300.
    EXPECT_EQ(values.bitmapFor(QSize(800, 600)).size(), QSize(800, 400));
    EXPECT_EQ(values.bitmapFor(QSize(600, 1000)).size(), QSize(600, 300));
    EXPECT_TRUE(values.bitmapFor(QSize(1024, 768)).isNull()); // that one is the bitmap

    // Clearing has nothing to render.
    show(list.GetCount());
    // Clearing hands the desktop no renderer.
    EXPECT_FALSE(desktop.applied.last().bitmapFor);
}

// A desktop that knows its monitors better than the toolkit (a scaled
// monitor on GNOME, a layout the toolkit has not caught up with) has the
// bitmap rendered for its primary monitor's pixels.
TEST_F(DisplayEntryTest, TheBitmapIsRenderedForThePrimaryMonitorTheDesktopTellsOf) {
    // The desktop's primary size of 1600 x 1200 wins over the screen's 3200 x 2400. The bitmap is
    // therefore 1600 x 800, and the larger size is left to bitmapFor.
    ASSERT_GE(list.AddItem(picture(QStringLiteral("D"), QSize(200, 100)), 0x0080FF, 4), 0);
    env.screen.width = 3200;
    env.screen.height = 2400;
    desktop.primary = QSize(1600, 1200);
    show(3);
    ASSERT_EQ(desktop.applied.size(), 1);
    EXPECT_EQ(QImage(desktop.applied[0].wallpaperPath).size(), QSize(1600, 800));
    EXPECT_TRUE(desktop.applied[0].bitmapFor(QSize(1600, 1200)).isNull());
    EXPECT_EQ(desktop.applied[0].bitmapFor(QSize(3200, 2400)).size(), QSize(3200, 1600));
}

// Tiling applies only with no border: position 1 tiles, position 3 gets style 2, and every other
// case gets 0 and 0. With a border of 7, neither is set. The stale "x" written before each display
// shows the value is rewritten every time. The trace number is border times 10 plus position, for
// example 73.
TEST_F(DisplayEntryTest, TilingValuesFollowThePlacementUsed) {
    struct Case {
        int16_t border, position;
        const char *tile, *style;
    } const cases[] = {
        {0, 1, "1", "0"}, {0, 2, "0", "0"}, {0, 3, "0", "2"}, {0, 4, "0", "0"},
        {0, 0, "0", "0"}, {7, 1, "0", "0"}, {7, 3, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border * 10 + c.position);
        Options.Border = c.border;
        list.SetEntryPosition(0, c.position);
        env.registry.setValue(Hive::CurrentUser, kDesktopKey, QStringLiteral("TileWallpaper"),
                              QStringLiteral("x"));
        show(0);
        EXPECT_EQ(value(kDesktopKey, QStringLiteral("TileWallpaper")), QLatin1String(c.tile));
        EXPECT_EQ(value(kDesktopKey, QStringLiteral("WallPaperStyle")), QLatin1String(c.style));
        EXPECT_EQ(desktop.applied.last().tile, *c.tile == '1');
        EXPECT_EQ(desktop.applied.last().style, *c.style == '2' ? 2 : 0);
    }
}

// A colour is a 0xBBGGRR value, so 0xC0E0FF reads 255 224 192. Parsing needs exactly three
// numbers, each at most 255.
TEST(BackgroundText, RedGreenBlueInDecimal) {
    EXPECT_EQ(backgroundText(0x0080FF), QStringLiteral("255 128 0"));
    EXPECT_EQ(backgroundText(0xC0E0FF), QStringLiteral("255 224 192"));
    EXPECT_EQ(backgroundText(0x004080), QStringLiteral("128 64 0"));
    EXPECT_EQ(backgroundText(0), QStringLiteral("0 0 0"));
    EXPECT_EQ(parseBackgroundText(QStringLiteral("255 224 192")), 0xC0E0FF);
    EXPECT_FALSE(parseBackgroundText(QStringLiteral("255 224")));
    EXPECT_FALSE(parseBackgroundText(QStringLiteral("256 0 0")));
}

// The rules are checked in order. The run's first display stamps only when the schedule is due. A
// display not asked to stamp does not stamp. The same picture again does not stamp even when
// asked, and its path is matched regardless of case, as the upper-cased copy shows. Only a new
// picture asked for stamps, with the clock's time.
TEST_F(DisplayEntryTest, StampRules) {
    const QDateTime before = Options.LastUpdateTime;
    const QString stamp = QStringLiteral("LastUpdateTime");

    show(0, true); // first display of the run, schedule never due: no stamp
    EXPECT_EQ(Options.LastUpdateTime, before);
    EXPECT_FALSE(option(stamp));

    show(1, false); // another picture, not asked for
    EXPECT_EQ(Options.LastUpdateTime, before);

    CurrentWallpaper.Path = list.GetEntryPath(1).toUpper();
    show(1, true); // the same picture again, in any case
    EXPECT_EQ(Options.LastUpdateTime, before);

    show(2, true);
    EXPECT_EQ(Options.LastUpdateTime, env.clock.now());
    EXPECT_EQ(option(stamp), formatGeneralDate(env.clock.now()));
}

// With schedule option 0 and interval 60 the schedule is due, so the run's first display stamps
// although stamp is false.
TEST_F(DisplayEntryTest, FirstDisplayStampsWhenTheScheduleIsDueWhateverTheCallerSaid) {
    list.SetSchUpdateOption(0);
    list.SetSchInterval(60);
    show(0, false);
    EXPECT_EQ(Options.LastUpdateTime, env.clock.now());
}

// An empty list's count is 0, so index 0 clears the desktop: the wallpaper path is empty, the
// background is 0 0 0 and ActiveItem is 0.
TEST_F(DisplayEntryTest, IndexEqualToTheCountClearsTheDesktop) {
    clsMagicList empty;
    DisplayListEntry(empty, 0, false);
    ASSERT_EQ(desktop.applied.size(), 1);
    EXPECT_TRUE(desktop.applied[0].wallpaperPath.isEmpty());
    // Where the bitmap is goes along, so that a desktop can remove the
    // pictures it made of it, even when none was shown in this run.
    EXPECT_EQ(desktop.applied[0].bitmapPath, env.folders.documents + QStringLiteral("/ZOZ.bmp"));
    EXPECT_EQ(value(kDesktopKey, QStringLiteral("Wallpaper")), QString());
    EXPECT_EQ(value(kColorsKey, QStringLiteral("Background")), QStringLiteral("0 0 0"));
    EXPECT_EQ(option(QStringLiteral("ActiveItem")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("Software\\SetWallPaper\\Options"), QStringLiteral("LastFile")),
              QString());
}

// Index -1 and index 4, which is past the clearing index 3, are ignored: no desktop call is made
// and no registry key is written.
TEST_F(DisplayEntryTest, IndexesOutsideTheListChangeNothing) {
    show(-1);
    show(4);
    EXPECT_TRUE(desktop.applied.isEmpty());
    EXPECT_TRUE(env.registry.data(Hive::CurrentUser).keys().isEmpty());
}

// Answering No keeps all three entries, leaves the desktop uncalled and keeps the TileWallpaper 1
// set beforehand.
TEST_F(DisplayEntryTest, MissingPictureOffersRemovalAndNoChangesNothing) {
    QFile::remove(list.GetEntryPath(1));
    env.registry.setValue(Hive::CurrentUser, kDesktopKey, QStringLiteral("TileWallpaper"),
                          QStringLiteral("1"));
    env.errors.answers = {answer::No};
    show(1);
    ASSERT_EQ(env.errors.calls.size(), 1);
    const auto& call = env.errors.calls[0];
    EXPECT_EQ(call.message,
              QStringLiteral("Can not set Wallpaper Image:\r\n\r\nThe File is missing. "));
    EXPECT_EQ(call.question,
              QStringLiteral("Do you wish to remove this entry from your Magic List?"));
    EXPECT_EQ(call.buttons, 0);
    EXPECT_TRUE(call.title.isEmpty());
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(desktop.applied.isEmpty());
    EXPECT_EQ(value(kDesktopKey, QStringLiteral("TileWallpaper")), QStringLiteral("1"));
    EXPECT_FALSE(option(QStringLiteral("ActiveItem")));
    EXPECT_TRUE(CurrentWallpaper.Path.isEmpty());
}

// A file that exists but cannot be read gives format error 20009 and a differently worded
// question. Yes removes that entry, and the two left are both other files.
TEST_F(DisplayEntryTest, UnreadablePictureIsRemovedOnYes) {
    const QString broken = list.GetEntryPath(1);
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("garbage");
    f.close();
    env.errors.answers = {answer::Yes};
    show(1);
    ASSERT_EQ(env.errors.calls.size(), 1);
    EXPECT_EQ(env.errors.calls[0].message,
              QStringLiteral("Can not set Wallpaper Image\r\nError: 20009  Invalid File Format"));
    EXPECT_EQ(env.errors.calls[0].question,
              QStringLiteral("Do you want to remove this file from your Magic List?"));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_NE(list.GetEntryPath(0), broken);
    EXPECT_NE(list.GetEntryPath(1), broken);
    EXPECT_TRUE(desktop.applied.isEmpty());
}

// The presenter deletes entry 0 while the question is open, which moves C to index 1. Yes must not
// remove C, so the list ends with two entries and C still at index 1.
TEST_F(DisplayEntryTest, YesRemovesNothingWhenTheListChangedUnderTheQuestion) {
    QFile::remove(list.GetEntryPath(1));
    ScriptedErrorPresenter presenter;
    presenter.otherwise = answer::Yes;
    setErrorPresenter(&presenter);
    const QString third = list.GetEntryPath(2);
    presenter.duringQuestion = [&] { list.DeleteItem(0); }; // index 1 is now C
    show(1);
    setErrorPresenter(&env.errors);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetEntryPath(1), third);
}

// A folder at the bitmap's path makes the write fail. The result is one plain message with no
// question, and nothing is applied or recorded.
TEST_F(DisplayEntryTest, BitmapThatCannotBeWrittenIsToldOnceAndRecordsNothing) {
    QDir().mkpath(env.folders.documents + QStringLiteral("/ZOZ.bmp")); // a folder in its way
    show(0);
    ASSERT_EQ(env.errors.calls.size(), 1);
    EXPECT_FALSE(env.errors.calls[0].isQuestion);
    EXPECT_EQ(env.errors.calls[0].buttons, 0);
    EXPECT_FALSE(env.errors.calls[0].message.isEmpty());
    EXPECT_TRUE(desktop.applied.isEmpty());
    EXPECT_FALSE(option(QStringLiteral("ActiveItem")));
    EXPECT_FALSE(value(kDesktopKey, QStringLiteral("TileWallpaper")));
    EXPECT_TRUE(CurrentWallpaper.Path.isEmpty());
}

// The desktop is asked for style 2 (position 3) and refuses. Every registry value set beforehand
// must survive, so registry writes only follow a desktop that accepts.
TEST_F(DisplayEntryTest, DesktopThatRefusesKeepsTheDesktopValuesItHad) {
    const struct {
        QString key, name, value;
    } before[] = {
        {kDesktopKey, QStringLiteral("Wallpaper"), QStringLiteral("/old/wallpaper.bmp")},
        {kDesktopKey, QStringLiteral("TileWallpaper"), QStringLiteral("1")},
        {kDesktopKey, QStringLiteral("WallPaperStyle"), QStringLiteral("0")},
        {kColorsKey, QStringLiteral("Background"), QStringLiteral("1 2 3")},
        {QStringLiteral("Software\\SetWallPaper\\Options"), QStringLiteral("LastFile"),
         QStringLiteral("/old/picture.jpg")},
    };
    for (const auto& v : before)
        env.registry.setValue(Hive::CurrentUser, v.key, v.name, v.value);
    desktop.failure = QStringLiteral("no session bus");
    list.SetEntryPosition(0, 3);
    show(0);
    ASSERT_EQ(desktop.applied.size(), 1);
    EXPECT_EQ(desktop.applied[0].style, 2); // what was asked of the desktop
    for (const auto& v : before)
        EXPECT_EQ(value(v.key, v.name), v.value) << v.name.toStdString();
}

// Both attempts reach the desktop, but there is only one message in the run, carrying the
// desktop's own reason, and neither attempt counts as shown.
TEST_F(DisplayEntryTest, DesktopThatRefusesIsToldOncePerRunAndNeverCountsAsShown) {
    desktop.failure = QStringLiteral("no session bus");
    show(0);
    show(1);
    ASSERT_EQ(env.errors.calls.size(), 1);
    EXPECT_TRUE(env.errors.calls[0].message.contains(QStringLiteral("no session bus")));
    EXPECT_EQ(desktop.applied.size(), 2);
    EXPECT_FALSE(option(QStringLiteral("ActiveItem")));
    EXPECT_TRUE(CurrentWallpaper.Path.isEmpty());
}

TEST_F(DisplayEntryTest, ADesktopThatIsNotThereNeverCountsAsShown) {
    // With no desktop service at all, nothing is recorded. The fixture's desktop is put back
    // because services() outlives the test.
    services().desktop = nullptr;
    show(0);
    EXPECT_FALSE(option(QStringLiteral("ActiveItem")));
    EXPECT_TRUE(CurrentWallpaper.Path.isEmpty());
    services().desktop = &desktop;
}

TEST_F(DisplayEntryTest, ADesktopNobodySetRefusesTheWallpaperAndSaysSo) {
    // This desktop refuses the wallpaper, and the single message begins with the usual prefix.
    services().desktop = standInServices().desktop;
    show(0);
    ASSERT_EQ(env.errors.calls.size(), 1);
    EXPECT_TRUE(
        env.errors.calls[0].message.startsWith(QStringLiteral("Can not set Wallpaper Image")));
    EXPECT_TRUE(CurrentWallpaper.Path.isEmpty());
    services().desktop = &desktop;
}

// A new monitor layout: what the desktop shows is shown again, rendered
// for the primary monitor there is now, and nothing is recorded.
TEST_F(DisplayEntryTest, ANewLayoutShowsTheEntryAgainForItAndRecordsNothing) {
    // The schedule is due, so the first display stamps. The settings are then serialized and the
    // clock moved an hour, so any new stamp or registry write would show.
    ASSERT_GE(list.AddItem(picture(QStringLiteral("D"), QSize(200, 100)), 0x0080FF, 4), 0);
    list.SetSchUpdateOption(0);
    list.SetSchInterval(60);
    show(3); // due: stamped
    const QString bitmap = env.folders.documents + QStringLiteral("/ZOZ.bmp");
    ASSERT_EQ(QImage(bitmap).size(), QSize(1024, 512));
    const QByteArray settings = env.registry.data(Hive::CurrentUser).serialize(QString());
    ASSERT_TRUE(option(QStringLiteral("LastUpdateTime")));
    const QDateTime stamped = Options.LastUpdateTime;
    env.clock.advanceSeconds(3600);

    // The primary monitor is now 800 x 600.
    env.screen.width = 800;
    env.screen.height = 600;
    // After the primary monitor shrinks to 800 x 600, the bitmap is rendered again at 800 x 400
    // and bitmapFor now serves 1024 x 768. Settings, stamp and active entry stay as they were.
    EXPECT_TRUE(ShowWallpaperAgain());
    ASSERT_EQ(desktop.applied.size(), 2);
    EXPECT_EQ(QImage(bitmap).size(), QSize(800, 400));
    const DesktopValues& again = desktop.applied[1];
    EXPECT_EQ(again.wallpaperPath, bitmap);
    EXPECT_EQ(again.background, 0x0080FF);
    ASSERT_TRUE(again.bitmapFor);
    EXPECT_EQ(again.bitmapFor(QSize(1024, 768)).size(), QSize(1024, 512));
    EXPECT_TRUE(again.bitmapFor(QSize(800, 600)).isNull()); // that one is the bitmap
    EXPECT_EQ(env.registry.data(Hive::CurrentUser).serialize(QString()), settings);
    EXPECT_EQ(Options.LastUpdateTime, stamped);
    EXPECT_EQ(list.GetActiveEntry(), 3);
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

TEST_F(DisplayEntryTest, WhatIsShownAgainIsWhatTheDesktopTookLast) {
    // Nothing shown in this run: the desktop keeps what it has.
    EXPECT_TRUE(ShowWallpaperAgain());
    EXPECT_TRUE(desktop.applied.isEmpty());

    show(0);
    desktop.failure = QStringLiteral("refused");
    show(1);
    desktop.failure.clear();
    desktop.applied.clear();
    // The refused entry never reached the desktop: the first one is shown.
    EXPECT_TRUE(ShowWallpaperAgain());
    ASSERT_EQ(desktop.applied.size(), 1);
    EXPECT_EQ(desktop.applied[0].background, 0x0080FF);
    EXPECT_EQ(QImage(desktop.applied[0].wallpaperPath).size(), QSize(64, 48));

    // Cleared from the tray: cleared again, in the colour it kept.
    int16_t position = 2;
    int32_t rotation = 0;
    // Clearing goes through SetWallpaperImage with an empty path. The repeat clears again and
    // keeps the background taken last, 0x0080FF.
    ASSERT_EQ(SetWallpaperImage(QString(), position, -1, -1, 0, 0, 0, rotation), 0);
    EXPECT_TRUE(ShowWallpaperAgain());
    ASSERT_EQ(desktop.applied.size(), 3);
    EXPECT_TRUE(desktop.applied[2].wallpaperPath.isEmpty());
    EXPECT_EQ(desktop.applied[2].background, 0x0080FF);
}

// With the source picture gone, the existing 64 x 48 bitmap is handed over as it is, with no
// renderer, no error and no removal. Once the bitmap is gone too, nothing is applied, though the
// call still returns true.
TEST_F(DisplayEntryTest, APictureGoneSinceLeavesTheBitmapPlacedForTheNewLayout) {
    show(0);
    const QString bitmap = env.folders.documents + QStringLiteral("/ZOZ.bmp");
    ASSERT_TRUE(QFile::remove(list.GetEntryPath(0)));
    env.screen.width = 800;
    EXPECT_TRUE(ShowWallpaperAgain());
    ASSERT_EQ(desktop.applied.size(), 2);
    EXPECT_EQ(desktop.applied[1].wallpaperPath, bitmap);
    EXPECT_FALSE(desktop.applied[1].bitmapFor);
    EXPECT_EQ(QImage(bitmap).size(), QSize(64, 48));
    EXPECT_TRUE(env.errors.calls.isEmpty());
    EXPECT_EQ(list.GetCount(), 3);

    // And with the bitmap gone too, nothing is left to show.
    ASSERT_TRUE(QFile::remove(bitmap));
    EXPECT_TRUE(ShowWallpaperAgain());
    EXPECT_EQ(desktop.applied.size(), 2);
}

// While a BusyWork lives, ShowWallpaperAgain returns false and applies nothing. Once it ends, the
// same call applies.
TEST_F(DisplayEntryTest, NotWhileLongWorkRunsButOnceItIsDone) {
    show(0);
    {
        const BusyWork work;
        EXPECT_FALSE(ShowWallpaperAgain());
        EXPECT_EQ(desktop.applied.size(), 1);
    }
    EXPECT_TRUE(ShowWallpaperAgain());
    EXPECT_EQ(desktop.applied.size(), 2);
}

// Keeps what it is handed, as a desktop whose shell is not there yet does;
// the test says when the shell has come and what it made of the values.
class LateDesktop final : public Desktop {
public:
    QString name() const override { return QStringLiteral("KDE Plasma"); }
    QString apply(const DesktopValues&) override { return {}; }
    // Records each value set and replaces any earlier callback with this one, so only the latest
    // hand-over can be settled.
    Handed handOver(const DesktopValues& values, Settled settled) override {
        kept << values;
        settled_ = std::move(settled);
        return {true, {}};
    }
    // The latest values are taken (an empty problem) or refused.
    void settle(const QString& problem) {
        // exchange clears the callback before calling it. Settling twice without a new hand-over
        // therefore fails the assertion instead of settling again.
        const Settled settled = std::exchange(settled_, nullptr);
        ASSERT_TRUE(settled);
        settled(problem);
    }

    QList<DesktopValues> kept;

private:
    Settled settled_;
};

// The program's list, shown on a desktop that takes its wallpapers late.
class LateDisplayTest : public DisplayEntryTest {
protected:
    void SetUp() override {
        DisplayEntryTest::SetUp();
        // The list is saved so it has a file path for ActiveList. It is then copied into
        // ActiveMagicList, which these tests display and inspect.
        list.Save();
        ActiveMagicList = list;
        services().desktop = &late;
    }
    // services() is shared, so the recording desktop is put back for the next test.
    void TearDown() override { services().desktop = &desktop; }
    void showActive(int16_t index) { DisplayListEntry(ActiveMagicList, index, true); }

    LateDesktop late;
};

// The display is requested at clock time T with the schedule due. Nothing is recorded until
// settle, 30 s later, and the stamp is then T + 30, the moment the desktop took it.
TEST_F(LateDisplayTest, ADisplayTheDesktopTakesLateCountsWhenItIsTaken) {
    // Due: the run's first display stamps the time of the change.
    ActiveMagicList.SetSchUpdateOption(0);
    ActiveMagicList.SetSchInterval(60);
    Options.LastUpdateTime = QDateTime(QDate(2000, 1, 1), QTime(12, 0));
    const QDateTime requested = env.clock.now();
    showActive(1);
    ASSERT_EQ(late.kept.size(), 1);
    EXPECT_TRUE(env.errors.calls.isEmpty());
    // Nothing counts yet: the desktop shows what it showed.
    EXPECT_FALSE(option(QStringLiteral("ActiveItem")));
    EXPECT_FALSE(value(kDesktopKey, QStringLiteral("Wallpaper")));
    EXPECT_FALSE(
        value(QStringLiteral("Software\\SetWallPaper\\Options"), QStringLiteral("LastFile")));
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 0);
    EXPECT_TRUE(CurrentWallpaper.Path.isEmpty());
    EXPECT_EQ(Options.LastUpdateTime, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));

    env.clock.advanceSeconds(30);
    late.settle(QString());
    EXPECT_TRUE(env.errors.calls.isEmpty());
    EXPECT_EQ(option(QStringLiteral("ActiveItem")), QStringLiteral("1"));
    EXPECT_EQ(option(QStringLiteral("ActiveList")), ActiveMagicList.GetFilePath());
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 1);
    EXPECT_EQ(value(kDesktopKey, QStringLiteral("Wallpaper")), late.kept[0].wallpaperPath);
    EXPECT_EQ(value(kColorsKey, QStringLiteral("Background")), QStringLiteral("255 128 0"));
    EXPECT_EQ(value(QStringLiteral("Software\\SetWallPaper\\Options"), QStringLiteral("LastFile")),
              ActiveMagicList.GetEntryPath(1));
    EXPECT_EQ(CurrentWallpaper.Path, ActiveMagicList.GetEntryPath(1));
    // The change happened when the desktop took it.
    EXPECT_EQ(Options.LastUpdateTime, requested.addSecs(30));
}

// Two hand-overs end in one refusal. The result is a single message prefixed with the desktop's
// name, and nothing is recorded.
TEST_F(LateDisplayTest, ARefusalAfterTheWaitIsToldOnceAndRecordsNothing) {
    showActive(1);
    showActive(2);
    late.settle(QStringLiteral("plasmashell is not running"));
    ASSERT_EQ(env.errors.calls.size(), 1);
    EXPECT_EQ(
        env.errors.calls[0].message,
        QStringLiteral("Can not set Wallpaper Image\r\nKDE Plasma: plasmashell is not running"));
    EXPECT_FALSE(option(QStringLiteral("ActiveItem")));
    EXPECT_FALSE(value(kDesktopKey, QStringLiteral("Wallpaper")));
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 0);
    EXPECT_TRUE(CurrentWallpaper.Path.isEmpty());
}

// What was shown while the desktop waited counts in turn once it takes the
// last of it, as far as the list still has those entries.
TEST_F(LateDisplayTest, WhatWasShownWhileTheDesktopWaitedCountsInTurn) {
    // Each case shows 1 then 2 and settles once. The active item follows the last entry shown as
    // far as the list still has it: 2 normally, 1 when entry 2 was deleted, and nothing when
    // another list replaced this one.
    const struct Case {
        const char* what;
        std::function<void()> meanwhile;
        std::optional<QString> activeItem;
        int16_t active;
    } cases[] = {
        {"nothing else", [] {}, QStringLiteral("2"), 2},
        {"the last entry removed", [] { ActiveMagicList.DeleteItem(2); }, QStringLiteral("1"), 1},
        {"another list opened",
         [this] {
             clsMagicList other;
             ASSERT_GE(other.AddItem(picture(QStringLiteral("D")), 0, 2), 0);
             other.Save();
             ActiveMagicList = other;
         },
         std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State is reset each round so one case's records do not carry into the next.
        env.registry.data(Hive::CurrentUser).clear();
        CurrentWallpaper = CurrentWallpaperRecord{};
        ActiveMagicList = list;
        const QString last = ActiveMagicList.GetEntryPath(2);
        showActive(1);
        showActive(2);
        c.meanwhile();
        late.settle(QString());
        EXPECT_EQ(option(QStringLiteral("ActiveItem")), c.activeItem);
        EXPECT_EQ(ActiveMagicList.GetActiveEntry(), c.active);
        // The desktop shows the last one, whatever the list has.
        EXPECT_EQ(CurrentWallpaper.Path, last);
        EXPECT_TRUE(env.errors.calls.isEmpty());
    }
}

// A new layout while the desktop keeps a wallpaper for later: the kept one
// is composed for the layout there is when the desktop takes it, and the
// older one shown again would take its place.
TEST_F(LateDisplayTest, ANewLayoutLeavesTheWallpaperTheDesktopKeepsInItsPlace) {
    // While entry 2 waits, ShowWallpaperAgain hands nothing over, since the older taken entry
    // would replace the kept one. After 2 is taken, a repeat hands it over with the same
    // background.
    showActive(1);
    late.settle(QString());
    showActive(2);
    ASSERT_EQ(late.kept.size(), 2);
    EXPECT_TRUE(ShowWallpaperAgain());
    EXPECT_EQ(late.kept.size(), 2);

    late.settle(QString());
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 2);
    // Taken: that one is what a later layout shows again.
    EXPECT_TRUE(ShowWallpaperAgain());
    ASSERT_EQ(late.kept.size(), 3);
    EXPECT_EQ(late.kept[2].background, late.kept[1].background);
}

// A settle taken during BusyWork is held back, not dropped. It is recorded through the event loop
// after the work ends, polled here for up to 2 s.
TEST_F(LateDisplayTest, LongWorkIsNotInterruptedByWhatTheDesktopTookLate) {
    showActive(1);
    {
        const BusyWork work;
        late.settle(QString());
        EXPECT_FALSE(option(QStringLiteral("ActiveItem")));
        EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 0);
    }
    QElapsedTimer waited;
    waited.start();
    while (!option(QStringLiteral("ActiveItem")) && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(option(QStringLiteral("ActiveItem")), QStringLiteral("1"));
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 1);
}

} // namespace
