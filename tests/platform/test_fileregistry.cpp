/*
 * Tests a registry kept as text files, one per hive, in the header-and-bracketed-key format that
 * the checks read back. Each test builds a FileRegistry over RegistryFiles locations in a
 * temporary folder and goes through setValue, value, deleteValue, createKey and keyExists, then
 * checks the bytes on disk or reads them through a second registry over the same locations.
 * Changes are written at once, except between holdWrites and releaseWrites, where each changed
 * file is written once at the release and the failures are returned. WriteTally counts writes and
 * syncs, and setWriteFaultHook makes chosen steps fail. The tests also cover damaged files set
 * aside as .bad copies and reported through takeProblems, the Run value mirrored as an autostart
 * entry, and the system information value answered from installed programs.
 */
#include "platform/AtomicFile.h"
#include "platform/FileRegistry.h"
#include "platform/InstalledPrograms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Owns the temporary folder for one test; every path it hands out lies under it, so the folder's
// removal ends the test's files.
struct RegistryFiles {
    QTemporaryDir dir;
    // Built afresh on each call from the same folder, so two registries made from it share files;
    // that is how tests reopen a store.
    FileRegistry::Locations locations() const {
        FileRegistry::Locations l;
        l.currentUserFile = dir.path() + QStringLiteral("/config/Tapestrel/HKEY_CURRENT_USER.reg");
        l.localMachineFile = dir.path() + QStringLiteral("/program/HKEY_LOCAL_MACHINE.reg");
        l.autostartFile = dir.path() + QStringLiteral("/config/autostart/Tapestrel.desktop");
        // The space in the program's path makes the autostart Exec line quote it, which the Run
        // mirroring test expects.
        l.executablePath = dir.path() + QStringLiteral("/program/tap estrel");
        return l;
    }
    // A missing or unreadable file reads as an empty array.
    QByteArray read(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Makes the parent folders first, since a new temporary folder has none of the hive folders;
    // the ASSERT leaves only this helper, not the test.
    void write(const QString& file, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

const QString kKey = QStringLiteral("Software\\Orlevane\\Tapestrel\\Options");

} // namespace

// The second registry holds nothing from the first, so each value it returns went through the
// file's quoting and came back unchanged.
TEST(FileRegistry, valuesRoundTripThroughTheFile) {
    RegistryFiles files;
    // Quotes, equals signs, trailing backslashes, CR and LF, non-ASCII text and an empty string,
    // each a case the file's escaping must carry.
    const QStringList awkward = {QStringLiteral("plain"),
                                 QStringLiteral("a=b"),
                                 QStringLiteral("quote \" inside"),
                                 QStringLiteral("C:\\path\\with\\backslashes\\"),
                                 QStringLiteral("two\nlines\r\n"),
                                 QStringLiteral("Größe ☼ 東京"),
                                 QString(),
                                 QStringLiteral("\"=\\\"")};
    {
        // Scoped so this registry is gone before the one that reads the files back is built.
        FileRegistry reg(files.locations());
        for (int i = 0; i < awkward.size(); ++i)
            ASSERT_EQ(
                reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("v%1").arg(i), awkward[i]), 0);
        ASSERT_EQ(reg.setValue(Hive::LocalMachine,
                               QStringLiteral("Software\\Orlevane\\Products\\7102"),
                               QStringLiteral("AutoRestart"), QStringLiteral("TRUE")),
                  0);
    }
    FileRegistry again(files.locations());
    for (int i = 0; i < awkward.size(); ++i)
        EXPECT_EQ(again.value(Hive::CurrentUser, kKey, QStringLiteral("v%1").arg(i)), awkward[i])
            << i;
    // Key and value name given in lower case still find the value stored as
    // "Software\\Orlevane\\Products\\7102" and "AutoRestart".
    EXPECT_EQ(again.value(Hive::LocalMachine, QStringLiteral("software\\orlevane\\products\\7102"),
                          QStringLiteral("autorestart")),
              QStringLiteral("TRUE"));
    // The same key and name in the other hive are absent: each hive has its own file and contents.
    EXPECT_FALSE(again.value(Hive::LocalMachine, kKey, QStringLiteral("v0")).has_value());
    EXPECT_TRUE(again.takeProblems().isEmpty());

    const QByteArray text = files.read(files.locations().currentUserFile);
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n"));
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Orlevane\\Tapestrel\\Options]\n"));
    // Inside a quoted value each backslash is doubled, so "C:\path\with\backslashes\" is stored
    // with four pairs, the last pair just before the closing quote.
    EXPECT_TRUE(text.contains("\"v3\"=\"C:\\\\path\\\\with\\\\backslashes\\\\\"\n"));
}

