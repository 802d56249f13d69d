// The dialogs drawn under the real GNOME Shell on X11 (mutter compositing),
// read back from the screen's pixels as a user sees them.

#include "editors/frmColors.h"
#include "editors/frmOptions.h"
#include "editors/frmSchedule.h"
#include "tests/common/EndProcess.h"
#include "tests/common/RerunTest.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/gui/FormTestKit.h"
#include "tests/xvfb/RootWindowProbe.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A GNOME Shell session of the test's own: an X server, the two buses the
// shell wants (a system bus stands in for the machine's), and the shell as
// the X11 window and compositing manager, all with a home of their own.
class GnomeShellSession {
public:
    // Each step that fails sets why_ and returns, leaving later processes unstarted, and the test
    // reads why() to skip. The order matters: the buses get DISPLAY from the X server's number,
    // and the shell needs both bus addresses.
    GnomeShellSession() {
        // All four programs are looked up on PATH before anything starts, so a missing one gives a
        // skip reason naming it.
        for (const char* program : {"Xvfb", "dbus-daemon", "gnome-shell", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                why_ = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
                return;
            }
        }
        const QString root = home_.path();
        for (const char* folder : {"/run", "/config", "/cache", "/data"})
            QDir().mkpath(root + QString::fromLatin1(folder));
        // The runtime folder is made owner-only, as the XDG base directory rules require of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner |
                                                                 QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
        // Variables that would point at an outer session are dropped, so the children do not take
        // them from the test's own environment.
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "SESSION_MANAGER", "DESKTOP_SESSION"})
            env_.remove(QString::fromLatin1(name));
        env_.insert(QStringLiteral("HOME"), root);
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env_.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        env_.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        // Settings in memory: nothing of the machine's user is read or written.
        env_.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));

        // With -displayfd 1, Xvfb picks a free display number itself and writes it to its standard
        // output once ready; -noreset keeps the server from resetting when its last client leaves.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x800x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                       QStringLiteral("-noreset")});
        // Waits up to 10 s for that line; an empty line after the deadline means there is no
        // server.
        QDeadlineTimer started(10000);
        while (!server_.canReadLine() && !started.hasExpired())
            server_.waitForReadyRead(100);
        const QByteArray number = server_.readLine().trimmed();
        if (number.isEmpty()) {
            why_ = QStringLiteral("Xvfb did not start");
            return;
        }
        // The number, e.g. "99", becomes the display name ":99".
        display_ = u':' + QString::fromLatin1(number);
        env_.insert(QStringLiteral("DISPLAY"), display_);
        // Both buses run the session configuration, each on its own socket; the one named system
        // reaches only the shell, as DBUS_SYSTEM_BUS_ADDRESS.
        const QString system = startBus(systemBus_, QStringLiteral("system"));
        const QString session = startBus(sessionBus_, QStringLiteral("session"));
        if (system.isEmpty() || session.isEmpty()) {
            why_ = QStringLiteral("dbus-daemon did not start");
            return;
        }
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session);
        // The shell's copy adds the system bus and the session type, while env_ keeps the session
        // bus that sessionBus() reports.
        QProcessEnvironment shellEnv = env_;
        shellEnv.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system);
        shellEnv.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        shellEnv.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        shell_.setProcessEnvironment(shellEnv);
        shell_.setProcessChannelMode(QProcess::MergedChannels);
        shell_.start(
            QStringLiteral("gnome-shell"),
            {QStringLiteral("--x11"), QStringLiteral("--replace"), QStringLiteral("--sm-disable")});
        if (!shell_.waitForStarted(10000)) {
            why_ = QStringLiteral("gnome-shell did not start");
            return;
        }
        // Polls for up to 30 s until the window manager name on the display reads GNOME Shell;
        // waitForFinished acts as a 200 ms pause that, like the loop, ends early if the shell
        // exits.
        QDeadlineTimer ready(30000);
        while (windowManagerName(display_) != QStringLiteral("GNOME Shell") &&
               shell_.state() == QProcess::Running && !ready.hasExpired())
            shell_.waitForFinished(200);
        if (windowManagerName(display_) != QStringLiteral("GNOME Shell")) {
            // The last 1500 bytes of the shell's merged output go into the skip reason.
            why_ = QStringLiteral("gnome-shell did not start as the window manager: ") +
                   QString::fromLocal8Bit(shell_.readAll().right(1500));
            return;
        }
        // The shell opens on its overview while no window is up: the
        // desktop, as after a login.
        shell_.waitForFinished(2000);
        // QProcess::execute blocks until xdotool is done; the waits before and after give the
        // shell time to show its overview and then leave it.
        QProcess::execute(QStringLiteral("env"),
                          {QStringLiteral("DISPLAY=") + display_, QStringLiteral("xdotool"),
                           QStringLiteral("key"), QStringLiteral("Escape")});
        shell_.waitForFinished(1000);
    }

    // Processes end in reverse of their start: the shell before the buses it uses, the X server
    // last.
    ~GnomeShellSession() {
        endProcess(shell_);
        endProcess(sessionBus_);
        endProcess(systemBus_);
        endProcess(server_);
    }

    // Why there is no session; empty when there is one.
    QString why() const { return why_; }
    QString display() const { return display_; }
    // Empty when the buses did not start.
    QString sessionBus() const { return env_.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); }

