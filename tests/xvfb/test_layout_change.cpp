/*
 * Checks that the wallpaper follows changes of the monitor layout on a dummy X server, whose
 * outputs the test switches off, resizes, moves and makes primary. The first test shows an entry
 * through X11Desktop and reads the root window back. The fixture-based test drives GNOME,
 * Cinnamon, MATE, LXDE, LXQt and KDE Plasma desktops whose tools are recorded, and rebuilds what
 * each shows from what it was last handed. In both, a LayoutWatch reacts with ShowWallpaperAgain,
 * and each step waits until an image of the expected size matches every probe, a point and the
 * colour expected there. Both start from outputs of 1024 x 768 and 800 x 600 side by side.
 */
#include "engine/DisplayEntry.h"
#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "engine/WallpaperImage.h"
#include "platform/Screen.h"
#include "platform/desktop/GnomeDesktop.h"
#include "platform/desktop/KdeDesktop.h"
#include "platform/desktop/LayoutWatch.h"
#include "platform/desktop/PcmanfmDesktop.h"
#include "platform/desktop/PlasmaScripting.h"
#include "platform/desktop/X11Desktop.h"
#include "tests/common/PictureKit.h"
#include "tests/common/RerunTest.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TestEnvironment.h"
#include "tests/platform/desktop/RecordingPcmanfmProcess.h"
#include "tests/platform/desktop/RecordingRunner.h"
#include "tests/xvfb/DummyXorg.h"
#include "tests/xvfb/RootWindowProbe.h"
#include "tests/xvfb/TwoHalves.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace twohalves;

// One pixel to check: its coordinates in the whole layout and the exact colour expected there.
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
    // A wrong size is reported on its own, since the probes' coordinates may then fall outside the
    // image.
    if (root.size() != size)
        return "a screen of " + std::to_string(root.width()) + " x " +
               std::to_string(root.height());
    for (const Probe& p : probes)
        if (root.pixel(p.x, p.y) != p.expected)
            out += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is " +
                   QColor(root.pixel(p.x, p.y)).name().toStdString();
    return out;
}

// The same checks as differences, giving only the verdict; a size mismatch fails before any pixel
// is read.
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
    // The first pass starts a two-output dummy server and reruns this test against it through the
    // xcb platform; only the rerun, where isRerun() holds, takes the path below.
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
    // The watch shows the active entry again on each layout change it reports.
    watch.setReaction(ShowWallpaperAgain);
    // No border and no message, so the root holds only the picture on the desktop colour.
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
    // ZOZ.bmp is the primary monitor's rendering: best fit of 200 x 100 into 1024 x 768 scales by
    // min(5.12, 7.68) = 5.12, giving 1024 x 512.
    EXPECT_EQ(QImage(bitmap).size(), QSize(1024, 512));
    const QByteArray settings = env.registry.data(Hive::CurrentUser).serialize(QString());
    // The stored settings after the first display are kept and compared at the end, so showing the
    // entry again after a layout change must record nothing; the clock moves two hours on in
    // between.
    ASSERT_TRUE(settings.contains("LastUpdateTime"));
    env.clock.advanceSeconds(7200);

    // The second output at x = 1024 makes the root 1824 x 768; its 800 x 400 fit sits from y = 100
    // to 500, so (1224, 300) falls in the red half, (1624, 300) in the blue half and (1200, 80)
    // above the picture.
    QList<Probe> both = kLeftMonitor;
    both << Probe{1224, 300, kRed} << Probe{1624, 300, kBlue} << Probe{1200, 80, kDesktop}
         << Probe{1044, 120, kGreen};
    EXPECT_TRUE(shows(probe.grab(), QSize(1824, 768), both));

    // Each step changes the layout and gives the root size, probes and rendering expected after
    // it. Smaller, 600 x 500 at x = 1024: the root is 1624 x 768 and the 600 x 300 fit starts at y
    // = 100. Moved below to (0, 768) and made primary: the root is 1024 x 1268, and the rendering
    // shrinks to the new primary's fit, 600 x 300.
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
        // change returns an empty string on success and the error text otherwise.
        ASSERT_EQ(step.change(), QString()) << step.what;
        // The root is grabbed again and again until the probes hold, since the server's notices
        // and the showing again arrive while events are served; on failure the differences of a
        // fresh grab are printed.
        EXPECT_TRUE(serveUntil([&] { return shows(probe.grab(), step.screen, step.probes); }))
            << step.what << ":" << differences(probe.grab(), step.screen, step.probes);
        EXPECT_EQ(QImage(bitmap).size(), step.bitmap) << step.what;
    }
    EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
    EXPECT_EQ(env.registry.data(Hive::CurrentUser).serialize(QString()), settings);
    // The layout changes leave the active entry at 0.
    EXPECT_EQ(list.GetActiveEntry(), 0);
}

} // namespace