TEST(FileRegistry, namesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    RegistryFiles files;
    FileRegistry reg(files.locations());
    reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("ActiveList"), QStringLiteral("one"));
    // Key and name both in upper case reach the value stored before, so this replaces its data
    // rather than adding a value.
    reg.setValue(Hive::CurrentUser, kKey.toUpper(), QStringLiteral("ACTIVELIST"),
                 QStringLiteral("two"));
    EXPECT_EQ(reg.value(Hive::CurrentUser, kKey.toLower(), QStringLiteral("activelist")),
              QStringLiteral("two"));
    // A trailing backslash on the key is accepted.
    EXPECT_TRUE(reg.keyExists(Hive::CurrentUser,
                              QStringLiteral("software\\ORLEVANE\\tapestrel\\options\\")));
    const QByteArray text = files.read(files.locations().currentUserFile);
    // One "ActiveList" in the file: the name keeps the spelling it was first set with, while its
    // data is the later "two".
    EXPECT_EQ(text.count("ActiveList"), 1);
    EXPECT_TRUE(text.contains("\"ActiveList\"=\"two\""));
    EXPECT_EQ(reg.deleteValue(Hive::CurrentUser, kKey, QStringLiteral("activeLIST")), 0);
    EXPECT_FALSE(reg.value(Hive::CurrentUser, kKey, QStringLiteral("ActiveList")).has_value());
    // Deleting a value that is gone gives a non-zero code.
    EXPECT_NE(reg.deleteValue(Hive::CurrentUser, kKey, QStringLiteral("ActiveList")), 0);
}

TEST(FileRegistry, everyWriteReplacesTheFileWholeAndSeesOutsideChanges) {
    RegistryFiles files;
    FileRegistry reg(files.locations());
    reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("A"), QStringLiteral("1"));
    const QString file = files.locations().currentUserFile;
    // Another writer (the user, a test) changes the file: the store reads it again.
    files.write(file,
                "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"B\"=\"2\"\n");
    {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        // Moving the modification time ahead makes the outside change show in the file's time as
        // well as its bytes.
        touched.setFileTime(QDateTime::currentDateTime().addSecs(5),
                            QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(reg.value(Hive::CurrentUser, QStringLiteral("X"), QStringLiteral("B")),
              QStringLiteral("2"));
    // "A" is gone: the outside file's contents replace the registry's view whole rather than being
    // merged into it.
    EXPECT_FALSE(reg.value(Hive::CurrentUser, kKey, QStringLiteral("A")).has_value());
    reg.setValue(Hive::CurrentUser, QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("3"));
    // No temporary file is left beside the hive.
    const QStringList left = QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files);
    // Only the hive file is in its folder after the write, so whatever the write goes through
    // leaves nothing beside it.
    EXPECT_EQ(left, QStringList{QStringLiteral("HKEY_CURRENT_USER.reg")});
}

