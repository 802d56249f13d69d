/*
 * Gives each end-to-end test a world of its own (a temporary home, a private runtime folder and a
 * copy of the built program), starts copies of the program in it, runs a separate Xvfb server, and
 * reads the settings file back. ProgramWorld makes the folders and builds the environment.
 * ProgramRun starts a process with that environment and with the world's home as its working
 * directory, and collects its standard error. That collection only advances while an event loop
 * runs, which waitForLog provides through waitFor. An OwnDisplay's name is meant to go into the
 * world's display field before a run is started.
 */
#include "tests/e2e/ProgramRun.h"

#include "tests/common/EndProcess.h"
#include "tests/common/gui/FormTestKit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <sys/types.h>

ProgramWorld::ProgramWorld() {
    // When the temporary root could not be made, nothing is set up and program_ stays empty, so
    // ok() reports false.
    if (!root_.isValid())
        return;
    for (const QString& f : {documents(), programFolder(), root_.path() + QStringLiteral("/run")})
        QDir().mkpath(f);
    // Owner-only rights on the folder that becomes XDG_RUNTIME_DIR in environment(), as runtime
    // folders are expected to have.
    QFile::setPermissions(root_.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString copy = programFolder() + QStringLiteral("/tapestrel");
    // QFile::copy fails when the source is missing or the target exists; program_ then stays empty
    // and ok() is false.
    if (QFile::copy(QStringLiteral(TAPESTREL_PROGRAM), copy))
        program_ = copy;
}

bool ProgramWorld::writeOptions(const QList<std::pair<QString, QString>>& values) const {
    QDir().mkpath(QFileInfo(userHive()).absolutePath());
    QFile f(userHive());
    // WriteOnly truncates a settings file already there, so only the given values remain.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Registry-export text with CRLF line ends: one section, then one "name"="value" line per
    // option.
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Orlevane\\Tapestrel\\Options]\r\n";
    for (const auto& [name, value] : values)
        text += '"' + name.toUtf8() + "\"=\"" + value.toUtf8() + "\"\r\n";
    // The closing blank line adds two bytes; a short write counts as failure.
    return f.write(text + "\r\n") == text.size() + 2;
}

QStringList ProgramWorld::addSamples() const {
    const QDir built(QFileInfo(QStringLiteral(TAPESTREL_PROGRAM)).path() +
                     QStringLiteral("/Images/Samples"));
    const QString target = programFolder() + QStringLiteral("/Images/Samples/");
    QDir().mkpath(target);
    QStringList paths;
    // Files only, sorted by name ignoring case, so "b.png" comes before "C.png" in the returned
    // paths.
    for (const QString& name : built.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // Any failed copy returns an empty list rather than a partial one; a second call fails
        // this way, because its targets exist.
        if (!QFile::copy(built.filePath(name), target + name))
            return {};
        paths << target + name;
    }
    return paths;
}

QProcessEnvironment ProgramWorld::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Drops what would point the copy at the runner's own config, cache, desktop or session, so it
    // reads and writes inside the world only.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                             "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE", "DESKTOP_SESSION",
                             "WAYLAND_DISPLAY", "GSETTINGS_BACKEND", "SESSION_MANAGER"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_.path() + QStringLiteral("/run"));
    // No bus: the tray then has no host, and nothing is started on demand.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + root_.path() + QStringLiteral("/no-bus"));
    // xcb is forced so the copy uses an X display even where the runner has a Wayland one.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Switches on that category's info messages; Qt writes them to standard error, where log_
    // gathers them.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tapestrel.life.info=true"));
    // SESSION_MANAGER was removed above, so with an empty sessionManager the copy has none.
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    if (!sessionManager.isEmpty())
        env.insert(QStringLiteral("SESSION_MANAGER"), sessionManager);
    // Inserted last, so extra variables override everything set above.
    for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

ProgramRun::ProgramRun(const ProgramWorld& world, const QStringList& arguments)
    : ProgramRun(world, world.program(), arguments) {}

ProgramRun::ProgramRun(const ProgramWorld& world, const QString& program,
                       const QStringList& arguments) {
    // The environment is taken once, at start; later changes to the world don't reach this copy.
    process_.setProcessEnvironment(world.environment());
    process_.setWorkingDirectory(world.home());
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&process_, &QProcess::readyReadStandardError,
                     [this] { log_ += QString::fromLocal8Bit(process_.readAllStandardError()); });
    process_.start(program, arguments);
    // A failed start isn't reported here; waitForLog then times out with an empty log.
    process_.waitForStarted(5000);
}

ProgramRun::~ProgramRun() {
    // Ends the copy if it is still running, so no copy outlives its test.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(5000);
}

bool ProgramRun::waitForLog(const QString& text, int ms) {
    return waitFor([&] { return log_.contains(text); }, ms);
}

bool ProgramRun::waitForEnd(int ms) {
    // Whatever is still buffered is read after the end, so log() is complete once this returns
    // true.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(ms))
        return false;
    log_ += QString::fromLocal8Bit(process_.readAllStandardError());
    return true;
}

void ProgramRun::signal(int number) {
    // processId is 0 when no process runs, and then nothing is sent. ::kill takes any signal
    // number, not only the two QProcess sends.
    if (process_.processId() > 0)
        ::kill(static_cast<pid_t>(process_.processId()), number);
}

// -displayfd 1 makes Xvfb choose a free display number and print it as a line on its standard
// output.
OwnDisplay::OwnDisplay(QSize size) {
    // The server picks a free display number and writes it out.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(5000))
        return;
    // Waits up to ten seconds for that line; if it never comes, name_ stays empty.
    QDeadlineTimer deadline(10000);
    while (!server_.canReadLine() && !deadline.hasExpired())
        server_.waitForReadyRead(100);
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty())
        name_ = u':' + QString::fromLatin1(number);
}

OwnDisplay::~OwnDisplay() {
    end();
}

void OwnDisplay::end() {
    endProcess(server_);
}

bool hiveHas(const QString& hiveFile, const QString& name, const QString& value) {
    QFile f(hiveFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for the quotes
    // aren't doubled again: a\"b becomes a\\\"b.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    const QString line = u'"' + name + QStringLiteral("\"=\"") + escaped + u'"';
    // Lines are trimmed, so CRLF ends and indentation still match; the rest of the line must match
    // exactly.
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (l.trimmed() == line)
            return true;
    }
    return false;
}
