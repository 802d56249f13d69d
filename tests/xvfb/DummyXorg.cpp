/*
 * Runs a private Xorg with the dummy driver and lays out its outputs with xrandr. start checks for
 * root, Xorg and the dummy driver, then writes a configuration and an empty snippet folder into
 * folder_. It launches the server with -displayfd so the server reports its own display number,
 * waits until it accepts connections, and then places one output per requested size. Every failing
 * step sets why_, and the constructor ends the server when start fails. place, switchOff and
 * makePrimary each build xrandr calls through runXrandr, which returns the error text or empty.
 */
#include "tests/xvfb/DummyXorg.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <X11/Xlib.h>
#include <algorithm>
#include <unistd.h>

#include "tests/common/EndProcess.h"

namespace {

// The dummy driver draws into memory of the size given here: room for
// several large monitors side by side. The keyboards and mice of the
// machine are none of its business, and neither are the machine's own
// configuration snippets.
const char kConfiguration[] = R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "AutoAddGPU" "false"
    Option "AutoBindGPU" "false"
    Option "DontVTSwitch" "true"
    Option "BlankTime" "0"
    Option "StandbyTime" "0"
    Option "SuspendTime" "0"
    Option "OffTime" "0"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 512000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
    EndSubSection
EndSection
)";

QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// xrandr's --pos also takes "XxY", so (1920, 0) becomes "1920x0".
QString positionText(QPoint position) {
    return QStringLiteral("%1x%2").arg(position.x()).arg(position.y());
}

// A modeline for a mode of that size: blanking of a usual width, at a
// pixel clock within what the driver accepts (the refresh rate follows).
QStringList modeline(QSize size) {
    const int w = size.width(), h = size.height();
    // Blanking is 160 pixels across and 25 lines down. Example: 1920x1080 gives totals 2080 and
    // 1105, and 2080*1105*60/1e6 = 137.90 MHz, inside 12 to 250. When the clock is clamped, only
    // the refresh rate changes.
    const int hTotal = w + 160, vTotal = h + 25;
    const double clock = std::clamp(double(hTotal) * vTotal * 60 / 1e6, 12.0, 250.0);
    // The fields follow the order xrandr --newmode takes: clock, then horizontal display, sync
    // start, sync end and total, then the same four vertically.
    return {QString::number(clock, 'f', 2), QString::number(w),      QString::number(w + 16),
            QString::number(w + 48),        QString::number(hTotal), QString::number(h),
            QString::number(h + 3),         QString::number(h + 6),  QString::number(vTotal)};
}

// The last lines the server marked as errors in its log.
QString logErrors(const QString& log) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList errors;
    // Lines tagged (EE) are kept, except the generic "(EE) error," lines and any that mention
    // dbus.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.contains("(EE)") && !line.contains("(EE) error,") && !line.contains("dbus"))
            errors << QString::fromLocal8Bit(line).trimmed();
    // Only the last three errors are kept, joined by spaces. With five errors, mid(2) keeps the
    // third to the fifth; with two, mid(0) keeps both.
    return errors.mid(std::max<qsizetype>(0, errors.size() - 3)).join(u' ');
}

} // namespace

QString DummyXorg::output(int index) {
    return QStringLiteral("DUMMY%1").arg(index);
}

DummyXorg::DummyXorg(const QList<QSize>& outputs) {
    // A failed start can leave the server running, for example when it took no connections or an
    // output could not be placed, so it is ended here. display_ is empty in every such case.
    if (!start(outputs))
        endProcess(server_);
}