TEST(FileRegistry, aDamagedHiveIsKeptAsideReportedOnceAndStartsEmpty) {
    // No header; an unterminated quote; a value before any key; bytes that are not UTF-8; a local
    // machine key in the current user's file.
    const QList<QByteArray> damaged = {
        "not a registry file",
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"A\"=\"unterminated\n",
        "Windows Registry Editor Version 5.00\n\n\"orphan\"=\"value\"\n",
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"A\"=\"\xff\xfe\"\n",
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\"\n",
    };
    for (const QByteArray& bytes : damaged) {
        RegistryFiles files;
        const QString file = files.locations().currentUserFile;
        files.write(file, bytes);
        FileRegistry reg(files.locations());
        EXPECT_FALSE(
            reg.value(Hive::CurrentUser, QStringLiteral("K"), QStringLiteral("A")).has_value());
        const QStringList problems = reg.takeProblems();
        // Exactly one problem per damaged file, naming the copy the file was moved to.
        ASSERT_EQ(problems.size(), 1) << bytes.constData();
        EXPECT_TRUE(problems[0].contains(QStringLiteral(".reg.bad")));
        // A second take is empty: the damage is reported once.
        EXPECT_TRUE(reg.takeProblems().isEmpty());
        // The copy holds the damaged bytes as they were.
        EXPECT_EQ(files.read(file + QStringLiteral(".bad")), bytes);
        // The next write starts a fresh hive and leaves the damaged copy alone.
        EXPECT_EQ(reg.setValue(Hive::CurrentUser, QStringLiteral("K"), QStringLiteral("A"),
                               QStringLiteral("new")),
                  0);
        // A fresh registry reads "new" from disk, so the write started a new file and the .bad
        // copy stays unchanged beside it.
        EXPECT_EQ(FileRegistry(files.locations())
                      .value(Hive::CurrentUser, QStringLiteral("K"), QStringLiteral("A")),
                  QStringLiteral("new"));
        EXPECT_EQ(files.read(file + QStringLiteral(".bad")), bytes);
    }
}

TEST(FileRegistry, eachDamagedHiveIsKeptAsideUnderANumberOfItsOwn) {
    RegistryFiles files;
    const QString file = files.locations().currentUserFile;
    const QList<QByteArray> damaged = {"first damage", "second damage", "third damage"};
    for (const QByteArray& bytes : damaged) {
        files.write(file, bytes);
        // A new registry each round, so each damaged file is found on its own first read.
        FileRegistry reg(files.locations());
        EXPECT_FALSE(reg.value(Hive::CurrentUser, QStringLiteral("K"), QStringLiteral("A")));
        ASSERT_EQ(reg.takeProblems().size(), 1);
    }
    // The first copy takes the plain .bad name and the next ones are numbered from 2; no .bad.1 is
    // expected.
    EXPECT_EQ(files.read(file + QStringLiteral(".bad")), damaged[0]);
    EXPECT_EQ(files.read(file + QStringLiteral(".bad.2")), damaged[1]);
    EXPECT_EQ(files.read(file + QStringLiteral(".bad.3")), damaged[2]);
}

TEST(FileRegistry, itsFirstReadRemovesWhatKilledWritesLeftInTheFoldersOfItsFiles) {
    RegistryFiles files;
    const FileRegistry::Locations where = files.locations();
    const QString userFolder = QFileInfo(where.currentUserFile).absolutePath();
    const QString machineFolder = QFileInfo(where.localMachineFile).absolutePath();
    // Names a killed write leaves: a dot, the hive file's name and ".tapestrel-" with a suffix,
    // one in each hive's folder.
    const QStringList left = {
        userFolder + QStringLiteral("/.HKEY_CURRENT_USER.reg.tapestrel-aB3xYz"),
        machineFolder + QStringLiteral("/.HKEY_LOCAL_MACHINE.reg.tapestrel-Q1w2E3")};
    // The user's own files, whatever they look like, stay.
    const QStringList kept = {userFolder + QStringLiteral("/HKEY_CURRENT_USER.reg.backup"),
                              userFolder + QStringLiteral("/HKEY_CURRENT_USER.reg.bad"),
                              userFolder + QStringLiteral("/notes.reg.tapestrel-aB3xYz")};
    for (const QString& file : left + kept)
        files.write(file, "x");
    FileRegistry reg(where);
    // Reading each hive once is enough to clear both folders.
    EXPECT_FALSE(reg.value(Hive::CurrentUser, kKey, QStringLiteral("A")).has_value());
    EXPECT_FALSE(reg.value(Hive::LocalMachine, kKey, QStringLiteral("A")).has_value());
    for (const QString& file : left)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    for (const QString& file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// Within a hold, however many values change, each changed file is written
// once, at the release; reading sees the changes at once.
TEST(FileRegistry, heldChangesReachEachChangedFileInOneWriteAtTheRelease) {
    RegistryFiles files;
    const FileRegistry::Locations where = files.locations();
    FileRegistry reg(where);
    ASSERT_EQ(reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("Kept"), QStringLiteral("1")),
              0);
    const QByteArray before = files.read(where.currentUserFile);

    // Counting starts here, so the write of "Kept" above is not in the tally.
    const WriteTally tally;
    reg.holdWrites();
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(
            reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("V%1").arg(i), QString::number(i)),
            0);
    ASSERT_EQ(reg.createKey(Hive::CurrentUser, QStringLiteral("New\\Key")), 0);
    ASSERT_EQ(reg.deleteValue(Hive::CurrentUser, kKey, QStringLiteral("Kept")), 0);
    EXPECT_EQ(reg.value(Hive::CurrentUser, kKey, QStringLiteral("V11")), QStringLiteral("11"));
    EXPECT_TRUE(reg.keyExists(Hive::CurrentUser, QStringLiteral("new\\key")));
    // Twelve sets, a new key and a delete later, the file is still byte for byte as before: held
    // changes are in memory only.
    EXPECT_EQ(files.read(where.currentUserFile), before);
    EXPECT_EQ(tally.total(), WriteTally::Count{});

    EXPECT_TRUE(reg.releaseWrites().isEmpty());
    // Count reads as writes and syncs: the file is written and synced once for all fourteen
    // changes, its folder only synced once.
    EXPECT_EQ(tally.of(where.currentUserFile), (WriteTally::Count{1, 1}));
    EXPECT_EQ(tally.of(QFileInfo(where.currentUserFile).absolutePath()), (WriteTally::Count{0, 1}));
    // The machine's file had no change: it is not written.
    EXPECT_EQ(tally.of(where.localMachineFile), WriteTally::Count{});
    FileRegistry again(where);
    // "v0" in lower case finds "V0" as held: the release wrote the held values out.
    EXPECT_EQ(again.value(Hive::CurrentUser, kKey, QStringLiteral("v0")), QStringLiteral("0"));
    EXPECT_FALSE(again.value(Hive::CurrentUser, kKey, QStringLiteral("Kept")).has_value());
    EXPECT_TRUE(again.keyExists(Hive::CurrentUser, QStringLiteral("New\\Key")));
}

