// The program's windows where they belong on screens that scale: started
// on an X server of the test's own with a window manager that frames
// windows, each window is read back, frame and all, from the X server.

#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "tests/common/EndProcess.h"
#include "tests/common/PictureKit.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/gui/FormTestKit.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/TopWindows.h"
#include "tests/xvfb/RootWindowProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Scale {
    const char* name;
    QSize screen;
    // Added to the program's environment.
    const char* variable;
    const char* value;
    // Announced as X11 desktops do, in the X resources.
    bool xftDpi192;
    // Device pixels to a window unit.
    double ratio;
};

std::ostream& operator<<(std::ostream& out, const Scale& s) {
    return out << s.name;
}

const Scale kScales[] = {
    {"ScaleFactor2", {2560, 1600}, "QT_SCALE_FACTOR", "2", false, 2},
    {"XftDpi192", {2560, 1600}, nullptr, nullptr, true, 2},
    {"FontDpi144", {1024, 768}, "QT_FONT_DPI", "144", false, 1.5},
};

// Runs a tool on the test's display; its complaint, or empty.
QString runOn(const QString& display, const QString& program, const QStringList& arguments,
              const QByteArray& input = {}) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!input.isEmpty()) {
        tool.write(input);
        tool.closeWriteChannel();
    }
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return program + u' ' + arguments.join(u' ') + QStringLiteral(" failed: ") +
               QString::fromLocal8Bit(tool.readAllStandardError());
    return {};
}

// Clicks the left mouse button at a point of the screen, as a user does.
bool clickAt(const QString& display, QPoint at) {
    return runOn(display, QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                  QStringLiteral("click"), QStringLiteral("1")})
        .isEmpty();
}

