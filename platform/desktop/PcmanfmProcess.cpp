#include "platform/desktop/PcmanfmProcess.h"

#include "platform/desktop/ProcessRunner.h"
#include "platform/desktop/X11Desktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegion>
#include <QThread>
#include <unistd.h>
#include <utility>

namespace {

const QString kProgram = QStringLiteral("pcmanfm");

// How long pcmanfm may take to take its desktops down, and to make them
// again: it answers within a fraction of a second, unless very busy.
constexpr int kDownWithinMs = 5000;
constexpr int kUpWithinMs = 5000;
// Once its desktops are gone, a pcmanfm with nothing else to show ends
// within a few milliseconds; one still there after this stays.
constexpr int kStaysAfterMs = 300;
constexpr int kPollMs = 10;

QByteArray readProcFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each part ends with a NUL; an empty one is a part too.
QStringList nulTerminated(const QByteArray& data) {
    QStringList parts;
    QList<QByteArray> raw = data.split('\0');
    if (raw.last().isEmpty())
        raw.removeLast(); // after the last NUL
    for (const QByteArray& part : raw)
        parts << QString::fromLocal8Bit(part);
    return parts;
}

QString valueOf(const QStringList& environment, const QString& name) {
    const QString prefix = name + u'=';
    for (const QString& entry : environment)
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    return {};
}

// What one of the process's links in /proc points to.
QString linkOf(qint64 pid, const QString& link) {
    return QFileInfo(QStringLiteral("/proc/%1/%2").arg(pid).arg(link)).symLinkTarget();
}

} // namespace

SystemPcmanfmProcess::SystemPcmanfmProcess(ProcessRunner& runner, QString display)
    : runner_(runner), display_(std::move(display)) {}

QString SystemPcmanfmProcess::desktopProfileOf(const QStringList& commandLine) {
    if (commandLine.isEmpty() || QFileInfo(commandLine.first()).fileName() != kProgram ||
        !commandLine.contains(QStringLiteral("--desktop")))
        return {};
    for (qsizetype i = 1; i < commandLine.size(); ++i) {
        const QString& a = commandLine[i];
        if (a.startsWith(QStringLiteral("--profile=")))
            return a.mid(10);
        if ((a == u"--profile" || a == u"-p") && i + 1 < commandLine.size())
            return commandLine[i + 1];
        if (a.startsWith(QStringLiteral("-p")) && !a.startsWith(QStringLiteral("--")))
            return a.mid(2);
    }
    return QStringLiteral("default");
}

std::optional<StartedProcess> SystemPcmanfmProcess::find(const QString& display) {
    const QString ours = display.isEmpty() ? QString::fromLocal8Bit(qgetenv("DISPLAY")) : display;
    const QDir processes(QStringLiteral("/proc"));
    const QStringList ids = processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        bool number = false;
        const qint64 pid = id.toLongLong(&number);
        if (!number || QFileInfo(processes.filePath(id)).ownerId() != getuid())
            continue;
        StartedProcess process;
        process.commandLine = nulTerminated(readProcFile(pid, "cmdline"));
        if (desktopProfileOf(process.commandLine).isEmpty() || !running(pid))
            continue;
        process.environment = nulTerminated(readProcFile(pid, "environ"));
        // Another session's desktop, on another display, is not ours.
        if (valueOf(process.environment, QStringLiteral("DISPLAY")) != ours)
            continue;
        process.pid = pid;
        process.folder = linkOf(pid, QStringLiteral("cwd"));
        const QFileInfo log(linkOf(pid, QStringLiteral("fd/2")));
        if (log.isFile())
            process.log = log.filePath();
        return process;
    }
    return std::nullopt;
}

bool SystemPcmanfmProcess::running(qint64 pid) {
    // "pid (name) state ...": the name may hold anything, the state follows
    // its last parenthesis.
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype end = stat.lastIndexOf(") ");
    if (end < 0 || end + 2 >= stat.size())
        return false;
    const char state = stat[end + 2];
    return state != 'Z' && state != 'X';
}