TEST(FileRegistry, aValueSetToWhatItHoldsWritesNothing) {
    RegistryFiles files;
    FileRegistry reg(files.locations());
    ASSERT_EQ(reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("Border"), QStringLiteral("0")),
              0);
    const WriteTally tally;
    // Names compare without case, values with it.
    EXPECT_EQ(reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("BORDER"), QStringLiteral("0")),
              0);
    // Creating a key that exists is also no change.
    EXPECT_EQ(reg.createKey(Hive::CurrentUser, kKey), 0);
    reg.holdWrites();
    EXPECT_EQ(reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("Border"), QStringLiteral("0")),
              0);
    EXPECT_TRUE(reg.releaseWrites().isEmpty());
    EXPECT_EQ(tally.total(), WriteTally::Count{});
    // A change outside a hold is written at once: the file and its folder synced.
    EXPECT_EQ(reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("Border"), QStringLiteral("")),
              0);
    // An empty string differs from "0", so this is written: one file write, and syncs of the file
    // and its folder.
    EXPECT_EQ(tally.total(), (WriteTally::Count{1, 2}));
}

// A held write that fails leaves the file as it was, and the hive as its
// file holds it: nothing reads back a value that never reached the disk.
TEST(FileRegistry, aHeldWriteThatFailsGivesTheFailureAndTheFilesValuesBack) {
    RegistryFiles files;
    const FileRegistry::Locations where = files.locations();
    FileRegistry reg(where);
    ASSERT_EQ(reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("A"), QStringLiteral("old")), 0);
    const QByteArray before = files.read(where.currentUserFile);
    // Only the write step of the current user's file fails, with ENOSPC; returning 0 lets every
    // other step and the local machine's file go through.
    setWriteFaultHook([&](const QString& path, WriteStep step) {
        return path == where.currentUserFile && step == WriteStep::Write ? ENOSPC : 0;
    });
    reg.holdWrites();
    reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("A"), QStringLiteral("new"));
    reg.setValue(Hive::CurrentUser, kKey, QStringLiteral("B"), QStringLiteral("new"));
    reg.setValue(Hive::LocalMachine, kKey, QStringLiteral("C"), QStringLiteral("new"));
    const QList<Registry::WriteFailure> failures = reg.releaseWrites();
    // Cleared before the assertions, so a failing ASSERT cannot leave the hook in place for later
    // tests.
    setWriteFaultHook({});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].hive, Hive::CurrentUser);
    // The errno surfaces as winerr::DiskFull.
    EXPECT_EQ(failures[0].code, winerr::DiskFull);
    // The hive's failure message names the file that could not be written.
    EXPECT_TRUE(reg.hiveFailure(Hive::CurrentUser).contains(where.currentUserFile));
    EXPECT_EQ(files.read(where.currentUserFile), before);
    // The hive in memory is back to what the file holds: "A" is "old" again and "B" does not
    // exist.
    EXPECT_EQ(reg.value(Hive::CurrentUser, kKey, QStringLiteral("A")), QStringLiteral("old"));
    EXPECT_FALSE(reg.value(Hive::CurrentUser, kKey, QStringLiteral("B")).has_value());
    // The other file was written all the same.
    EXPECT_EQ(FileRegistry(where).value(Hive::LocalMachine, kKey, QStringLiteral("C")),
              QStringLiteral("new"));
}

