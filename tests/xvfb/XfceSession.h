#pragma once

#include "tests/common/ScopedVariable.h"
#include "tests/platform/PrivateBus.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// An Xfce session of the test's own for xfdesktop: a home folder with its
// settings, and a session bus on which the settings daemon starts when it
// is first called. The test's own environment names them too, for the
// tools it runs, while the session lasts.
class XfceSession {
public:
    XfceSession()
        : config_("XDG_CONFIG_HOME", (home_.path() + QStringLiteral("/config")).toLocal8Bit()),
          address_("DBUS_SESSION_BUS_ADDRESS", bus_.address().toLocal8Bit()) {}

    // Empty when no bus could be started.
    QString busAddress() const { return bus_.address(); }

    // Starts xfdesktop on the display, with `extra` added to its environment.
    void startXfdesktop(QProcess& xfdesktop, const QString& display,
                        const QProcessEnvironment& extra = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("HOME"), home_.path());
        environment.remove(QStringLiteral("SESSION_MANAGER"));
        environment.insert(extra);
        xfdesktop.setProcessEnvironment(environment);
        xfdesktop.setProcessChannelMode(QProcess::MergedChannels);
        xfdesktop.start(QStringLiteral("xfdesktop"), {QStringLiteral("--disable-wm-check")});
    }

private:
    QTemporaryDir home_;
    // Set before the bus starts: the settings daemon it starts takes the
    // bus's environment.
    ScopedVariable config_;
    PrivateBus bus_;
    ScopedVariable address_;
};