QString SystemPcmanfmProcess::profile() {
    const std::optional<StartedProcess> process = find(display_);
    return process ? desktopProfileOf(process->commandLine) : QString();
}

int SystemPcmanfmProcess::desktopWindows(bool* covering) const {
    int count = 0;
    QRegion uncovered;
    if (covering)
        for (const Monitor& m : X11Desktop::monitors(display_))
            uncovered += m.geometry;
    for (const DesktopWindow& w : X11Desktop::desktopWindows(display_)) {
        if (w.instance != kProgram)
            continue;
        ++count;
        uncovered -= w.geometry;
    }
    if (covering)
        *covering = count > 0 && uncovered.isEmpty();
    return count;
}

void SystemPcmanfmProcess::waitUntilDown(qint64 pid) const {
    const QDeadlineTimer deadline(kDownWithinMs);
    std::optional<QDeadlineTimer> stays;
    while (running(pid) && !deadline.hasExpired()) {
        if (desktopWindows() > 0)
            stays.reset();
        else if (!stays)
            stays = QDeadlineTimer(kStaysAfterMs);
        else if (stays->hasExpired())
            return;
        QThread::msleep(kPollMs);
    }
}

bool SystemPcmanfmProcess::waitUntilUp() const {
    const QDeadlineTimer deadline(kUpWithinMs);
    bool covering = false;
    while (!deadline.hasExpired()) {
        desktopWindows(&covering);
        if (covering)
            return true;
        QThread::msleep(kPollMs);
    }
    // Monitors pcmanfm does not see (virtual ones) stay uncovered: some
    // desktop of its is enough then.
    return desktopWindows() > 0;
}

QString SystemPcmanfmProcess::startAgain(const StartedProcess& process) const {
    QProcess pcmanfm;
    pcmanfm.setProgram(process.commandLine.first());
    pcmanfm.setArguments(process.commandLine.mid(1));
    QProcessEnvironment environment;
    for (const QString& entry : process.environment) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals > 0)
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    pcmanfm.setProcessEnvironment(environment);
    pcmanfm.setWorkingDirectory(QFileInfo(process.folder).isDir() ? process.folder
                                                                  : QDir::homePath());
    pcmanfm.setStandardInputFile(QProcess::nullDevice());
    const QString log = process.log.isEmpty() ? QProcess::nullDevice() : process.log;
    pcmanfm.setStandardOutputFile(log, QIODevice::Append);
    pcmanfm.setStandardErrorFile(log, QIODevice::Append);
    pcmanfm.setChildProcessModifier([] { ::setsid(); });
    if (!pcmanfm.startDetached())
        return QStringLiteral("\"%1\" could not be started again")
            .arg(process.commandLine.join(u' '));
    return {};
}

QString SystemPcmanfmProcess::remakeDesktops(const std::function<QString()>& whileDown) {
    const std::optional<StartedProcess> process = find(display_);
    if (!process)
        return whileDown(); // for its next start
    if (QString problem = runner_.runChecked(kProgram, {QStringLiteral("--desktop-off")});
        !problem.isEmpty())
        return problem;
    // Whatever came of the wait, the desktops are made again: a pcmanfm
    // too busy to answer takes the commands in the order they came.
    waitUntilDown(process->pid);
    const QString written = whileDown();
    QString problem = startAgain(*process);
    if (problem.isEmpty() && !waitUntilUp()) {
        // A pcmanfm that ended later than it seemed to may have taken the
        // command to make them as its last: with none left, once more.
        if (!find(display_))
            problem = startAgain(*process);
        if (problem.isEmpty() && !waitUntilUp())
            problem = QStringLiteral("pcmanfm did not show its desktop again");
    }
    return written.isEmpty() ? problem : written;
}