// A settings file of any size, or made to hurt, is read in one pass over
// its text and never holds the start up.
TEST(FileRegistry, largeAndHostileFilesAreReadInOnePass) {
    RegistryFiles files;
    const QString file = files.locations().currentUserFile;
    // CRLF line ends throughout; the file holds 20000 values in one key, 5000 repeats of one name,
    // 5000 more keys and the first key given again.
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Big]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "\"Value" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i) + "\"\r\n";
    // The same name over and over, in other letter cases: the first
    // spelling stays, the last data wins.
    for (int i = 0; i < 5000; ++i)
        text +=
            "\"" + QByteArray(i % 2 ? "SAME" : "same") + "\"=\"" + QByteArray::number(i) + "\"\r\n";
    // Each of these sections is a blank line, a key line and one value, three lines each in the
    // count at the end.
    for (int i = 0; i < 5000; ++i)
        text += "\r\n[HKEY_CURRENT_USER\\Key" + QByteArray::number(i) + "]\r\n\"A\"=\"" +
                QByteArray::number(i) + "\"\r\n";
    // A section given again adds to the first.
    text += "[HKEY_CURRENT_USER\\BIG]\r\n\"Late\"=\"yes\"\r\n";
    files.write(file, text);

    FileRegistry reg(files.locations());
    // "value19999" in lower case finds "Value19999".
    EXPECT_EQ(reg.value(Hive::CurrentUser, QStringLiteral("Big"), QStringLiteral("value19999")),
              QStringLiteral("19999"));
    // The repeats run i = 0 to 4999 and odd i use "SAME"; the last, 4999, is odd, so its data wins
    // while the first spelling, "same" from i = 0, stays.
    EXPECT_EQ(reg.value(Hive::CurrentUser, QStringLiteral("big"), QStringLiteral("Same")),
              QStringLiteral("4999"));
    // "Late", given under "BIG", lands in the "Big" key from the file's start.
    EXPECT_EQ(reg.value(Hive::CurrentUser, QStringLiteral("Big"), QStringLiteral("Late")),
              QStringLiteral("yes"));
    EXPECT_EQ(reg.value(Hive::CurrentUser, QStringLiteral("Key4999"), QStringLiteral("A")),
              QStringLiteral("4999"));
    EXPECT_TRUE(reg.takeProblems().isEmpty());
    // Written back, it holds each key and value once, in their order.
    ASSERT_EQ(reg.setValue(Hive::CurrentUser, QStringLiteral("Big"), QStringLiteral("Value0"),
                           QStringLiteral("changed")),
              0);
    const QByteArray written = files.read(file);
    EXPECT_EQ(written.count("\"same\"=\"4999\""), 1);
    // No "SAME" left: the repeats were folded into the one "same" value.
    EXPECT_EQ(written.count("SAME"), 0);
    EXPECT_EQ(written.count("[HKEY_CURRENT_USER\\Big]"), 1);
    // "Late" follows the key's earlier values, since the second section added to the first.
    EXPECT_LT(written.indexOf("\"Value19999\""), written.indexOf("\"Late\""));
    EXPECT_EQ(written.count('\n'), 1 + 2 + 20000 + 1 + 1 + 5000 * 3);
}

