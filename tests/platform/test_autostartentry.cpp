#include "platform/AutostartEntry.h"
#include "platform/FileRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// Program folders that people and attackers name: every character that
// means something to an Exec line, to a shell or to the entry's own
// escapes. The last is the one that made an entry with a second Exec key.
const char* const kHostileFolders[] = {
    "with space",
    "double \"quoted\"",
    "it's single",
    "dollar $HOME ${x}",
    "back `quote`",
    "back\\slash \\\\ \\n \\s",
    "100%f tools",
    "%% and %",
    "line\nbreak",
    "tab\there",
    "carriage\rreturn",
    "shell ; & | < > ~ * ? # ( )",
    "x\nExec=touch PWNED #",
    "Bildschirmhintergründe ✓",
};

// The character at i, or a NUL past the end.
QChar charAt(const QString& s, qsizetype i) {
    return i >= 0 && i < s.size() ? s[i] : QChar();
}

// The [Desktop Entry] group of an entry, read as desktops read it: one key
// a line, the value's escapes (\s \n \t \r \\) undone. Anything an entry
// must not hold fails the test.
QMap<QString, QString> readEntry(const QByteArray& bytes) {
    QMap<QString, QString> keys;
    const QString text = QString::fromUtf8(bytes);
    EXPECT_EQ(text.toUtf8(), bytes) << "not UTF-8";
    const QStringList lines = text.split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.last().isEmpty()) << "no line break at the end";
    for (const QString& line : lines.mid(1, lines.size() - 2)) {
        const qsizetype equals = line.indexOf(u'=');
        EXPECT_GT(equals, 0) << "not a key: " << line.toStdString();
        const QString key = line.left(equals);
        EXPECT_FALSE(keys.contains(key)) << "a second " << key.toStdString();
        QString value;
        const QString raw = line.mid(equals + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            EXPECT_TRUE(raw[i] != u'\r' && raw[i] != u'\t')
                << "raw control in " << key.toStdString();
            if (raw[i] != u'\\') {
                value += raw[i];
                continue;
            }
            const QChar next = charAt(raw, ++i);
            const QString escapes = QStringLiteral("sntr\\");
            const qsizetype which = escapes.indexOf(next);
            EXPECT_GE(which, 0) << "unknown escape in " << key.toStdString();
            value += QStringLiteral(" \n\t\r\\").at(which < 0 ? 0 : which);
        }
        keys.insert(key, value);
    }
    return keys;
}

// An Exec value split into its arguments: separated by spaces, an argument
// with any reserved character quoted in whole, and inside the quotes a
// backslash taken only before ", `, $ and \. Then "%%" is a "%"; any other
// field code fails, as this entry has none.
QStringList execArguments(const QString& exec) {
    const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QStringList args;
    qsizetype i = 0;
    while (i < exec.size()) {
        QString arg;
        if (exec[i] == u'"') {
            for (++i;; ++i) {
                if (i >= exec.size()) {
                    ADD_FAILURE() << "unterminated quote";
                    return args;
                }
                if (exec[i] == u'"')
                    break;
                if (exec[i] == u'\\') {
                    ++i;
                    EXPECT_TRUE(QStringLiteral("\"`$\\").contains(charAt(exec, i)))
                        << "a backslash before " << QString(charAt(exec, i)).toStdString();
                }
                arg += charAt(exec, i);
            }
            ++i;
        } else {
            for (; i < exec.size() && exec[i] != u' '; ++i) {
                EXPECT_FALSE(reserved.contains(exec[i])) << "unquoted " << arg.toStdString();
                arg += exec[i];
            }
        }
        EXPECT_TRUE(i == exec.size() || exec[i] == u' ') << "an argument quoted in part";
        ++i;
        QString expanded;
        for (qsizetype k = 0; k < arg.size(); ++k) {
            expanded += arg[k];
            if (arg[k] != u'%')
                continue;
            EXPECT_EQ(charAt(arg, k + 1), u'%') << "a field code in " << arg.toStdString();
            ++k;
        }
        args << expanded;
    }
    return args;
}

// A program folder of that name with a stand-in program in it, and the
// entry the registry writes for it.
struct EntryFor {
    explicit EntryFor(const QString& folder) {
        program = dir.path() + u'/' + folder + QStringLiteral("/tapestrel");
        QDir().mkpath(QFileInfo(program).absolutePath());
        // It writes what it was started as and with, each ended by a NUL.
        QFile script(program);
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nprintf '%s\\000' \"$0\" \"$@\" > \"$0.started\"\n");
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        FileRegistry::Locations where;
        where.currentUserFile = dir.path() + QStringLiteral("/config/HKEY_CURRENT_USER.reg");
        where.localMachineFile = dir.path() + QStringLiteral("/machine.reg");
        where.autostartFile = dir.path() + QStringLiteral("/config/autostart/Tapestrel.desktop");
        where.executablePath = program;
        FileRegistry registry(where);
        result = registry.setValue(Hive::CurrentUser, kRunKey, QStringLiteral("Tapestrel"),
                                   QStringLiteral("cmd"));
        failure = registry.startAtLogonFailure();
        file = where.autostartFile;
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    QTemporaryDir dir;
    QString program, file, failure;
    QByteArray bytes;
    int result = -1;
};

} // namespace