private:
    // Returns the bus address, e.g. unix:path=<home>/session, or an empty string. A started
    // process is not yet a listening bus, so readiness is the socket file appearing within 5 s.
    QString startBus(QProcess& bus, const QString& name) {
        bus.setProcessEnvironment(env_);
        const QString address =
            QStringLiteral("unix:path=") + home_.path() + QStringLiteral("/") + name;
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--address=") + address});
        if (!bus.waitForStarted(5000))
            return {};
        QDeadlineTimer up(5000);
        while (!QFile::exists(home_.path() + QStringLiteral("/") + name) && !up.hasExpired())
            bus.waitForFinished(50);
        return QFile::exists(home_.path() + QStringLiteral("/") + name) ? address : QString();
    }

    QTemporaryDir home_;
    QProcessEnvironment env_;
    QProcess server_, systemBus_, sessionBus_, shell_;
    QString display_;
    QString why_;
};

// The share of the dialog's inside that the screen shows as the dialog
// draws itself (both in the screen's device pixels).
double shownOnScreen(QWidget* dialog) {
    // Both images are compared in RGB32; the root window is read through RootWindowProbe.
    const QImage own = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage screen = RootWindowProbe().grab();
    const qreal ratio = own.devicePixelRatio();
    // mapToGlobal gives logical coordinates; scaling by the grab's device pixel ratio puts them in
    // screen pixels, e.g. (100, 50) at ratio 2 becomes (200, 100).
    const QPoint origin = dialog->mapToGlobal(QPoint(0, 0)) * ratio;
    // A dialog reaching past the screen's edge, or a grab that failed, counts as not shown at all.
    if (own.isNull() || screen.isNull() || !screen.rect().contains(QRect(origin, own.size())))
        return 0;
    int same = 0, all = 0;
    // Every third pixel is sampled, skipping a 2-pixel margin on each side: a 300-pixel-wide
    // dialog gives x = 2, 5, … 296, 99 columns.
    for (int y = 2; y < own.height() - 2; y += 3) {
        for (int x = 2; x < own.width() - 2; x += 3) {
            const QRgb a = own.pixel(x, y);
            const QRgb b = screen.pixel(origin.x() + x, origin.y() + y);
            ++all;
            // A sample matches when its three channel differences sum to under 60: differences
            // (10, 20, 25) match, (20, 20, 20) do not. The comparison adds 1 or 0.
            same += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                        std::abs(qBlue(a) - qBlue(b)) <
                    60;
        }
    }
    // A dialog under 5 pixels in either direction has no samples and scores 0.
    return all == 0 ? 0 : double(same) / all;
}

TEST(GnomeShell, TheFixedSizeDialogsAreDrawnOnTheScreen) {
    std::unique_ptr<GnomeShellSession> session;
    // The test runs twice: this first pass starts a session and reruns itself in a child process
    // through the xcb platform, pointed at the session's display and bus; only the rerun shows
    // dialogs, and session stays alive until it ends.
    if (!isRerun()) {
        session = std::make_unique<GnomeShellSession>();
        if (!session->why().isEmpty())
            GTEST_SKIP() << session->why().toStdString();
        const RerunResult again = rerunThisTest(
            {}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                 {QStringLiteral("DISPLAY"), session->display()},
                 {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session->sessionBus()}});
        if (again.skipped)
            GTEST_SKIP() << again.output.toStdString();
        EXPECT_TRUE(again.passed) << again.output.toStdString();
        return;
    }
    TestEnvironment env;
    // A window beneath, as the control panel is when they open.
    QWidget beneath;
    // A red window is up and active first, so each dialog opens over another window; wherever the
    // screen differs from the dialog's own drawing, the sample counts against it.
    beneath.setWindowTitle(QStringLiteral("Beneath"));
    beneath.resize(900, 600);
    QPalette red = beneath.palette();
    red.setColor(QPalette::Window, QColor(200, 30, 30));
    beneath.setPalette(red);
    beneath.setAutoFillBackground(true);
    beneath.show();
    ASSERT_TRUE(waitFor([&] { return beneath.isActiveWindow(); }, 5000));

    // Factories, so each dialog is built in its turn and deleted by its unique_ptr before the next
    // one is made.
    const std::function<FormDialog*()> dialogs[] = {
        [] { return new frmColors; },
        [] { return new frmSchedule; },
        [] { return new frmOptions; },
    };
    for (const auto& make : dialogs) {
        std::unique_ptr<FormDialog> dialog(make());
        double shown = 0;
        // Queued before showModal, the check runs once events are processed while the dialog is
        // modal; it measures, then hides the dialog.
        QTimer::singleShot(0, dialog.get(), [&] {
            // Given the time a user gives a dialog to come up.
            waitFor([&] { return dialog->isActiveWindow(); }, 5000);
            // A predicate that never holds makes waitFor take its whole 1500 ms.
            waitFor([] { return false; }, 1500);
            shown = shownOnScreen(dialog.get());
            dialog->hide();
        });
        dialog->showModal();
        // At least 95% of sampled pixels must match; the object name tells which dialog failed.
        EXPECT_GE(shown, 0.95) << dialog->objectName().toStdString();
    }
}

} // namespace
