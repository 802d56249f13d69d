#include "engine/DisplayEntry.h"
#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "engine/WallpaperImage.h"
#include "platform/desktop/LayoutWatch.h"
#include "platform/desktop/PcmanfmDesktop.h"
#include "platform/desktop/PcmanfmProcess.h"
#include "platform/desktop/ProcessRunner.h"
#include "platform/desktop/X11Desktop.h"
#include "tests/common/EndProcess.h"
#include "tests/common/PictureKit.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TestEnvironment.h"
#include "tests/platform/PrivateBus.h"
#include "tests/xvfb/DummyXorg.h"
#include "tests/xvfb/RootWindowProbe.h"
#include "tests/xvfb/TwoHalves.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using namespace twohalves;

struct Probe {
    int x, y;
    QRgb expected;
};

// Best fit of the picture on 1024 x 768 at the left, and on 800 x 600 or
// 600 x 500 at its right.
const QList<Probe> kLeft{{200, 384, kRed}, {800, 384, kBlue}, {500, 100, kDesktop}};
const QList<Probe> kRight800{{1224, 300, kRed}, {1624, 300, kBlue}, {1200, 80, kDesktop}};
const QList<Probe> kRight600{{1174, 250, kRed}, {1474, 250, kBlue}, {1324, 90, kDesktop}};

// The same probes for the picture mirrored: red and blue change places.
QList<Probe> swapped(QList<Probe> probes) {
    for (Probe& p : probes)
        p.expected = p.expected == kRed ? kBlue : p.expected == kBlue ? kRed : p.expected;
    return probes;
}

// What shows at once is there within this: pcmanfm draws a new desktop in
// a fraction of it.
constexpr int kAtOnceMs = 2000;

// Ends a process the test did not start itself: asked politely first,
// killed when it does not go within five seconds.
void endDetached(qint64 pid) {
    ::kill(pid_t(pid), SIGTERM);
    if (!serveUntil([pid] { return !SystemPcmanfmProcess::running(pid); }, 5000))
        ::kill(pid_t(pid), SIGKILL);
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// The real file managers that draw LXQt's and LXDE's desktops, on two real
// outputs, in a home of their own with a session bus of their own; the
// program's commands reach them through the same environment.
class FileManagerDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (xorg.display().isEmpty())
            GTEST_SKIP() << xorg.why().toStdString();
        if (bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        display = std::make_unique<ScopedVariable>("DISPLAY", xorg.display().toLocal8Bit());
        address = std::make_unique<ScopedVariable>("DBUS_SESSION_BUS_ADDRESS",
                                                   bus.address().toLocal8Bit());
        config = std::make_unique<ScopedVariable>(
            "XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
        // The commands find the running desktop by where it keeps its
        // socket, under its home, and draw nothing of their own.
        homeFolder = std::make_unique<ScopedVariable>("HOME", home.path().toLocal8Bit());
        platform = std::make_unique<ScopedVariable>("QT_QPA_PLATFORM", "xcb");
        probe = std::make_unique<RootWindowProbe>(xorg.display());
        ASSERT_TRUE(probe->connected());
        Options.Border = 0;
        Options.DisplayMMessage = false;
        QDir().mkpath(Options.PrivateMagicListPath);
        ASSERT_GE(list.AddItem(saveImage(picture(), env.path(QStringLiteral("halves.png")), "PNG"),
                               int32_t(kDesktopBgr), 4),
                  0);
        ASSERT_GE(list.AddItem(saveImage(picture().mirrored(true, false),
                                         env.path(QStringLiteral("mirrored.png")), "PNG"),
                               int32_t(kDesktopBgr), 4),
                  0);
    }
    void TearDown() override {
        services().desktop = nullptr;
        endProcess(fileManager);
        // The pcmanfm started again in place of the test's own.
        if (xorg.display().isEmpty())
            return;
        if (const std::optional<StartedProcess> again = SystemPcmanfmProcess::find(xorg.display()))
            endDetached(again->pid);
    }

    // Starts the file manager's desktop and waits until its window is up.
    void startDesktop(const QString& program, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("SESSION_MANAGER"));
        fileManager.setProcessEnvironment(environment);
        fileManager.setProcessChannelMode(QProcess::MergedChannels);
        fileManager.start(program, arguments);
        ASSERT_TRUE(fileManager.waitForStarted(5000));
        ASSERT_TRUE(serveUntil([&] {
            for (const DesktopWindow& w : X11Desktop::desktopWindows(xorg.display()))
                if (w.instance == program)
                    return true;
            return false;
        })) << fileManager.readAll().toStdString();
    }

    // Waits until the screen is of that size and shows the probes; what
    // differs goes into `seen`.
    bool shows(QSize size, const QList<Probe>& probes, int ms = 10000) {
        return serveUntil(
            [&] {
                const QImage root = probe->grab();
                seen = QStringLiteral("a screen of %1 x %2").arg(root.width()).arg(root.height());
                if (root.size() != size)
                    return false;
                for (const Probe& p : probes)
                    if (root.pixel(p.x, p.y) != p.expected)
                        seen += QStringLiteral(", (%1, %2) %3")
                                    .arg(p.x)
                                    .arg(p.y)
                                    .arg(QColor(root.pixel(p.x, p.y)).name());
                return !seen.contains(u'(');
            },
            ms);
    }

    DummyXorg xorg{{QSize(1024, 768), QSize(800, 600)}};
    PrivateBus bus;
    QTemporaryDir home;
    std::unique_ptr<ScopedVariable> display, address, config, homeFolder, platform;
    std::unique_ptr<RootWindowProbe> probe;
    TestEnvironment env;
    SystemProcessRunner runner;
    clsMagicList list;
    QProcess fileManager;
    QString seen;
};

