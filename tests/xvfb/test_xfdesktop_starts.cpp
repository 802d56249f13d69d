#include "engine/DisplayEntry.h"
#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "platform/desktop/X11Desktop.h"
#include "platform/desktop/XfceDesktop.h"
#include "platform/desktop/Xfconf.h"
#include "tests/common/EndProcess.h"
#include "tests/common/PictureKit.h"
#include "tests/common/TestEnvironment.h"
#include "tests/xvfb/DummyXorg.h"
#include "tests/xvfb/RootWindowProbe.h"
#include "tests/xvfb/XfceSession.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QRgb kRed = qRgb(220, 30, 30), kBlue = qRgb(30, 60, 200);

// 200 x 100: the left half red, the right half blue.
QImage halves() {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(kBlue);
    QPainter p(&image);
    p.fillRect(0, 0, 100, 100, QColor(kRed));
    return image;
}

// A drawing, as Xfce's own backgrounds are: a picture that tells its size
// only once the whole of it is read. It is small enough to be read at one go.
const char kDrawing[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="240">
<rect width="320" height="240" fill="#3a5f8a"/>
<circle cx="160" cy="120" r="80" fill="#e0c040"/>
<path d="M 20 220 L 160 40 L 300 220 Z" fill="none" stroke="#ffffff" stroke-width="6"/>
</svg>
)";

// One pixel of the screen and the colour it is to show.
struct Probe {
    int x, y;
    QRgb expected;
};

// The picture centred on a desktop colour: on the left monitor (1024 x 768)
// at (412, 334), on the right one (800 x 600, from x 1024) at (1324, 250).
QList<Probe> centredOnBoth(QRgb desktop) {
    return {{462, 384, kRed},  {562, 384, kBlue},  {411, 384, desktop},  {1023, 700, desktop},
            {1374, 300, kRed}, {1474, 300, kBlue}, {1323, 300, desktop}, {1800, 590, desktop}};
}

bool shows(const QImage& screen, const QList<Probe>& probes) {
    for (const Probe& p : probes)
        if (screen.isNull() || screen.pixel(p.x, p.y) != p.expected)
            return false;
    return true;
}