TEST(FileRegistry, aFileFarLargerThanAnyItWritesIsKeptAsideUnread) {
    RegistryFiles files;
    const QString file = files.locations().currentUserFile;
    QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"A\"=\"";
    // The value alone is kLargestFile bytes, so with the header and quotes the file passes the
    // limit.
    text += QByteArray(FileRegistry::kLargestFile, 'x') + "\"\n";
    files.write(file, text);
    FileRegistry reg(files.locations());
    EXPECT_FALSE(reg.value(Hive::CurrentUser, QStringLiteral("K"), QStringLiteral("A")));
    const QStringList problems = reg.takeProblems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral(".reg.bad")));
    // The copy has the whole file's size: it was moved aside without being read.
    EXPECT_EQ(QFileInfo(file + QStringLiteral(".bad")).size(), text.size());
}

TEST(FileRegistry, theRunValueIsMirroredAsAnAutostartEntryWrittenOnlyWhenItChanges) {
    RegistryFiles files;
    FileRegistry reg(files.locations());
    const QString runKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    const QString autostart = files.locations().autostartFile;
    // Another name under Run writes no autostart entry.
    reg.setValue(Hive::CurrentUser, runKey, QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(autostart));
    ASSERT_EQ(
        reg.setValue(Hive::CurrentUser, runKey, QStringLiteral("Tapestrel"), QStringLiteral("cmd")),
        0);
    const QByteArray entry = files.read(autostart);
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The program's path is quoted, since it holds a space, and followed by -SILENT.
    EXPECT_TRUE(
        entry.contains(("Exec=\"" + files.locations().executablePath + "\" -SILENT\n").toUtf8()));
    {
        // Each start sets the value again: the entry says it already.
        const WriteTally tally;
        // Each round sets the value to what it holds; with the entry already matching, neither the
        // hive nor the entry is written.
        for (int start = 0; start < 3; ++start) {
            reg.holdWrites();
            reg.setValue(Hive::CurrentUser, runKey, QStringLiteral("Tapestrel"),
                         QStringLiteral("cmd"));
            EXPECT_TRUE(reg.releaseWrites().isEmpty());
        }
        EXPECT_EQ(tally.total(), WriteTally::Count{});
    }
    {
        // An entry that says something else, or none, is written again.
        const WriteTally tally;
        // The hive's value is unchanged, so only a comparison with the entry on disk can find this
        // one wrong; it is rewritten to the same bytes as before.
        files.write(autostart, "[Desktop Entry]\nExec=/somewhere/else\n");
        reg.setValue(Hive::CurrentUser, runKey, QStringLiteral("Tapestrel"), QStringLiteral("cmd"));
        EXPECT_EQ(files.read(autostart), entry);
        QFile::remove(autostart);
        reg.setValue(Hive::CurrentUser, runKey, QStringLiteral("Tapestrel"), QStringLiteral("cmd"));
        EXPECT_EQ(files.read(autostart), entry);
        // Two writes: one after the outside change, one after the removal.
        EXPECT_EQ(tally.of(autostart).writes, 2);
    }
    // Deleting with the key in lower case and the name in upper case still removes the entry file.
    reg.deleteValue(Hive::CurrentUser, runKey.toLower(), QStringLiteral("TAPESTREL"));
    EXPECT_FALSE(QFile::exists(autostart));
}

TEST(FileRegistry, aHiveThatCannotBeWrittenGivesAnErrorAndKeepsItsValues) {
    RegistryFiles files;
    FileRegistry::Locations l = files.locations();
    // A file where the hive's folder should be makes every write fail.
    files.write(files.dir.path() + QStringLiteral("/blocked"), "x");
    l.localMachineFile = files.dir.path() + QStringLiteral("/blocked/HKEY_LOCAL_MACHINE.reg");
    FileRegistry reg(l);
    EXPECT_NE(reg.createKey(Hive::LocalMachine, QStringLiteral("K")), 0);
    EXPECT_NE(reg.setValue(Hive::LocalMachine, QStringLiteral("K"), QStringLiteral("A"),
                           QStringLiteral("1")),
              0);
    // The failed createKey left no key behind, so what is read matches what could be stored.
    EXPECT_FALSE(reg.keyExists(Hive::LocalMachine, QStringLiteral("K")));
}