TEST(AutostartEntry, startsExactlyTheProgramWithSilentWhateverItsFolderIsCalled) {
    for (const char* folder : kHostileFolders) {
        SCOPED_TRACE(folder);
        const EntryFor entry{QString::fromUtf8(folder)};
        ASSERT_EQ(entry.result, 0);
        EXPECT_TRUE(entry.failure.isEmpty());
        const QMap<QString, QString> keys = readEntry(entry.bytes);
        EXPECT_EQ(keys.keys(), (QStringList{"Comment", "Exec", "Name", "Terminal", "TryExec",
                                            "Type", "X-GNOME-Autostart-enabled"}));
        EXPECT_EQ(execArguments(keys.value("Exec")),
                  (QStringList{entry.program, QStringLiteral("-SILENT")}));
        EXPECT_EQ(keys.value("TryExec"), entry.program);
    }
}

// The same entries through the desktop's own tools: the validator, and
// GLib's launcher, which runs the stand-in program as a logon would.
TEST(AutostartEntry, passesTheValidatorAndGLibStartsTheProgram) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    const QString gio = QStandardPaths::findExecutable("gio");
    if (validator.isEmpty() || gio.isEmpty())
        GTEST_SKIP() << "needs desktop-file-validate (desktop-file-utils) and gio "
                        "(libglib2.0-bin)";
    for (const char* folder : kHostileFolders) {
        SCOPED_TRACE(folder);
        const EntryFor entry{QString::fromUtf8(folder)};
        ASSERT_EQ(entry.result, 0);
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entry.file});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0);
        EXPECT_EQ(validate.readAll().toStdString(), "");

        // GLib looks the program up before it turns "%%" back into "%",
        // so it finds no program in a folder whose name holds one.
        if (entry.program.contains(u'%'))
            continue;
        QProcess launch;
        launch.setProcessChannelMode(QProcess::MergedChannels);
        // A command smuggled in through the folder's name would run here.
        launch.setWorkingDirectory(entry.dir.path());
        launch.start(gio, {QStringLiteral("launch"), entry.file});
        ASSERT_TRUE(launch.waitForFinished(10000));
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString();
        QFile started(entry.program + QStringLiteral(".started"));
        QElapsedTimer waited;
        waited.start();
        while (!started.exists() && waited.elapsed() < 5000)
            QThread::msleep(20);
        QThread::msleep(50); // the stand-in writes its one line
        ASSERT_TRUE(started.open(QIODevice::ReadOnly));
        EXPECT_EQ(started.readAll(), entry.program.toUtf8() + QByteArray("\0-SILENT\0", 9));
        EXPECT_FALSE(QFileInfo::exists(entry.dir.path() + QStringLiteral("/PWNED")));
    }
}

// A path that no entry can hold starts nothing at logon, rather than
// something else: no entry, the one left from before removed, and a
// reason for the user.
TEST(AutostartEntry, aPathThatNoEntryCanHoldGivesNoEntryAndAReason) {
    for (const char* folder : {"bell\a", "escape\x1b[0m", "not UTF-8 \xff\xfe"}) {
        SCOPED_TRACE(folder);
        const QString name = QFile::decodeName(folder);
        EXPECT_FALSE(autostartEntry(name).has_value());
        QTemporaryDir dir;
        FileRegistry::Locations where;
        where.currentUserFile = dir.path() + QStringLiteral("/HKEY_CURRENT_USER.reg");
        where.localMachineFile = dir.path() + QStringLiteral("/machine.reg");
        where.autostartFile = dir.path() + QStringLiteral("/autostart/Tapestrel.desktop");
        where.executablePath = dir.path() + u'/' + name + QStringLiteral("/tapestrel");
        QDir().mkpath(dir.path() + QStringLiteral("/autostart"));
        QFile old(where.autostartFile);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[Desktop Entry]\nExec=/old/tapestrel -SILENT\n");
        old.close();
        FileRegistry registry(where);
        EXPECT_EQ(registry.setValue(Hive::CurrentUser, kRunKey, QStringLiteral("Tapestrel"),
                                    QStringLiteral("cmd")),
                  winerr::InvalidName);
        EXPECT_FALSE(QFileInfo::exists(where.autostartFile));
        EXPECT_TRUE(registry.startAtLogonFailure().startsWith(
            QStringLiteral("Tapestrel can't be started at logon from \"")));
        EXPECT_FALSE(registry.startAtLogonFailure().contains(QChar(u'\x1b')));
        // The value itself is kept: it is the user's choice, and a start
        // from a folder that can be named gives the entry again.
        EXPECT_TRUE(registry.value(Hive::CurrentUser, kRunKey, QStringLiteral("Tapestrel")));
    }
}