// pcmanfm-qt stretches the picture over its one desktop: the whole layout,
// each monitor's part composed for it, shows right on both, and again
// after the layout changes.
TEST_F(FileManagerDesktopTest, LxqtShowsEachMonitorItsPartAndFollowsTheLayout) {
    if (!runner.available(QStringLiteral("pcmanfm-qt")))
        GTEST_SKIP() << "pcmanfm-qt is not installed";
    startDesktop(QStringLiteral("pcmanfm-qt"),
                 {QStringLiteral("--desktop"), QStringLiteral("--profile=lxqt")});
    const QString x = xorg.display();
    PcmanfmDesktop desktop(PcmanfmDesktop::Variant::LXQt, runner,
                           [x] { return X11Desktop::monitors(x); });
    services().desktop = &desktop;
    LayoutWatch watch(x, std::nullopt, 300);
    watch.setReaction(ShowWallpaperAgain);

    DisplayListEntry(list, 0, true);
    ASSERT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
    EXPECT_TRUE(shows({1824, 768}, kLeft + kRight800)) << seen.toStdString();

    ASSERT_EQ(xorg.switchOff(1), QString());
    EXPECT_TRUE(shows({1024, 768}, kLeft)) << seen.toStdString();
    ASSERT_EQ(xorg.place(1, QSize(600, 500), QPoint(1024, 0)), QString());
    EXPECT_TRUE(shows({1624, 768}, kLeft + kRight600)) << seen.toStdString();
    EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
}

// pcmanfm makes a desktop per monitor, each reading its settings only when
// it is made: so at every change it makes them again, and both monitors show
// their parts at once. Alone, pcmanfm ends with its desktops and is started
// again as it was; with a folder window of its own open it stays, and so
// does the window. A monitor plugged in gets a desktop of its own.
TEST_F(FileManagerDesktopTest, LxdeShowsEveryMonitorItsPartAtOnce) {
    if (!runner.available(QStringLiteral("pcmanfm")))
        GTEST_SKIP() << "pcmanfm is not installed";
    startDesktop(QStringLiteral("pcmanfm"), {QStringLiteral("--desktop"),
                                             QStringLiteral("--profile"), QStringLiteral("LXDE")});
    const QString x = xorg.display();
    const std::optional<StartedProcess> first = SystemPcmanfmProcess::find(x);
    ASSERT_TRUE(first);
    EXPECT_EQ(SystemPcmanfmProcess::desktopProfileOf(first->commandLine), QStringLiteral("LXDE"));
    PcmanfmDesktop desktop(
        PcmanfmDesktop::Variant::LXDE, runner, [x] { return X11Desktop::monitors(x); },
        std::make_unique<SystemPcmanfmProcess>(runner, x));
    services().desktop = &desktop;

    DisplayListEntry(list, 0, true);
    ASSERT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
    EXPECT_TRUE(shows({1824, 768}, kLeft + kRight800, kAtOnceMs)) << seen.toStdString();
    const std::optional<StartedProcess> again = SystemPcmanfmProcess::find(x);
    ASSERT_TRUE(again);
    EXPECT_NE(again->pid, first->pid);
    EXPECT_EQ(again->commandLine, first->commandLine);
    EXPECT_EQ(sorted(again->environment), sorted(first->environment));

    // A folder window of pcmanfm's, out of the way of what is looked at.
    const QString folder = home.path() + QStringLiteral("/Folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pcmanfm"), {folder}), 0);
    uint32_t window = 0;
    ASSERT_TRUE(
        serveUntil([&] { return (window = probe->windowNamed(QStringLiteral("Folder"))); }));
    probe->moveWindow(window, QPoint(3000, 3000));

    DisplayListEntry(list, 1, true);
    EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
    EXPECT_TRUE(shows({1824, 768}, swapped(kLeft + kRight800), kAtOnceMs)) << seen.toStdString();
    const std::optional<StartedProcess> kept = SystemPcmanfmProcess::find(x);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pid, again->pid);
    EXPECT_EQ(probe->windowNamed(QStringLiteral("Folder")), window);

    // pcmanfm makes no desktop for a monitor plugged in while it runs; the
    // wallpaper shown again for the new layout has it make one.
    LayoutWatch watch(x, std::nullopt, 300);
    watch.setReaction(ShowWallpaperAgain);
    ASSERT_EQ(xorg.switchOff(1), QString());
    EXPECT_TRUE(shows({1024, 768}, swapped(kLeft))) << seen.toStdString();
    ASSERT_EQ(xorg.place(1, QSize(600, 500), QPoint(1024, 0)), QString());
    EXPECT_TRUE(shows({1624, 768}, swapped(kLeft + kRight600))) << seen.toStdString();
    EXPECT_TRUE(serveUntil([&] {
        for (const DesktopWindow& w : X11Desktop::desktopWindows(x))
            if (w.instance == u"pcmanfm" && w.geometry == QRect(1024, 0, 600, 500))
                return true;
        return false;
    }));
    EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
}

} // namespace