bool waitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The real Xfce desktop on two real outputs, started again and again as at
// the logins of a user whose background is one of Xfce's drawings, read
// from a disk as slow as at login (20 ms a read); each time the program
// changes the wallpaper as soon as the desktop is up. The desktop must survive every change and
// show the picture on both monitors. (xfdesktop goes down when a setting
// makes it drop the loading of a drawing that it has read to the end.)
TEST(XfdesktopStarts, EveryStartSurvivesTheFirstChangeAndShowsItOnBothMonitors) {
    for (const char* program : {"xfdesktop", "dbus-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is not installed";
    const DummyXorg xorg({QSize(1024, 768), QSize(800, 600)});
    if (xorg.display().isEmpty())
        GTEST_SKIP() << xorg.why().toStdString();
    // A query probes the outputs: until then the server reports the ones
    // just switched on as disconnected to toolkits that ask for its current
    // state, and xfdesktop would see one monitor.
    ASSERT_EQ(xorg.xrandr({}), QString());
    const RootWindowProbe root(xorg.display());
    ASSERT_TRUE(root.connected());
    // One workspace, as a window manager announces it: xfdesktop draws the
    // backgrounds of the workspace on show.
    root.setCardinal("_NET_NUMBER_OF_DESKTOPS", 1);
    root.setCardinal("_NET_CURRENT_DESKTOP", 0);

    TestEnvironment env;
    env.screen.width = 1024;
    env.screen.height = 768;
    Options.Border = 0;
    Options.DisplayMMessage = false;
    QDir().mkpath(Options.PrivateMagicListPath);
    const QString picture = saveImage(halves(), env.path(QStringLiteral("halves.png")), "PNG");
    QTemporaryDir slowDisk;
    const QString drawing = slowDisk.filePath(QStringLiteral("background.svg"));
    {
        QFile file(drawing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kDrawing) > 0);
    }
    const QString display = xorg.display();

    constexpr int kStarts = 12;
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE(start);
        const XfceSession session;
        ASSERT_FALSE(session.busAddress().isEmpty());
        const QString connectionName = QStringLiteral("xfdesktop-start-%1").arg(start);
        const QDBusConnection connection =
            QDBusConnection::connectToBus(session.busAddress(), connectionName);
        const auto disconnect =
            qScopeGuard([&] { QDBusConnection::disconnectFromBus(connectionName); });

        // The user's background, zoomed, on both monitors.
        DBusXfconf settings(connection);
        for (const char* output : {"DUMMY0", "DUMMY1"}) {
            const QString folder = QStringLiteral("/backdrop/screen0/monitor%1/workspace0/")
                                       .arg(QLatin1String(output));
            const QString xfce = QStringLiteral("xfce4-desktop");
            ASSERT_EQ(settings.setProperty(xfce, folder + QStringLiteral("last-image"), drawing),
                      QString());
            ASSERT_EQ(settings.setProperty(xfce, folder + QStringLiteral("image-style"), 5),
                      QString());
            ASSERT_EQ(settings.setProperty(xfce, folder + QStringLiteral("color-style"), 0),
                      QString());
        }

        root.removeProperty("XFDESKTOP_IMAGE_FILE_0");
        root.removeProperty("XFDESKTOP_IMAGE_FILE_1");
        QProcess xfdesktop;
        QProcessEnvironment slowReads;
        slowReads.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TAPESTREL_SLOW_READS));
        slowReads.insert(QStringLiteral("SLOW_READS_FOLDER"), slowDisk.path());
        slowReads.insert(QStringLiteral("SLOW_READS_MS"), QStringLiteral("20"));
        session.startXfdesktop(xfdesktop, display, slowReads);
        ASSERT_TRUE(xfdesktop.waitForStarted(5000));
        const auto stop = qScopeGuard([&] { endProcess(xfdesktop); });

        // Up: it has drawn the drawing on both monitors and names it on the
        // root window.
        const QByteArray drawn = drawing.toLocal8Bit();
        ASSERT_TRUE(waitFor(
            [&] {
                return root.textProperty("XFDESKTOP_IMAGE_FILE_0") == drawn &&
                       root.textProperty("XFDESKTOP_IMAGE_FILE_1") == drawn;
            },
            10000))
            << xfdesktop.readAll().toStdString();

        XfceDesktop xfce(std::make_unique<DBusXfconf>(connection),
                         [&] { return X11Desktop::monitors(display); });
        services().desktop = &xfce;
        const auto restore = qScopeGuard([&] { services().desktop = &env.desktop; });
        // Another colour each time, so that the colour changes as well.
        const bool odd = start % 2;
        const int32_t colour = odd ? 0x00804020 : 0x00206040;
        const QRgb desktopColour = odd ? qRgb(0x20, 0x40, 0x80) : qRgb(0x40, 0x60, 0x20);
        clsMagicList list;
        ASSERT_GE(list.AddItem(picture, int32_t(colour), int16_t(2)), 0);
        DisplayListEntry(list, 0, true);
        EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'\n').toStdString();
        env.errors.calls.clear();

        // Both monitors show it soon, or the desktop is gone; a desktop that
        // was hit goes down within a moment.
        QImage screen;
        waitFor(
            [&] {
                screen = root.grab();
                return xfdesktop.state() != QProcess::Running ||
                       shows(screen, centredOnBoth(desktopColour));
            },
            8000);
        xfdesktop.waitForFinished(300);
        ASSERT_EQ(xfdesktop.state(), QProcess::Running)
            << "xfdesktop went down: " << xfdesktop.readAll().toStdString();
        screen = root.grab();
        for (const Probe& p : centredOnBoth(desktopColour))
            EXPECT_EQ(screen.pixel(p.x, p.y), p.expected) << "at " << p.x << ", " << p.y;
    }
}

} // namespace
