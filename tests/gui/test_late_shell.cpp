#include "platform/desktop/WaitsForShell.h"
#include "tests/gui/test_life_helpers.h"
#include "tests/platform/desktop/LatePlasma.h"

#include <QElapsedTimer>
#include <memory>

namespace {

using namespace std::chrono_literals;

// A start at a Plasma login: the program comes up before plasmashell has
// its name on the session bus.
class LateShellTest : public LifeTest {
protected:
    void SetUp() override {
        LifeTest::SetUp();
        if (!plasma.ok())
            GTEST_SKIP() << "no D-Bus bus of the test's own (dbus-daemon is not installed)";
        makeList(3, 1); // never due: the start shows entry 1 again
    }
    void TearDown() override {
        LifeTest::TearDown();
        services().desktop = &desktop;
    }
    void usePlasma(std::chrono::milliseconds bound) {
        waiting = plasma.desktop(bound);
        services().desktop = waiting.get();
    }

    LatePlasma plasma;
    std::unique_ptr<WaitsForShell> waiting;
};

TEST_F(LateShellTest, ASilentStartGetsItsPictureWhenTheShellComesWithNoWindowOpened) {
    usePlasma(30s);
    plasma.shellComesAfter(2s);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Main({QStringLiteral("-SILENT")}));
    EXPECT_LT(clock.elapsed(), 1500) << "the start waited for the shell";
    EXPECT_TRUE(tray.shown);
    EXPECT_TRUE(MainForm->Timer1->isActive());
    EXPECT_TRUE(plasma.shell.scripts().isEmpty());
    EXPECT_FALSE(option(QStringLiteral("ActiveItem")));

    // The tray works meanwhile: the next picture is asked for, and waits too.
    tray.click(traymsg::LeftDoubleClick);
    EXPECT_LT(clock.elapsed(), 1500);
    LatePlasma::serveUntil(
        [&] { return !plasma.shell.scripts().isEmpty() && option(QStringLiteral("ActiveItem")); },
        10000);
    EXPECT_TRUE(plasma.shellCame());
    // The shell got the picture once, the latest one, and it counts.
    EXPECT_EQ(plasma.shell.scripts().size(), 1);
    EXPECT_EQ(option(QStringLiteral("ActiveItem")), QStringLiteral("2"));
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 2);
    EXPECT_EQ(CurrentWallpaper.Path, ActiveMagicList.GetEntryPath(2));
    EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
    EXPECT_EQ(windows.count(QStringLiteral("ControlPanel")), 0);
}

TEST_F(LateShellTest, ASilentStartWhoseShellNeverComesIsToldOnlyWhenTheTimeIsUp) {
    usePlasma(1500ms);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Main({QStringLiteral("-SILENT")}));
    // Nothing waits for the shell, and nothing is told yet.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(env.errors.calls.isEmpty());
    LatePlasma::serveUntil([&] { return !env.errors.calls.isEmpty(); }, 10000);
    EXPECT_GE(clock.elapsed(), 1500);
    ASSERT_EQ(env.errors.calls.size(), 1);
    EXPECT_EQ(
        env.errors.calls[0].message,
        QStringLiteral("Can not set Wallpaper Image\r\nKDE Plasma: plasmashell is not running"));
    EXPECT_FALSE(option(QStringLiteral("ActiveItem")));
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 1);
    EXPECT_TRUE(CurrentWallpaper.Path.isEmpty());
}

} // namespace
