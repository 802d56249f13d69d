/*
 * Runs a helper program through QProcess, giving it the time limit once to start and again to
 * finish, and reports its exit code and both output streams. runChecked turns any non-zero code,
 * -1 included, into a message that names the command and adds what the program wrote to standard
 * error.
 */
#include "platform/desktop/ProcessRunner.h"

#include <QProcess>
#include <QStandardPaths>

ProcessRunner::Result SystemProcessRunner::run(const QString& program, const QStringList& arguments,
                                               int timeoutMs) {
    Result result;
    QProcess process;
    process.start(program, arguments);
    // A program that never starts leaves exitCode at -1 and both outputs empty.
    if (!process.waitForStarted(timeoutMs))
        return result;
    // A program reading standard input sees its end at once instead of waiting for input.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // A program still running at the limit is killed and given one more second to end; its
        // output is dropped.
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool SystemProcessRunner::available(const QString& program) const {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString ProcessRunner::runChecked(const QString& program, const QStringList& arguments,
                                  QByteArray* output, int timeoutMs) {
    const Result result = run(program, arguments, timeoutMs);
    if (result.exitCode != 0) {
        const QString said = QString::fromLocal8Bit(result.errors).trimmed();
        return QStringLiteral("\"%1 %2\" failed%3")
            .arg(program, arguments.join(u' '),
                 said.isEmpty() ? QString() : QStringLiteral(": ") + said);
    }
    if (output)
        *output = result.output;
    return {};
}