bool DummyXorg::start(const QList<QSize>& outputs) {
    if (geteuid() != 0) {
        why_ = QStringLiteral("Xorg takes a configuration of the test's own only from root");
        return false;
    }
    const QString xorg = QStandardPaths::findExecutable(QStringLiteral("Xorg"));
    if (xorg.isEmpty()) {
        why_ = QStringLiteral("Xorg is not installed (Debian's xserver-xorg-core)");
        return false;
    }
    if (!QFile::exists(QStringLiteral("/usr/lib/xorg/modules/drivers/dummy_drv.so"))) {
        why_ = QStringLiteral("Xorg's dummy driver is not installed (Debian's "
                              "xserver-xorg-video-dummy)");
        return false;
    }
    if (!folder_.isValid()) {
        why_ = QStringLiteral("no folder for Xorg's configuration");
        return false;
    }
    const QString configuration = folder_.filePath(QStringLiteral("xorg.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) || file.write(kConfiguration) < 0 || !file.flush()) {
        why_ = QStringLiteral("Xorg's configuration could not be written");
        return false;
    }
    file.close();
    const QString snippets = folder_.filePath(QStringLiteral("xorg.conf.d"));
    // An empty folder passed as -configdir keeps the machine's own configuration snippets out.
    QDir().mkpath(snippets);
    const QString log = folder_.filePath(QStringLiteral("Xorg.log"));

    // The server writes the display number it took to its standard output,
    // and its messages to the log as well as to standard error.
    server_.setStandardErrorFile(folder_.filePath(QStringLiteral("Xorg.stderr")));
    // -displayfd 1 makes the server pick a free display number and print it as a line on standard
    // output, which is read below.
    server_.start(xorg,
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-config"),
                   configuration, QStringLiteral("-configdir"), snippets,
                   QStringLiteral("-logfile"), log, QStringLiteral("-noreset"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-sharevts"),
                   QStringLiteral("-novtswitch"), QStringLiteral("-keeptty")});
    if (!server_.waitForStarted(5000)) {
        why_ = QStringLiteral("Xorg did not start");
        return false;
    }
    // Waits in slices of up to 10 s until a whole line is there. A server that exits ends the wait
    // with nothing to read.
    while (!server_.canReadLine() && server_.state() == QProcess::Running)
        server_.waitForReadyRead(10000);
    const QString number = QString::fromLatin1(server_.readLine()).trimmed();
    // No number means the server ended first. The folder is kept so that the log named in why_ can
    // still be read.
    if (number.isEmpty()) {
        why_ = QStringLiteral("Xorg did not start: %1 (its log: %2)").arg(logErrors(log), log);
        folder_.setAutoRemove(false);
        return false;
    }
    const QString display = u':' + number;
    if (!takesConnections(server_, display)) {
        why_ = QStringLiteral("Xorg did not take connections on %1").arg(display);
        return false;
    }
    // display_ has to be set before the outputs are placed, since every xrandr call runs on it.
    display_ = display;
    QPoint position(0, 0);
    // Each output starts where the previous one ended. Sizes 1920x1080 and 1280x1024 go to (0, 0)
    // and (1920, 0), and only the first is primary.
    for (int i = 0; i < outputs.size(); ++i) {
        if (const QString problem = place(i, outputs[i], position, i == 0); !problem.isEmpty()) {
            why_ = problem;
            display_.clear();
            return false;
        }
        position.rx() += outputs[i].width();
    }
    return true;
}

DummyXorg::~DummyXorg() {
    endProcess(server_);
}

bool takesConnections(const QProcess& server, const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    // At most 100 tries 50 ms apart, about five seconds, stopping as soon as the server has
    // exited.
    for (int i = 0; i < 100 && server.state() == QProcess::Running; ++i) {
        if (Display* d = XOpenDisplay(name.constData())) {
            XCloseDisplay(d);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

QString runXrandr(const QString& display, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
        return QStringLiteral("xrandr is not installed");
    QProcess tool;
    tool.start(QStringLiteral("xrandr"), QStringList{QStringLiteral("-d"), display} + arguments);
    // A run that takes over 10 s, crashes or exits nonzero fails, and its standard error becomes
    // the message.
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return QStringLiteral("xrandr %1 failed: %2")
            .arg(arguments.join(u' '), QString::fromLocal8Bit(tool.readAllStandardError()));
    return {};
}

QString DummyXorg::xrandr(const QStringList& arguments) const {
    return runXrandr(display_, arguments);
}

QString DummyXorg::addMode(int index, QSize size) const {
    const QStringList add{QStringLiteral("--addmode"), output(index), sizeText(size)};
    // If the server already has the mode, the first --addmode succeeds and nothing more is done.
    // Otherwise the mode is created with --newmode from the computed modeline and added again.
    if (xrandr(add).isEmpty())
        return {};
    if (QString problem =
            xrandr(QStringList{QStringLiteral("--newmode"), sizeText(size)} + modeline(size));
        !problem.isEmpty())
        return problem;
    return xrandr(add);
}

QString DummyXorg::place(int index, QSize size, QPoint position, bool primary) const {
    if (QString problem = addMode(index, size); !problem.isEmpty())
        return problem;
    // Example: index 1 with 1280x1024 at (1920, 0) gives --output DUMMY1 --mode 1280x1024 --pos
    // 1920x0.
    QStringList arguments{QStringLiteral("--output"), output(index),
                          QStringLiteral("--mode"),   sizeText(size),
                          QStringLiteral("--pos"),    positionText(position)};
    if (primary)
        arguments << QStringLiteral("--primary");
    return xrandr(arguments);
}

QString DummyXorg::switchOff(int index) const {
    return xrandr({QStringLiteral("--output"), output(index), QStringLiteral("--off")});
}

QString DummyXorg::makePrimary(int index) const {
    return xrandr({QStringLiteral("--output"), output(index), QStringLiteral("--primary")});
}
