#include "engine/DisplayEntry.h"
#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "engine/WallpaperImage.h"
#include "platform/Screen.h"
#include "platform/desktop/LayoutWatch.h"
#include "platform/desktop/X11Desktop.h"
#include "tests/common/PictureKit.h"
#include "tests/common/RerunTest.h"
#include "tests/common/TestEnvironment.h"
#include "tests/xvfb/DummyXorg.h"
#include "tests/xvfb/RootWindowProbe.h"
#include "tests/xvfb/TwoHalves.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace twohalves;

struct Probe {
    int x, y;
    QRgb expected;
};

// Best fit of the 200 x 100 picture within each monitor, on the desktop
// colour: one 1024 x 768 monitor at the left.
const QList<Probe> kLeftMonitor{
    {200, 384, kRed}, {800, 384, kBlue}, {500, 100, kDesktop}, {20, 140, kGreen}};

// What differs from the probes, for the failure message.
std::string differences(const QImage& root, QSize size, const QList<Probe>& probes) {
    std::string out;
    if (root.size() != size)
        return "a screen of " + std::to_string(root.width()) + " x " +
               std::to_string(root.height());
    for (const Probe& p : probes)
        if (root.pixel(p.x, p.y) != p.expected)
            out += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is " +
                   QColor(root.pixel(p.x, p.y)).name().toStdString();
    return out;
}

bool shows(const QImage& root, QSize size, const QList<Probe>& probes) {
    if (root.size() != size)
        return false;
    for (const Probe& p : probes)
        if (root.pixel(p.x, p.y) != p.expected)
            return false;
    return true;
}

// The program's whole path on real outputs, as a session without a
// desktop of its own has it: the X server's notices and the toolkit's
// screens tell of each change, the entry is shown again once it has
// settled, and the root window is read back. A rerun of the test on the
// server, so that the toolkit's screens are that server's.
TEST(X11LayoutChange, EveryMonitorIsRightAfterEveryChangeAndNothingIsRecorded) {
    std::unique_ptr<DummyXorg> xorg;
    if (!isRerun()) {
        xorg = std::make_unique<DummyXorg>(QList<QSize>{QSize(1024, 768), QSize(800, 600)});
        if (xorg->display().isEmpty())
            GTEST_SKIP() << xorg->why().toStdString();
        const RerunResult again =
            rerunThisTest({}, {{QStringLiteral("DISPLAY"), xorg->display()},
                               {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
        if (again.skipped)
            GTEST_SKIP() << again.output.toStdString();
        EXPECT_TRUE(again.passed) << again.output.toStdString();
        return;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    const DummyOutputs outputs(display);
    RootWindowProbe probe(display);
    ASSERT_TRUE(probe.connected());
    TestEnvironment env;
    QtScreen screen;
    services().screen = &screen;
    X11Desktop desktop(display);
    services().desktop = &desktop;
    LayoutWatch watch(display, std::nullopt, 300);
    watch.setReaction(ShowWallpaperAgain);
    Options.Border = 0;
    Options.DisplayMMessage = false;
    QDir().mkpath(Options.PrivateMagicListPath);
    clsMagicList list;
    list.SetSchUpdateOption(0);
    list.SetSchInterval(60);
    ASSERT_GE(list.AddItem(saveImage(picture(), env.path(QStringLiteral("halves.png")), "PNG"),
                           int32_t(kDesktopBgr), 4),
              0);
    DisplayListEntry(list, 0, true);
    ASSERT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
    const QString bitmap = env.folders.documents + QStringLiteral("/ZOZ.bmp");
    EXPECT_EQ(QImage(bitmap).size(), QSize(1024, 512));
    const QByteArray settings = env.registry.data(Hive::CurrentUser).serialize(QString());
    ASSERT_TRUE(settings.contains("LastUpdateTime"));
    env.clock.advanceSeconds(7200);

    QList<Probe> both = kLeftMonitor;
    both << Probe{1224, 300, kRed} << Probe{1624, 300, kBlue} << Probe{1200, 80, kDesktop}
         << Probe{1044, 120, kGreen};
    EXPECT_TRUE(shows(probe.grab(), QSize(1824, 768), both));

    struct Step {
        const char* what;
        std::function<QString()> change;
        QSize screen;
        QList<Probe> probes;
        QSize bitmap; // the primary monitor's rendering
    } const steps[] = {
        {"unplugged", [&] { return outputs.switchOff(1); }, {1024, 768}, kLeftMonitor, {1024, 512}},
        {"plugged in again, smaller",
         [&] { return outputs.place(1, QSize(600, 500), QPoint(1024, 0)); },
         {1624, 768},
         kLeftMonitor +
             QList<Probe>{
                 {1174, 250, kRed}, {1474, 250, kBlue}, {1324, 90, kDesktop}, {1030, 110, kGreen}},
         {1024, 512}},
        {"moved below and made primary",
         [&] { return outputs.place(1, QSize(600, 500), QPoint(0, 768), true); },
         {1024, 1268},
         kLeftMonitor +
             QList<Probe>{
                 {150, 1018, kRed}, {450, 1018, kBlue}, {300, 858, kDesktop}, {6, 878, kGreen}},
         {600, 300}},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(step.change(), QString()) << step.what;
        EXPECT_TRUE(serveUntil([&] { return shows(probe.grab(), step.screen, step.probes); }))
            << step.what << ":" << differences(probe.grab(), step.screen, step.probes);
        EXPECT_EQ(QImage(bitmap).size(), step.bitmap) << step.what;
        for (QScreen* sc : QGuiApplication::screens())
            qWarning() << step.what << sc->name() << sc->geometry()
                       << (sc == QGuiApplication::primaryScreen());
    }
    EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
    EXPECT_EQ(env.registry.data(Hive::CurrentUser).serialize(QString()), settings);
    EXPECT_EQ(list.GetActiveEntry(), 0);
}

} // namespace
