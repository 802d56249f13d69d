/*
 * Tests PcmanfmDesktop, which composes the wallpaper into a numbered picture and hands it to
 * pcmanfm or pcmanfm-qt on a command line; a RecordingRunner keeps each command. With two monitors
 * the whole layout goes into one picture. For a pcmanfm that draws the desktop, the per-desktop
 * settings files are also rewritten while a RecordingPcmanfmProcess takes the desktop down and
 * makes it again. The static helpers withWallpaper and desktopProfileOf, which edit those files
 * and find pcmanfm's profile, are tested on their own.
 */
#include "platform/desktop/ComposedWallpaper.h"
#include "platform/desktop/PcmanfmDesktop.h"
#include "tests/common/ScopedVariable.h"
#include "tests/platform/desktop/RecordingPcmanfmProcess.h"
#include "tests/platform/desktop/RecordingRunner.h"
#include "tests/platform/desktop/WallpaperFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class PcmanfmDesktopTest : public WallpaperFixture {
protected:
    // A 24 x 16 screen as one monitor. layout is what the tests pass as the desktop's monitor
    // source.
    static QSize screen() { return {24, 16}; }
    static QList<Monitor> layout() { return singleMonitor(screen()); }
    // Pictures are numbered from 1 in the order they are prepared, in the fixture's directory.
    QString numbered(int n) const { return dir.path() + QStringLiteral("/.ZOZ-%1.bmp").arg(n); }
    // The picture the last command handed over.
    QString pictureOfLastCommand() const {
        // Index 1 is the last command's second word, after the program name. Any word other than a
        // set-wallpaper argument gives an empty string.
        const QString argument = runner.commands.last().value(1);
        const QString prefix = QStringLiteral("--set-wallpaper=");
        return argument.startsWith(prefix) ? argument.mid(prefix.size()) : QString();
    }

    RecordingRunner runner;
};

class PcmanfmVariantTest : public PcmanfmDesktopTest,
                           public ::testing::WithParamInterface<PcmanfmDesktop::Variant> {};

TEST_P(PcmanfmVariantTest, TheFileManagerShowsTheComposedScreenStretched) {
    const PcmanfmDesktop::Variant variant = GetParam();
    PcmanfmDesktop desktop(variant, runner, layout);
    const QString program = PcmanfmDesktop::programOf(variant);
    const std::string what = program.toStdString();

    // The tiled picture is composed at the screen's own size, so stretch mode shows it unscaled.
    ASSERT_EQ(desktop.apply(shown(true)), QString()) << what;
    ASSERT_EQ(runner.commands.size(), 1) << what;
    EXPECT_EQ(runner.commands.last(),
              (QStringList{program, QStringLiteral("--set-wallpaper=") + numbered(1),
                           QStringLiteral("--wallpaper-mode=stretch")}))
        << what;
    const QImage tiled(numbered(1));
    ASSERT_EQ(tiled.size(), screen()) << what;
    EXPECT_EQ(tiled.pixel(0, 0), qRgb(255, 0, 0)) << what;

    // Centred on the colour; the earlier picture goes once this one is set.
    ASSERT_EQ(desktop.apply(shown()), QString()) << what;
    // The second apply takes the next number, and numbered(1) is deleted once numbered(2) is set.
    EXPECT_EQ(pictureOfLastCommand(), numbered(2)) << what;
    const QImage centred(numbered(2));
    EXPECT_EQ(centred.pixel(0, 0), qRgb(255, 128, 0)) << what;
    // (12, 8) is the centre of 24 x 16, which lies inside the centred bitmap.
    EXPECT_EQ(centred.pixel(12, 8), qRgb(255, 0, 0)) << what;
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList{numbered(2)}) << what;

    // No wallpaper: the colour alone, as a picture.
    DesktopValues none;
    // The colour keeps red in its low byte, so 0xC0E0FF composes as red 255, green 224, blue 192.
    none.background = 0xC0E0FF;
    ASSERT_EQ(desktop.apply(none), QString()) << what;
    EXPECT_EQ(pictureOfLastCommand(), numbered(3)) << what;
    EXPECT_EQ(QImage(numbered(3)).pixel(12, 8), qRgb(255, 224, 192)) << what;
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList{numbered(3)}) << what;
}

// Runs the parameterised test once for each variant.
INSTANTIATE_TEST_SUITE_P(LXQtAndLXDE, PcmanfmVariantTest,
                         ::testing::Values(PcmanfmDesktop::Variant::LXQt,
                                           PcmanfmDesktop::Variant::LXDE));

TEST_F(PcmanfmDesktopTest, ClearedBeforeAnyPictureTheDesktopKeepsItsColour) {
    PcmanfmDesktop desktop(PcmanfmDesktop::Variant::LXQt, runner, layout);
    DesktopValues none;
    none.background = 0;
    // With background 0 and no picture ever made, there is nothing to compose onto, so only colour
    // mode is set.
    ASSERT_EQ(desktop.apply(none), QString());
    EXPECT_EQ(runner.commands.last(), (QStringList{QStringLiteral("pcmanfm-qt"),
                                                   QStringLiteral("--wallpaper-mode=color")}));
}