// The desktops that are handed composed pictures, their tools recorded, on
// real outputs: after each change of the layout the X server tells of,
// each is handed the new layout's pictures, every monitor right. What a
// desktop shows is put together from what it was handed, in the layout's
// coordinates.
struct Recorded {
    const char* what;
    // make builds the desktop with the layout it is given; the layout is a callable that yields
    // the current monitors.
    std::function<std::unique_ptr<Desktop>(ComposedWallpaper::Layout)> make;
    // What the desktop shows, from what it was last handed; null before.
    std::function<QImage()> shown;
};

// Each test gets its own two-output dummy server and is skipped without one. shell points into the
// Plasma scripting that the KdeDesktop owns, so it is only valid while that desktop lives.
class RecordedDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (xorg.display().isEmpty())
            GTEST_SKIP() << xorg.why().toStdString();
    }
    DummyXorg xorg{{QSize(1024, 768), QSize(800, 600)}};
    RecordingRunner runner;
    RecordingPlasmaScripting* shell = nullptr;
    QTemporaryDir config;
};

// The picture the last command handed over with --set-wallpaper=.
QImage setWallpaperPicture(const RecordingRunner& runner) {
    // Null when nothing was run or the last command has no --set-wallpaper= argument; otherwise
    // the file named after the prefix is loaded.
    if (runner.commands.isEmpty())
        return {};
    const QString prefix = QStringLiteral("--set-wallpaper=");
    for (const QString& argument : runner.commands.last())
        if (argument.startsWith(prefix))
            return QImage(argument.mid(prefix.size()));
    return {};
}

