/*
 * Tests a desktop that hands values to a shell which may not be running yet. handOver returns at
 * once; while it waits it keeps only the latest values and later reports through the Settled
 * callback, either when the shell takes them or when the time given to plasma.desktop runs out.
 * Each test makes its desktop from a LatePlasma, makes the shell come late or never, and serves
 * events with serveUntil until a Told has been told. The tests are skipped when no private D-Bus
 * bus can be had.
 */
#include "platform/desktop/WaitsForShell.h"
#include "tests/platform/desktop/LatePlasma.h"
#include "tests/platform/desktop/WallpaperFixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

// What a desktop that waited told, when it told.
struct Told {
    bool told = false;
    QString problem;
    // The lambda holds a pointer to this Told, so the Told must still exist when the desktop calls
    // back; the test reads told and problem after serveUntil returns.
    Desktop::Settled callback() {
        return [this](const QString& p) {
            told = true;
            problem = p;
        };
    }
};

class WaitsForShellTest : public WallpaperFixture {
protected:
    void SetUp() override {
        WallpaperFixture::SetUp();
        if (!plasma.ok())
            GTEST_SKIP() << "no D-Bus bus of the test's own (dbus-daemon is not installed)";
    }

    LatePlasma plasma;
};

TEST_F(WaitsForShellTest, AShellThatComesLateGetsTheLatestValuesAndNothingWaitsForIt) {
    const std::unique_ptr<WaitsForShell> desktop = plasma.desktop(10s);
    Told first, second;
    QElapsedTimer clock;
    clock.start();
    // Both hand-overs happen before the shell comes. The second one replaces the first, which is
    // why first is never told.
    EXPECT_TRUE(desktop->handOver(shown(), first.callback()).waiting);
    DesktopValues black = shown();
    black.background = 0;
    EXPECT_TRUE(desktop->handOver(black, second.callback()).waiting);
    // Two hand-overs in under 1000 ms show that neither one blocks on the 10 s wait.
    EXPECT_LT(clock.elapsed(), 1000) << "the hand-over waited";

    plasma.shellComesAfter(1500ms);
    // The shell comes at 1500 ms, well inside the 8000 ms that events are served.
    LatePlasma::serveUntil([&] { return second.told; }, 8000);
    EXPECT_TRUE(plasma.shellCame());
    EXPECT_TRUE(second.told);
    EXPECT_EQ(second.problem, QString());
    EXPECT_FALSE(first.told); // replaced before the shell came
    // Only one script ran, and it carries the replacing values: background 0 shows in it as
    // "#000000".
    ASSERT_EQ(plasma.shell.scripts().size(), 1);
    EXPECT_TRUE(plasma.shell.scripts().first().contains(QStringLiteral("\"#000000\"")))
        << plasma.shell.scripts().first().toStdString();

    // Now that it is there, at once.
    Told third;
    // With the shell present, the result comes back in the Handed value itself: waiting is false,
    // problem is empty, and the callback is not called.
    const Desktop::Handed handed = desktop->handOver(shown(), third.callback());
    EXPECT_FALSE(handed.waiting);
    EXPECT_EQ(handed.problem, QString());
    EXPECT_EQ(plasma.shell.scripts().size(), 2);
    EXPECT_FALSE(third.told);
}

// A shell that has just taken its name may not have its desktops yet: its
// refusals are tried again until it takes the values.
TEST_F(WaitsForShellTest, AShellThatRefusesJustAfterComingIsAskedAgain) {
    const std::unique_ptr<WaitsForShell> desktop = plasma.desktop(10s);
    plasma.shell.refuseWith(QStringLiteral("there is no desktop to show it on"));
    Told told;
    ASSERT_TRUE(desktop->handOver(shown(), told.callback()).waiting);
    plasma.shellComesAfter(200ms);
    // The shell comes at 200 ms but refuses until 1800 ms, so at least one refused script comes
    // before the one that is taken.
    QTimer::singleShot(1800ms, [this] { plasma.shell.refuseWith({}); });
    LatePlasma::serveUntil([&] { return told.told; }, 8000);
    EXPECT_TRUE(told.told);
    EXPECT_EQ(told.problem, QString());
    EXPECT_GE(plasma.shell.scripts().size(), 2);
}

TEST_F(WaitsForShellTest, AShellThatNeverComesIsRefusedOnlyWhenTheTimeIsUp) {
    // A 1500 ms limit and no shell at all: the callback can only be told by the timeout, with the
    // problem text checked below.
    const std::unique_ptr<WaitsForShell> desktop = plasma.desktop(1500ms);
    Told told;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(desktop->handOver(shown(), told.callback()).waiting);
    LatePlasma::serveUntil([&] { return told.told; }, 8000);
    EXPECT_TRUE(told.told);
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_EQ(told.problem, QStringLiteral("plasmashell is not running"));
    // The refused picture went with the refusal.
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList());
}

} // namespace