TEST_F(PcmanfmDesktopTest, AFailingCommandIsReportedAndItsPictureRemoved) {
    PcmanfmDesktop desktop(PcmanfmDesktop::Variant::LXDE, runner, layout);
    ASSERT_EQ(desktop.apply(shown()), QString());
    // Only a command carrying stretch fails, and that is the command the second apply makes.
    runner.failOn = QStringLiteral("--wallpaper-mode=stretch");
    const QString problem = desktop.apply(shown());
    EXPECT_TRUE(problem.contains(QStringLiteral("pcmanfm"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("No such key"))) << problem.toStdString();
    // The refused numbered(2) is deleted, while numbered(1), still shown, stays.
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList{numbered(1)});
}

// 24 x 16 primary at the right, 20 x 10 at the left.
QList<Monitor> twoMonitors() {
    // Together they span 44 x 16. The left monitor leaves rows 10 to 15 below it to the colour.
    Monitor left, right;
    left.geometry = left.logical = QRect(0, 0, 20, 10);
    right.geometry = right.logical = QRect(20, 0, 24, 16);
    right.primary = true;
    return {left, right};
}

// Both are handed the whole layout, each monitor's part composed for it:
// pcmanfm-qt stretches it over its one desktop; pcmanfm's first desktop
// shows its part of it at once, and pcmanfm makes its desktops again with
// every desktop's settings written while they are down, over what it saved
// as it took them down. Without a pcmanfm drawing the desktop there is
// nothing to make again, nor a profile to write the settings under.
TEST_F(PcmanfmDesktopTest, WithTwoMonitorsBothGetTheWholeLayout) {
    struct Case {
        const char* what;
        PcmanfmDesktop::Variant variant;
        const char* mode;
        const char* profile;
        int remakes;
    } const cases[] = {
        {"LXQt", PcmanfmDesktop::Variant::LXQt, "--wallpaper-mode=stretch", "LXDE", 0},
        {"LXDE", PcmanfmDesktop::Variant::LXDE, "--wallpaper-mode=screen", "LXDE", 1},
        {"LXDE without its desktop", PcmanfmDesktop::Variant::LXDE, "--wallpaper-mode=screen", "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own config home, so one case's settings files cannot be seen by
        // another.
        const QString config = dir.path() + QStringLiteral("/") + QLatin1String(c.what);
        const ScopedVariable configHome("XDG_CONFIG_HOME", config.toLocal8Bit());
        const QString settings = config + QStringLiteral("/pcmanfm/LXDE");
        const QString program = PcmanfmDesktop::programOf(c.variant);
        RecordingRunner tool;
        // An empty profile means no pcmanfm is drawing the desktop.
        auto process = std::make_unique<RecordingPcmanfmProcess>(QLatin1String(c.profile));
        RecordingPcmanfmProcess& pcmanfm = *process;
        // Runs while pcmanfm is taken down. It writes the second desktop's settings with a colour
        // mode and an icon position, so the check below shows the mode is written over and the
        // icon is kept.
        pcmanfm.takingDown = [&settings] {
            QDir().mkpath(settings);
            QFile second(settings + QStringLiteral("/desktop-items-1.conf"));
            ASSERT_TRUE(second.open(QIODevice::WriteOnly));
            second.write("[*]\nwallpaper_mode=color\n\n[note.txt]\nx=30\ny=40\n");
        };
        // The desktop owns the process. The reference reads its remake count while the desktop is
        // still alive.
        PcmanfmDesktop desktop(c.variant, tool, twoMonitors, std::move(process));
        ASSERT_EQ(desktop.apply(shown()), QString());
        const QString picture = ComposedWallpaper::picturesOf(bitmap).value(0);
        EXPECT_EQ(tool.commands,
                  (QList<QStringList>{{program, QStringLiteral("--set-wallpaper=") + picture,
                                       QLatin1String(c.mode)}}));
        const QImage layout(picture);
        // 20 + 24 wide, and as tall as the taller monitor.
        ASSERT_EQ(layout.size(), QSize(44, 16));
        // The 8 x 6 bitmap centred in 20 x 10 starts at (6, 2). Centred in 24 x 16 it starts at
        // (8, 5), which is x 28 across the layout.
        EXPECT_EQ(layout.pixel(6, 2), qRgb(255, 0, 0)); // centred in the left one
        EXPECT_EQ(layout.pixel(5, 2), qRgb(255, 128, 0));
        EXPECT_EQ(layout.pixel(28, 5), qRgb(255, 0, 0)); // and in the right one
        EXPECT_EQ(layout.pixel(27, 5), qRgb(255, 128, 0));
        EXPECT_EQ(layout.pixel(10, 13), qRgb(255, 128, 0)); // below the left one

        EXPECT_EQ(pcmanfm.remakes, c.remakes);
        QFile first(settings + QStringLiteral("/desktop-items-0.conf"));
        QFile second(settings + QStringLiteral("/desktop-items-1.conf"));
        // The settings files are written only when the desktop is made again.
        EXPECT_EQ(first.exists(), c.remakes > 0);
        EXPECT_EQ(second.exists(), c.remakes > 0);
        if (c.remakes > 0) {
            // Both files' [*] group ends with screen mode, common wallpaper and the picture. The
            // second file then keeps its saved icon group.
            const QByteArray set =
                "[*]\nwallpaper_mode=screen\nwallpaper_common=1\nwallpaper=" + picture.toUtf8() +
                "\n\n";
            ASSERT_TRUE(first.open(QIODevice::ReadOnly));
            EXPECT_EQ(first.readAll(), set);
            ASSERT_TRUE(second.open(QIODevice::ReadOnly));
            EXPECT_EQ(second.readAll(), set + "[note.txt]\nx=30\ny=40\n");
        }
    }
}

// Desktops pcmanfm does not make again are told of. The first monitor shows
// the new picture from the command line, and the others may still show the
// one before: both stay.
TEST_F(PcmanfmDesktopTest, DesktopsNotMadeAgainAreReported) {
    const ScopedVariable configHome("XDG_CONFIG_HOME",
                                    (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    auto process = std::make_unique<RecordingPcmanfmProcess>();
    RecordingPcmanfmProcess& pcmanfm = *process;
    PcmanfmDesktop desktop(PcmanfmDesktop::Variant::LXDE, runner, twoMonitors, std::move(process));
    ASSERT_EQ(desktop.apply(shown()), QString());
    // From here the remake fails with this message, which apply returns.
    pcmanfm.failure = QStringLiteral("pcmanfm did not show its desktop again");
    EXPECT_EQ(desktop.apply(shown()), pcmanfm.failure);
    // Neither picture is removed: the first monitor shows numbered(2), and the others may still
    // show numbered(1).
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), (QStringList{numbered(1), numbered(2)}));
}

// Keys already in [*] change in place, and missing keys are added at the group's end. A [*] group
// is put first when there is none, and other groups pass through unchanged.
TEST(PcmanfmSettings, OnlyTheWallpaperOfTheDesktopsOwnGroupChanges) {
    struct Case {
        const char* what;
        QByteArray before, after;
    } const cases[] = {
        {"none yet", "", "[*]\nwallpaper_mode=screen\nwallpaper_common=1\nwallpaper=/p.bmp\n\n"},
        {"as pcmanfm writes them, icons included",
         "[*]\nwallpaper_mode=color\nwallpaper_common=0\nwallpapers_configured=2\n"
         "wallpaper0=/a.png\nwallpaper1=/b.png\ndesktop_bg=#000000\n\n"
         "[trash:///]\nx=10\ny=20\n\n",
         "[*]\nwallpaper_mode=screen\nwallpaper_common=1\nwallpapers_configured=2\n"
         "wallpaper0=/a.png\nwallpaper1=/b.png\ndesktop_bg=#000000\nwallpaper=/p.bmp\n\n"
         "[trash:///]\nx=10\ny=20\n\n"},
        {"icons only", "[Home]\nx=1\ny=2\n",
         "[*]\nwallpaper_mode=screen\nwallpaper_common=1\nwallpaper=/p.bmp\n\n[Home]\nx=1\ny=2\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PcmanfmDesktop::withWallpaper(c.before, QStringLiteral("screen"),
                                                QStringLiteral("/p.bmp")),
                  c.after)
            << c.what;
    // No picture: the colour only, the last picture's name kept.
    EXPECT_EQ(PcmanfmDesktop::withWallpaper("[*]\nwallpaper=/old.bmp\n", QStringLiteral("color"),
                                            QString()),
              "[*]\nwallpaper=/old.bmp\nwallpaper_mode=color\nwallpaper_common=1\n");
}

// A profile counts only on a pcmanfm command line that has --desktop. It may follow --profile or
// -p as the next word, come after =, or sit directly after -p. Without any profile the answer is
// default; without --desktop, or for pcmanfm-qt, it is empty.
TEST(PcmanfmSettings, TheProfileIsTheOneOfThePcmanfmThatDrawsTheDesktop) {
    struct Case {
        QStringList commandLine;
        const char* profile;
    } const cases[] = {
        {{"pcmanfm", "--desktop", "--profile", "LXDE"}, "LXDE"},
        {{"/usr/bin/pcmanfm", "--desktop", "--profile=lubuntu"}, "lubuntu"},
        {{"pcmanfm", "-p", "LXDE-pi", "--desktop"}, "LXDE-pi"},
        {{"pcmanfm", "-pmine", "--desktop"}, "mine"},
        {{"pcmanfm", "--desktop"}, "default"},
        {{"pcmanfm", "--profile", "LXDE"}, ""}, // a file manager's window only
        {{"pcmanfm-qt", "--desktop"}, ""},      // the other one
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemPcmanfmProcess::desktopProfileOf(c.commandLine), QLatin1String(c.profile))
            << c.commandLine.join(u' ').toStdString();
}

} // namespace
