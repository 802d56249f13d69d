/*
 * Starts at-spi's bus launcher on the test's private session bus and reads a window of this
 * process back from the accessibility bus. The constructor stops at the first check that fails:
 * launcher present, session bus address, launcher started, launcher owning org.a11y.Bus. Each
 * failure leaves a reason in why_ and ready_ false. readWindowFromBus runs a separate reader
 * program while this process keeps serving events, then turns the JSON array the reader prints
 * into AccessibleObject entries.
 */
#include "tests/xvfb/AccessibilityBus.h"

#include "tests/common/EndProcess.h"
#include "tests/common/gui/FormTestKit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

const char* const kLauncher = "/usr/libexec/at-spi-bus-launcher";

} // namespace

AccessibilityBus::AccessibilityBus() {
    if (!QFile::exists(QString::fromLatin1(kLauncher))) {
        why_ = QStringLiteral("at-spi2-core is not installed");
        return;
    }
    // An empty address is taken as no bus at all, and the launcher and the probe below both need
    // one.
    if (session_.address().isEmpty()) {
        why_ = QStringLiteral("no D-Bus session bus could be started");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_.address());
    // The launcher keeps the accessibility bus's socket there.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    launcher_.setProcessEnvironment(env);
    launcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher_.setStandardOutputFile(QProcess::nullDevice());
    launcher_.start(QString::fromLatin1(kLauncher), {QStringLiteral("--launch-immediately")});
    if (!launcher_.waitForStarted(5000)) {
        why_ = QStringLiteral("at-spi-bus-launcher did not start");
        return;
    }
    const QString probeName = QStringLiteral("accessibility-bus-probe");
    {
        // The probe gets a connection of its own name, so it can be dropped by that name without
        // touching the default session connection.
        QDBusConnection probe = QDBusConnection::connectToBus(session_.address(), probeName);
        // Ready needs two things: the launcher still running, and org.a11y.Bus registered on the
        // session bus. waitFor is given 10000 ms to see both.
        ready_ = waitFor(
            [&] {
                return launcher_.state() == QProcess::Running &&
                       probe.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
            },
            10000);
    }
    QDBusConnection::disconnectFromBus(probeName);
    if (!ready_)
        why_ = QStringLiteral("at-spi-bus-launcher did not take the session bus");
}

AccessibilityBus::~AccessibilityBus() {
    endProcess(launcher_);
}

QString AccessibleObject::spokenName() const {
    // Example: a combo box named "Medium" and labelled by "Size" gives "Size", even though it has
    // a name. A button named "OK" gives "OK". An object with no name and no label gives an empty
    // string.
    if (role != QLatin1String("combo box") && !name.isEmpty())
        return name;
    return labelledBy.isEmpty() ? QString() : labelledBy.constFirst();
}

QList<AccessibleObject> readWindowFromBus(const QString& windowName, QString* problem) {
    QProcess reader;
    reader.start(QStringLiteral(ATSPI_TREE),
                 {QString::number(QCoreApplication::applicationPid()), windowName});
    // The reader asks this process, which answers from its event loop: one
    // that waits for nothing else, since every answer is a round of it.
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&reader, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // A reader that failed to start is already not running, and without this check the loop would
    // sit out the whole timeout.
    if (reader.state() != QProcess::NotRunning)
        loop.exec();
    if (reader.error() == QProcess::FailedToStart) {
        *problem = QStringLiteral("the reader did not start: ") + reader.errorString();
        return {};
    }
    // Still running here means the sixty-second timeout ended the loop.
    if (reader.state() != QProcess::NotRunning) {
        endProcess(reader);
        *problem = QStringLiteral("the reader did not finish");
        return {};
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *problem = QString::fromLocal8Bit(reader.readAllStandardError()).trimmed();
        return {};
    }
    QList<AccessibleObject> objects;
    // Output that is not a JSON array gives an empty list with no problem set. Missing keys read
    // as 0 or empty strings.
    const QJsonArray all = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        AccessibleObject a;
        a.depth = o[QStringLiteral("depth")].toInt();
        a.role = o[QStringLiteral("role")].toString();
        a.name = o[QStringLiteral("name")].toString();
        a.description = o[QStringLiteral("description")].toString();
        for (const QJsonValue& l : o[QStringLiteral("labelledBy")].toArray())
            a.labelledBy << l.toString();
        for (const QJsonValue& s : o[QStringLiteral("states")].toArray())
            a.states << s.toString();
        objects << a;
    }
    return objects;
}