TEST(FileRegistry, theSystemInformationToolIsAnsweredFromTheProgramsInstalledAndNeverStored) {
    RegistryFiles files;
    const FileRegistry::Locations where = files.locations();
    FileRegistry reg(where);
    ListedPrograms programs;
    // ListedPrograms maps a program's name to its path; the registry asks it for the system
    // information value.
    reg.setInstalledPrograms(&programs);
    // The key in lower case, used below to show the lookup ignores case like stored keys.
    const QString key = QStringLiteral("software\\microsoft\\shared tools\\msinfo");

    // Nothing installed: the value and its key are absent.
    EXPECT_FALSE(reg.value(Hive::LocalMachine, kSystemInformationKey, kSystemInformationValue));
    EXPECT_FALSE(reg.keyExists(Hive::LocalMachine, kSystemInformationKey));

    // The first of the list that is installed, whatever the order of installing.
    programs.installed[QStringLiteral("cpu-x")] = QStringLiteral("/usr/bin/cpu-x");
    // cpu-x was added first, yet hardinfo is chosen: the choice goes by a preference order, not by
    // order of installing.
    programs.installed[QStringLiteral("hardinfo")] = QStringLiteral("/usr/bin/hardinfo");
    EXPECT_EQ(reg.value(Hive::LocalMachine, key, QStringLiteral("path")),
              QStringLiteral("/usr/bin/hardinfo"));
    EXPECT_TRUE(reg.keyExists(Hive::LocalMachine, key));
    // With kinfocenter added it wins over hardinfo.
    programs.installed[QStringLiteral("kinfocenter")] = QStringLiteral("/opt/kde/bin/kinfocenter");
    EXPECT_EQ(reg.value(Hive::LocalMachine, kSystemInformationKey, kSystemInformationValue),
              QStringLiteral("/opt/kde/bin/kinfocenter"));

    // Only that value of the local machine.
    EXPECT_FALSE(reg.value(Hive::CurrentUser, kSystemInformationKey, kSystemInformationValue));
    // Another name under the same key is absent.
    EXPECT_FALSE(reg.value(Hive::LocalMachine, kSystemInformationKey, QStringLiteral("Other")));

    // Writing the machine hive leaves it out of the file; a value stored
    // there by hand is read as it stands.
    ASSERT_EQ(reg.setValue(Hive::LocalMachine, QStringLiteral("Software\\Orlevane\\Products\\7102"),
                           QStringLiteral("AutoRestart"), QStringLiteral("TRUE")),
              0);
    // The answered value is not written into the machine's file with the hive's other values.
    EXPECT_FALSE(files.read(where.localMachineFile).contains("MSINFO"));
    // A value stored there is returned in place of the one from the installed programs.
    ASSERT_EQ(reg.setValue(Hive::LocalMachine, kSystemInformationKey, kSystemInformationValue,
                           QStringLiteral("/usr/local/bin/sysinfo")),
              0);
    EXPECT_EQ(reg.value(Hive::LocalMachine, kSystemInformationKey, kSystemInformationValue),
              QStringLiteral("/usr/local/bin/sysinfo"));
}

// With no setInstalledPrograms call, the programs are looked up on PATH.
TEST(FileRegistry, looksForTheToolAlongTheSearchPathByDefault) {
    RegistryFiles files;
    const QString bin = files.dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString tool = bin + QStringLiteral("/hardinfo2");
    files.write(tool, "#!/bin/sh\n");
    // Made executable, so the lookup on PATH takes it as a program.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray saved = qgetenv("PATH");
    // PATH holds only the temporary bin folder, so hardinfo2 there is the one tool that can be
    // found.
    qputenv("PATH", bin.toLocal8Bit());
    FileRegistry reg(files.locations());
    const std::optional<QString> found =
        reg.value(Hive::LocalMachine, kSystemInformationKey, kSystemInformationValue);
    // Restored right after the lookup and before the check, so a failure leaves PATH as it was.
    qputenv("PATH", saved);
    // The answer is the tool's full path.
    EXPECT_EQ(found, tool);
}