class WindowPlacesTest : public ::testing::TestWithParam<Scale> {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xrdb"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(world.ok());
        display = std::make_unique<OwnDisplay>(GetParam().screen);
        if (display->name().isEmpty())
            GTEST_SKIP() << "Xvfb could not start";
        windows = std::make_unique<TopWindows>(display->name());
        ASSERT_TRUE(windows->connected());
        // A window manager that frames windows, as desktops do.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display->name());
        env.insert(QStringLiteral("HOME"), world.home());
        manager.setProcessEnvironment(env);
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(manager.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return windows->managed(); }, 10000)) << "openbox did not start";
        if (GetParam().xftDpi192) {
            const QString failed = runOn(display->name(), QStringLiteral("xrdb"),
                                         {QStringLiteral("-merge")}, "Xft.dpi: 192\n");
            ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        }
        world.display = display->name();
        if (GetParam().variable)
            world.extraEnvironment.insert(QString::fromLatin1(GetParam().variable),
                                          QString::fromLatin1(GetParam().value));
        Options.PrivateMagicListPath = world.privateLists();
        QDir().mkpath(world.privateLists());
    }

    void TearDown() override {
        run.reset();
        endProcess(manager);
    }

    // A list whose change is due, on to a picture that is no longer there:
    // the start asks whether to remove it (and every minute timer's look
    // after it asks again, until it goes). The active entry is a photo
    // larger than any screen here shows whole in the crop dialog.
    void prepareListAndSettings() {
        clsMagicList list;
        list.SetListName(QStringLiteral("Holidays"));
        list.SetSchUpdateOption(0);
        list.SetSchInterval(60);
        const QString photo = saveImage(solidImage(QSize(1600, 1200), QColor(40, 120, 200)),
                                        world.home() + QStringLiteral("/photo.png"));
        list.AddItem(photo, int32_t(0), int16_t(2));
        const QString gone = saveImage(solidImage(QSize(200, 100), QColor(200, 40, 40)),
                                       world.home() + QStringLiteral("/gone.png"));
        list.AddItem(gone, int32_t(0), int16_t(2));
        list.SetActiveEntry(0);
        ASSERT_TRUE(list.Save());
        ASSERT_TRUE(QFile::remove(gone));
        ASSERT_TRUE(world.writeOptions(
            {{QStringLiteral("ActiveList"), list.GetFilePath()},
             {QStringLiteral("LastUpdateTime"), QStringLiteral("1/1/2000 12:00:00 PM")},
             {QStringLiteral("ShowOverviewDialog"), QStringLiteral("FALSE")},
             {QStringLiteral("DisplayMMessage"), QStringLiteral("FALSE")},
             {QStringLiteral("Border"), QStringLiteral("0")}}));
    }

    QRect waitForWindow(const QString& caption) {
        if (!waitFor([&] { return windows->shown(caption); }, kProgramWaitMs))
            return {};
        // Framed and placed by the window manager.
        QRect frame;
        waitFor(
            [&] {
                const QRect now = windows->frameGeometry(caption);
                const bool settled = now == frame && now != windows->geometry(caption);
                frame = now;
                return settled;
            },
            3000);
        return frame;
    }

    // Keys typed into the window with that caption, as a user types them:
    // the window is brought to the front, then the keys are pressed.
    void type(const QString& caption, const QStringList& keys) {
        QString failed = runOn(
            display->name(), QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--limit"),
             QStringLiteral("1"), QStringLiteral("--name"),
             u'^' + QRegularExpression::escape(caption) + u'$', QStringLiteral("windowactivate"),
             QStringLiteral("--sync"), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        failed = runOn(
            display->name(), QStringLiteral("xdotool"),
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} +
                keys);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    // A distance in twips as the screen's device pixels.
    static QPoint pixels(QPoint twips) {
        return QPoint(qRound(twips.x() / 15.0 * GetParam().ratio),
                      qRound(twips.y() / 15.0 * GetParam().ratio));
    }

    // Wholly on the screen and inside the work area, at the size the
    // window asks for; centred on the screen when asked.
    void expectPlaced(const QString& caption, const char* what, bool centred) {
        const QRect frame = windows->frameGeometry(caption);
        EXPECT_EQ(windows->geometry(caption).size(), windows->fixedSize(caption)) << what;
        const QRect screen(QPoint(0, 0), GetParam().screen);
        EXPECT_FALSE(frame.isEmpty()) << what;
        EXPECT_TRUE(screen.contains(frame)) << what << ": " << show(frame);
        EXPECT_TRUE(windows->workArea().contains(frame)) << what << ": " << show(frame);
        if (centred) {
            EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 4) << what;
            EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 4) << what;
        }
    }

    static std::string show(const QRect& r) {
        return QStringLiteral("%1,%2 %3 x %4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    }

    TestEnvironment env;
    ProgramWorld world;
    std::unique_ptr<OwnDisplay> display;
    std::unique_ptr<TopWindows> windows;
    QProcess manager;
    std::unique_ptr<ProgramRun> run;
};

TEST_P(WindowPlacesTest, EachWindowOpensWhollyOnTheScreenWhereItBelongs) {
    prepareListAndSettings();
    run = std::make_unique<ProgramRun>(world, QStringList{});

    // The start's change fails: the error window asks, centred.
    const QString question = QStringLiteral("Tapestrel:");
    const QRect error = waitForWindow(question);
    ASSERT_FALSE(error.isEmpty()) << run->log().toStdString();
    expectPlaced(question, "the error window", true);
    // Yes, above No at the bottom of the button column: the entry goes,
    // and the minute timer's next look finds nothing to fail on. (A click
    // as the window comes up may reach it before it takes clicks: the user
    // clicks again.)
    const QRect inside = windows->geometry(question);
    const QPoint yes =
        inside.bottomRight() + QPoint(1, 1) - pixels(QPoint(5205 - 3960 - 495, 3180 - 2130 - 187));
    for (int i = 0; i < 3 && windows->shown(question); ++i) {
        ASSERT_TRUE(clickAt(display->name(), yes));
        waitFor([&] { return !windows->shown(question); }, 2000);
    }

    // Then the control panel, centred.
    const QString panelCaption = QStringLiteral("Tapestrel Control Panel");
    const QRect panel = waitForWindow(panelCaption);
    ASSERT_FALSE(panel.isEmpty()) << run->log().toStdString();
    expectPlaced(panelCaption, "the control panel", true);

    // Tools, "Crop Selected Wallpaper": the crop dialog fits the work area
    // with its buttons, centred.
    type(panelCaption, {QStringLiteral("alt+f"), QStringLiteral("Right"), QStringLiteral("Right"),
                        QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    const QString cropCaption = QStringLiteral("Select Picture Area");
    const QRect crop = waitForWindow(cropCaption);
    if (crop.isEmpty()) {
        RootWindowProbe(display->name()).grab().save("/tmp/i29gs/e2e-fail3.png");
    }
    ASSERT_FALSE(crop.isEmpty()) << run->log().toStdString();
    expectPlaced(cropCaption, "the crop dialog", true);
    ASSERT_TRUE(windows->close(cropCaption));
    ASSERT_TRUE(waitFor([&] { return !windows->shown(cropCaption); }, kProgramWaitMs));

    // Tools, "Turn On Radur Eradeziro": in the work area's bottom-right
    // corner, a few pixels in.
    type(panelCaption, {QStringLiteral("alt+f"), QStringLiteral("Right"), QStringLiteral("Right"),
                        QStringLiteral("Return")});
    // It has no caption of its own; the desktop shows the program's name.
    const QRect drop = waitForWindow(QStringLiteral("Tapestrel"));
    ASSERT_FALSE(drop.isEmpty()) << run->log().toStdString();
    expectPlaced(QStringLiteral("Tapestrel"), "the Radur Eradeziro", false);
    const QRect work = windows->workArea();
    EXPECT_EQ(drop.width(), qRound(66 * GetParam().ratio)); // 1000 twips
    EXPECT_LE(work.right() - drop.right(), 8 * GetParam().ratio) << show(drop);
    EXPECT_LE(work.bottom() - drop.bottom(), 8 * GetParam().ratio) << show(drop);

    run->signal(SIGTERM);
    EXPECT_TRUE(run->waitForEnd());
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowPlacesTest, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