// The screens a Plasma script gives their pictures, put together.
QImage plasmaScreens(const RecordingPlasmaScripting* shell) {
    // Each row of the last script gives a screen's rectangle and a file URL; a picture whose size
    // differs from its rectangle makes the whole result null.
    if (!shell || shell->scripts.isEmpty())
        return {};
    static const QRegularExpression row(
        QStringLiteral("\\[(\\d+), (\\d+), (\\d+), (\\d+), \"([^\"]+)\"\\]"));
    QList<std::pair<QRect, QImage>> parts;
    QRect bounds;
    for (const QRegularExpressionMatch& m : row.globalMatch(shell->scripts.last())) {
        const QRect at(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                       m.captured(4).toInt());
        const QImage part(QUrl(m.captured(5)).toLocalFile());
        if (part.size() != at.size())
            return {}; // a picture not made for its screen
        parts.append({at, part});
        bounds = bounds.united(at);
    }
    if (parts.isEmpty()) {
        // One screen: one picture for every desktop.
        static const QRegularExpression one(QStringLiteral("\"Image\", \"(file:[^\"]+)\""));
        const QRegularExpressionMatch m = one.match(shell->scripts.last());
        return m.hasMatch() ? QImage(QUrl(m.captured(1)).toLocalFile()) : QImage();
    }
    // The canvas spans from the origin to the lower right of every screen: rows (0, 0, 1024, 768)
    // and (1024, 0, 600, 500) give right() = 1623 and bottom() = 767, so 1624 x 768; any uncovered
    // area stays black.
    QImage canvas(QSize(bounds.right() + 1, bounds.bottom() + 1), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    for (const auto& [at, part] : parts)
        painter.drawImage(at.topLeft(), part);
    return canvas;
}

TEST_F(RecordedDesktopTest, EachDesktopIsHandedTheNewLayoutsPicturesAfterEveryChange) {
    const ScopedVariable configHome("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Reads the recorded value of a gsettings key, drops its first and last characters, and turns
    // a file: URL into a local path before loading it.
    const auto gsettingsPicture = [this](const char* key) {
        return [this, key] {
            const QString value = runner.valueOf(QString::fromLatin1(key));
            const QString file = value.mid(1, value.size() - 2);
            return QImage(file.startsWith(QStringLiteral("file:")) ? QUrl(file).toLocalFile()
                                                                   : file);
        };
    };
    const auto gnome = [this](GnomeDesktop::Family family) {
        return [this, family](ComposedWallpaper::Layout layout) -> std::unique_ptr<Desktop> {
            return std::make_unique<GnomeDesktop>(family, runner, layout);
        };
    };
    const auto pcmanfm = [this](PcmanfmDesktop::Variant variant) {
        return [this, variant](ComposedWallpaper::Layout layout) -> std::unique_ptr<Desktop> {
            return std::make_unique<PcmanfmDesktop>(variant, runner, layout,
                                                    std::make_unique<RecordingPcmanfmProcess>());
        };
    };
    const Recorded desktops[] = {
        {"GNOME", gnome(GnomeDesktop::Family::Gnome), gsettingsPicture("picture-uri")},
        {"Cinnamon", gnome(GnomeDesktop::Family::Cinnamon), gsettingsPicture("picture-uri")},
        {"MATE", gnome(GnomeDesktop::Family::Mate), gsettingsPicture("picture-filename")},
        {"LXDE", pcmanfm(PcmanfmDesktop::Variant::LXDE),
         [this] { return setWallpaperPicture(runner); }},
        {"LXQt", pcmanfm(PcmanfmDesktop::Variant::LXQt),
         [this] { return setWallpaperPicture(runner); }},
        {"KDE Plasma",
         [this](ComposedWallpaper::Layout layout) -> std::unique_ptr<Desktop> {
             auto scripting = std::make_unique<RecordingPlasmaScripting>();
             shell = scripting.get();
             return std::make_unique<KdeDesktop>(std::move(scripting), layout);
         },
         [this] { return plasmaScreens(shell); }},
    };
    const DummyOutputs outputs(xorg.display());
    for (const Recorded& d : desktops) {
        SCOPED_TRACE(d.what);
        // Each desktop starts from the same layout, since the previous one's steps left output 1
        // at 600 x 500 and primary.
        ASSERT_EQ(outputs.place(1, QSize(800, 600), QPoint(1024, 0)), QString());
        ASSERT_EQ(outputs.makePrimary(0), QString());
        runner.commands.clear();
        runner.keys << QStringLiteral("picture-filename");
        TestEnvironment env;
        const QString x = xorg.display();
        // The layout asks the server for its monitors on each call, so the desktop sees every
        // change.
        const std::unique_ptr<Desktop> desktop = d.make([x] { return X11Desktop::monitors(x); });
        services().desktop = desktop.get();
        LayoutWatch watch(x, std::nullopt, 300);
        watch.setReaction(ShowWallpaperAgain);
        Options.Border = 0;
        Options.DisplayMMessage = false;
        QDir().mkpath(Options.PrivateMagicListPath);
        clsMagicList list;
        ASSERT_GE(list.AddItem(saveImage(picture(), env.path(QStringLiteral("halves.png")), "PNG"),
                               int32_t(kDesktopBgr), 4),
                  0);
        DisplayListEntry(list, 0, true);
        ASSERT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();

        QList<Probe> both = kLeftMonitor;
        // The same two-monitor probes as the first test, without the green one.
        both << Probe{1224, 300, kRed} << Probe{1624, 300, kBlue} << Probe{1200, 80, kDesktop};
        EXPECT_TRUE(shows(d.shown(), QSize(1824, 768), both))
            << differences(d.shown(), QSize(1824, 768), both);

        const struct {
            const char* what;
            std::function<QString()> change;
            QSize layout;
            QList<Probe> probes;
        } steps[] = {
            {"unplugged", [&] { return outputs.switchOff(1); }, {1024, 768}, kLeftMonitor},
            {"plugged in again, smaller",
             [&] { return outputs.place(1, QSize(600, 500), QPoint(1024, 0)); },
             {1624, 768},
             kLeftMonitor +
                 QList<Probe>{{1174, 250, kRed}, {1474, 250, kBlue}, {1324, 90, kDesktop}}},
            {"the primary moved",
             [&] { return outputs.makePrimary(1); },
             {1624, 768},
             kLeftMonitor +
                 QList<Probe>{{1174, 250, kRed}, {1474, 250, kBlue}, {1324, 90, kDesktop}}},
        };
        for (const auto& step : steps) {
            // Counts what the desktop has been handed before the change; the wait also needs a new
            // hand-over, so a picture left from the step before cannot pass. This matters for "the
            // primary moved", whose layout and probes equal those of the step before it.
            const qsizetype handed = runner.commands.size() + (shell ? shell->scripts.size() : 0);
            ASSERT_EQ(step.change(), QString()) << step.what;
            EXPECT_TRUE(serveUntil([&] {
                return runner.commands.size() + (shell ? shell->scripts.size() : 0) > handed &&
                       shows(d.shown(), step.layout, step.probes);
            })) << step.what
                << ":" << differences(d.shown(), step.layout, step.probes);
        }
        // The primary's picture comes first for Plasma: a desktop on a screen
        // it does not know gets it.
        if (shell) {
            // After the last step, output 1 at (1024, 0), 600 x 500, is the primary.
            EXPECT_TRUE(shell->scripts.last().contains(QStringLiteral("[1024, 0, 600, 500, ")));
        }
        EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
        // Cleared so that nothing reaches the desktop destroyed with this iteration, and so that
        // the hand-over count of a later desktop does not read a destroyed Plasma scripting.
        services().desktop = nullptr;
        shell = nullptr;
    }
}
