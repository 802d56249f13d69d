/*
 * Starts a private Xvfb with one screen of the given size at depth 24 and waits until it accepts
 * connections. On any failure display_ stays empty and why_ says why. xrandr runs the tool on that
 * display.
 */
#include "tests/xvfb/OwnXvfb.h"

#include <QFile>
#include <QStandardPaths>

#include "tests/common/EndProcess.h"
#include "tests/xvfb/DummyXorg.h"

OwnXvfb::OwnXvfb(QSize size) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        why_ = QStringLiteral("Xvfb is not installed");
        return;
    }
    // A display number nobody holds.
    int number = 140;
    // Skips every number whose lock file exists, from 140 up; if 140 to 399 are all taken, 400 is
    // tried anyway.
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) && number < 400)
        ++number;
    const QString display = QStringLiteral(":%1").arg(number);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Example: a size of 1024x768 gives the screen "1024x768x24".
    server_.start(QStringLiteral("Xvfb"),
                  {display, QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                   QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(5000)) {
        why_ = QStringLiteral("Xvfb did not start");
        return;
    }
    if (takesConnections(server_, display)) {
        display_ = display;
        return;
    }
    why_ = QStringLiteral("Xvfb did not take connections on %1").arg(display);
}

OwnXvfb::~OwnXvfb() {
    endProcess(server_);
}

QString OwnXvfb::xrandr(const QStringList& arguments) const {
    return runXrandr(display_, arguments);
}
