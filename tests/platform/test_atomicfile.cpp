/*
 * Tests that files are written whole or not at all. Replacements through replaceFileContent,
 * ImageBox::save and FileRegistry must keep the old bytes on a full disk or when any write step
 * fails. setWriteFaultHook injects failures per path and per step; it is global, so each test that
 * sets it clears it afterwards. Further tests cover where a write's temporary file lives, which
 * leftovers removeLeftOverWrites sweeps, and how a SyncLot defers syncs, which WriteTally counts.
 */
#include "platform/AtomicFile.h"
#include "platform/FileRegistry.h"
#include "platform/ImageBox.h"
#include "platform/desktop/ComposedWallpaper.h"
#include "runtime/RuntimeError.h"
#include "tests/common/SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

// The old content every failed write must leave, byte for byte.
const QByteArray kOld = QByteArray("old content\n").repeated(37);

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a mounted small file system, the test is skipped with the reason it gives.
        if (!disk.mounted())
            GTEST_SKIP() << disk.why().toStdString();
    }
    SmallFilesystem disk{1024};
};

TEST_F(FullDiskTest, AReplacementThatDoesNotFitKeepsTheOldFileAndSaysSo) {
    const QString file = disk.file(QStringLiteral("MList1.MLS"));
    ASSERT_TRUE(putFile(file, kOld));
    ASSERT_TRUE(disk.fill());
    QString reason;
    // The failure comes back as ENOSPC, with a reason. The folder holds only the original file, so
    // no temporary file is left behind.
    EXPECT_EQ(replaceFileContent(file, QByteArray(500, 'n'), &reason), ENOSPC);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(fileBytes(file), kOld);
    EXPECT_EQ(filesIn(disk.path()), QStringList{QStringLiteral("MList1.MLS")});

    // With room again, the same write goes through.
    disk.unfill();
    // After unfill, the same write succeeds; the reason pointer is optional and is left out here.
    EXPECT_EQ(replaceFileContent(file, QByteArray(500, 'n')), 0);
    EXPECT_EQ(fileBytes(file), QByteArray(500, 'n'));
}

TEST_F(FullDiskTest, ABitmapThatDoesNotFitKeepsTheOldBitmap) {
    const QString bitmap = disk.file(QStringLiteral("ZOZ.bmp"));
    ASSERT_TRUE(putFile(bitmap, kOld));
    ASSERT_TRUE(disk.fill());
    ImageBox box;
    box.create(40, 30);
    // The same full disk shows up from ImageBox as vberr::DiskFull, not as an errno.
    EXPECT_EQ(box.save(bitmap), vberr::DiskFull);
    EXPECT_EQ(fileBytes(bitmap), kOld);
    EXPECT_EQ(filesIn(disk.path()), QStringList{QStringLiteral("ZOZ.bmp")});
}

// Twenty values are written first, then the file's bytes are captured. The comparison comes after
// reg is destroyed, so anything reg does as it goes is covered. A fresh FileRegistry then reads
// v19 back.
TEST_F(FullDiskTest, ASettingThatDoesNotFitKeepsEveryOtherSetting) {
    FileRegistry::Locations where;
    where.currentUserFile = disk.file(QStringLiteral("HKEY_CURRENT_USER.reg"));
    where.localMachineFile = disk.file(QStringLiteral("HKEY_LOCAL_MACHINE.reg"));
    where.autostartFile = disk.file(QStringLiteral("autostart/Tapestrel.desktop"));
    const QString key = QStringLiteral("Software\\Orlevane\\Tapestrel\\Options");
    QByteArray before;
    {
        FileRegistry reg(where);
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(reg.setValue(Hive::CurrentUser, key, QStringLiteral("v%1").arg(i),
                                   QStringLiteral("value %1").arg(i)),
                      0);
        before = fileBytes(where.currentUserFile);
        ASSERT_TRUE(disk.fill());
        EXPECT_NE(
            reg.setValue(Hive::CurrentUser, key, QStringLiteral("big"), QStringLiteral("one more")),
            0);
        EXPECT_FALSE(reg.hiveFailure(Hive::CurrentUser).isEmpty());
    }
    EXPECT_EQ(fileBytes(where.currentUserFile), before);
    disk.unfill();
    FileRegistry again(where);
    EXPECT_EQ(again.value(Hive::CurrentUser, key, QStringLiteral("v19")),
              QStringLiteral("value 19"));
}

TEST_F(FullDiskTest, APictureForTheDesktopThatDoesNotFitIsNotHandedOver) {
    const QString bitmap = disk.file(QStringLiteral("ZOZ.bmp"));
    ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32).save(bitmap, "BMP"));
    ASSERT_TRUE(putFile(disk.file(QStringLiteral(".ZOZ-3.bmp")), kOld));
    ASSERT_TRUE(disk.fill());
    // A 64 x 48 monitor makes prepare compose a new picture. The existing .ZOZ-3.bmp with kOld
    // must survive unchanged, and prepare must give no path and an error.
    ComposedWallpaper composed([] { return singleMonitor(QSize(64, 48)); });
    DesktopValues values;
    values.wallpaperPath = values.bitmapPath = bitmap;
    const ComposedWallpaper::Result result = composed.prepare(values);
    EXPECT_TRUE(result.path.isEmpty());
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(fileBytes(disk.file(QStringLiteral(".ZOZ-3.bmp"))), kOld);
    EXPECT_EQ(filesIn(disk.path()),
              (QStringList{QStringLiteral(".ZOZ-3.bmp"), QStringLiteral("ZOZ.bmp")}));
}

// Makes every write name its temporary file from the start, as on a file
// system that cannot make unnamed files, or lets it make unnamed ones.
void writeNamedFiles(bool named, const WriteFaultHook& more = {}) {
    setWriteFaultHook([named, more](const QString& path, WriteStep step) {
        if (named && step == WriteStep::OpenUnnamed)
            return EOPNOTSUPP;
        return more ? more(path, step) : 0;
    });
}

std::string temporaryKind(bool named) {
    return named ? "Named" : "Unnamed";
}

// Every step of a write that fails leaves the old file and no temporary
// file, and gives its error back; with an unnamed temporary file and with
// a named one.
class WriteStepTest : public ::testing::TestWithParam<std::tuple<WriteStep, bool>> {
protected:
    // The hook is global; clearing it keeps a fault from reaching later tests.
    void TearDown() override { setWriteFaultHook({}); }
    QTemporaryDir dir;
};

TEST_P(WriteStepTest, AFailedStepLeavesTheOldFile) {
    const QString file = dir.path() + QStringLiteral("/settings.reg");
    ASSERT_TRUE(putFile(file, kOld));
    const auto [failing, named] = GetParam();
    // The fault hits only this file at the chosen step. replaceFileContent reports it as EIO, and
    // ImageBox::save reports it as vberr::DeviceIO.
    writeNamedFiles(named, [&](const QString& path, WriteStep step) {
        return path == file && step == failing ? EIO : 0;
    });
    EXPECT_EQ(replaceFileContent(file, QByteArray("new")), EIO);
    EXPECT_EQ(fileBytes(file), kOld);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("settings.reg")});

    ImageBox box;
    box.create(4, 4);
    EXPECT_EQ(box.save(file), vberr::DeviceIO);
    EXPECT_EQ(fileBytes(file), kOld);
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("settings.reg")});
}

std::string stepName(const ::testing::TestParamInfo<std::tuple<WriteStep, bool>>& info) {
    // The names are indexed by the step's int value, so their order must follow WriteStep's:
    // {Sync, true} gives "SyncNamed".
    static const char* const names[] = {"Open", "Write", "Sync", "Close", "Rename", "OpenUnnamed"};
    return names[int(std::get<0>(info.param))] + temporaryKind(std::get<1>(info.param));
}

// {OpenUnnamed, true} is left out: with named set, the hook answers that step with EOPNOTSUPP
// before the failing hook is asked.
INSTANTIATE_TEST_SUITE_P(
    EachStep, WriteStepTest,
    ::testing::Values(std::tuple{WriteStep::Open, false}, std::tuple{WriteStep::Open, true},
                      std::tuple{WriteStep::Write, false}, std::tuple{WriteStep::Write, true},
                      std::tuple{WriteStep::Sync, false}, std::tuple{WriteStep::Sync, true},
                      std::tuple{WriteStep::Close, false}, std::tuple{WriteStep::Close, true},
                      std::tuple{WriteStep::Rename, false}, std::tuple{WriteStep::Rename, true},
                      // A failure other than "not supported" is not a file
                      // system without unnamed files: the write fails.
                      std::tuple{WriteStep::OpenUnnamed, false}),
    stepName);

// The parameter is true for named temporary files and false for unnamed ones.
class TemporaryFileTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { writeNamedFiles(GetParam()); }
    void TearDown() override { setWriteFaultHook({}); }
    QTemporaryDir dir;
};

// While a write is under way, the folder holds the old file and at most a
// hidden temporary file that no sweep takes; an abandoned write leaves
// nothing.
TEST_P(TemporaryFileTest, AWriteUnderWayShowsNoNewNameAndLeavesNothingWhenAbandoned) {
    const QString file = dir.path() + QStringLiteral("/MList1.MLS");
    ASSERT_TRUE(putFile(file, kOld));
    {
        AtomicFileWriter writer(file);
        ASSERT_TRUE(writer.open());
        // 300 KiB written and not committed. A named write shows a hidden ".MList1.MLS.tapestrel-"
        // file, sorted first by its dot; an unnamed one shows nothing new.
        ASSERT_TRUE(writer.write(QByteArray(300 * 1024, 'n')));
        const QStringList during = filesIn(dir.path());
        if (GetParam()) {
            ASSERT_EQ(during.size(), 2);
            EXPECT_TRUE(during[0].startsWith(QStringLiteral(".MList1.MLS.tapestrel-")));
        } else {
            EXPECT_EQ(during, QStringList{QStringLiteral("MList1.MLS")});
        }
        // A start's sweep passes a write under way by.
        EXPECT_EQ(removeLeftOverWrites(dir.path()), 0);
        EXPECT_EQ(filesIn(dir.path()), during);
    }
    // The writer was destroyed without commit: the temporary file is gone and the old content
    // stays.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("MList1.MLS")});
    EXPECT_EQ(fileBytes(file), kOld);
}

// A writer killed half-way leaves its temporary file only where it had to
// name it; the sweep removes that, and nothing that is not the writer's.
TEST_P(TemporaryFileTest, WhatAKilledWriterLeftIsSweptAndNothingElse) {
    const QString file = dir.path() + QStringLiteral("/HKEY_CURRENT_USER.reg");
    ASSERT_TRUE(putFile(file, kOld));
    // Each name here resembles a writer's temporary name but is not one, so the sweep must keep
    // all four.
    const QStringList others = {QStringLiteral("HKEY_CURRENT_USER.reg.backup"),
                                QStringLiteral("HKEY_CURRENT_USER.reg.Q1w2E3"),
                                QStringLiteral(".HKEY_CURRENT_USER.reg.tapestrel-Q1w2"),
                                QStringLiteral("x.tapestrel-Q1w2E3")};
    for (const QString& name : others)
        ASSERT_TRUE(putFile(dir.path() + u'/' + name, "the user's"));
    // The child kills itself after writing, so no destructor can clean up. It reaches _exit only
    // if open or write failed, and then the SIGKILL check fails.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter writer(file);
        if (writer.open() && writer.write(QByteArray(100 * 1024, 'n')))
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The files beyond the user's four and the original are what the writer left: one named
    // temporary file, or none when it was unnamed.
    const qsizetype left = filesIn(dir.path()).size() - others.size() - 1;
    EXPECT_EQ(left, GetParam() ? 1 : 0);

    EXPECT_EQ(removeLeftOverWrites(dir.path()), left);
    QStringList expected = others;
    expected << QStringLiteral("HKEY_CURRENT_USER.reg");
    expected.sort();
    EXPECT_EQ(filesIn(dir.path()), expected);
    EXPECT_EQ(fileBytes(file), kOld);
}

// A name as long as a file system takes (255 bytes) is written like any
// other: the temporary file's name never grows past it.
TEST_P(TemporaryFileTest, TheLongestNameIsWritten) {
    // 251 characters plus ".jpg" make 255. CreateNew writes the file, then Replace replaces it
    // under the same name, so only one file remains.
    const QString name = QString(251, u'n') + QStringLiteral(".jpg");
    for (const auto mode : {AtomicFileWriter::Mode::CreateNew, AtomicFileWriter::Mode::Replace}) {
        AtomicFileWriter writer(dir.path() + u'/' + name, mode);
        EXPECT_TRUE(writer.open() && writer.write("picture") && writer.commit())
            << writer.errorString().toStdString();
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{name});
    EXPECT_EQ(fileBytes(dir.path() + u'/' + name), QByteArray("picture"));
}

INSTANTIATE_TEST_SUITE_P(NamedOrNot, TemporaryFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return temporaryKind(info.param);
                         });

// The files of a lot are each written whole and named at once, then made
// durable together: a few each with its folder once, many with one sync
// of their file system.
TEST(SyncLot, FilesOfALotAreNamedAtOnceAndSyncedTogether) {
    const struct {
        int files;
        WriteTally::Count eachFile, folder;
    } cases[] = {{5, {1, 1}, {0, 1}}, {40, {1, 0}, {0, 1}}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const WriteTally tally;
        SyncLot lot;
        QStringList files;
        for (int i = 0; i < c.files; ++i) {
            files << dir.path() + QStringLiteral("/copy%1.jpg").arg(i);
            AtomicFileWriter copy(files.last(), AtomicFileWriter::Mode::CreateNew);
            copy.joinLot(lot);
            ASSERT_TRUE(copy.open() && copy.write(QByteArray::number(i)) && copy.commit());
            EXPECT_EQ(fileBytes(files.last()), QByteArray::number(i));
        }
        // Before sync, commits have only written and named the files: the total holds one write
        // per file and no syncs.
        EXPECT_EQ(tally.total(), (WriteTally::Count{c.files, 0})) << c.files;
        EXPECT_EQ(lot.sync(), 0);
        for (const QString& file : files)
            EXPECT_EQ(tally.of(file), c.eachFile) << c.files;
        EXPECT_EQ(tally.of(dir.path()), c.folder) << c.files;
        EXPECT_TRUE(lot.isEmpty());
    }
}

// Joining a lot takes in the files written into its folder, and no others.
TEST(SyncLot, JoiningTakesInOnlyTheFilesOfItsFolder) {
    QTemporaryDir dir;
    const QString documents = dir.path() + QStringLiteral("/Documents");
    const QString lists = documents + QStringLiteral("/My Magic Lists");
    QDir().mkpath(lists);
    const WriteTally tally;
    SyncLot lot;
    {
        // While joining lasts, only files written directly in documents join the lot. MList1.MLS,
        // in a subfolder, is written and synced at once, {1, 1}, and so is after.bmp, written once
        // joining has ended.
        const SyncLot::Joining joining(lot, documents);
        ASSERT_EQ(replaceFileContent(documents + QStringLiteral("/ZOZ.bmp"), "first"), 0);
        // A file of the lot that replaces one takes its name by a swap, and
        // the old content goes.
        ASSERT_EQ(replaceFileContent(documents + QStringLiteral("/ZOZ.bmp"), "bitmap"), 0);
        ASSERT_EQ(replaceFileContent(lists + QStringLiteral("/MList1.MLS"), "list"), 0);
    }
    EXPECT_EQ(fileBytes(documents + QStringLiteral("/ZOZ.bmp")), QByteArray("bitmap"));
    EXPECT_EQ(filesIn(documents), QStringList{QStringLiteral("ZOZ.bmp")});
    ASSERT_EQ(replaceFileContent(documents + QStringLiteral("/after.bmp"), "after"), 0);
    // Two writes and no sync yet for ZOZ.bmp; lot.sync below gives it one.
    EXPECT_EQ(tally.of(documents + QStringLiteral("/ZOZ.bmp")), (WriteTally::Count{2, 0}));
    EXPECT_EQ(tally.of(lists + QStringLiteral("/MList1.MLS")), (WriteTally::Count{1, 1}));
    EXPECT_EQ(tally.of(documents + QStringLiteral("/after.bmp")), (WriteTally::Count{1, 1}));
    EXPECT_EQ(lot.sync(), 0);
    EXPECT_EQ(tally.of(documents + QStringLiteral("/ZOZ.bmp")).syncs, 1);
}

TEST(SyncLot, AFileThatCannotBeSyncedIsNamedInTheFailure) {
    QTemporaryDir dir;
    const QString bad = dir.path() + QStringLiteral("/b.jpg");
    setWriteFaultHook([&](const QString& path, WriteStep step) {
        return path == bad && step == WriteStep::Sync ? EIO : 0;
    });
    SyncLot lot;
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
        AtomicFileWriter copy(dir.path() + u'/' + name, AtomicFileWriter::Mode::CreateNew);
        copy.joinLot(lot);
        ASSERT_TRUE(copy.open() && copy.write("x") && copy.commit());
    }
    QStringList failed;
    // The sync returns EIO and names b.jpg alone among the lot's files; the hook is cleared before
    // the check.
    EXPECT_EQ(lot.sync({}, &failed), EIO);
    setWriteFaultHook({});
    EXPECT_EQ(failed, QStringList{bad});
}

TEST(AtomicFile, AReplacementKeepsTheFilesModeAndALinkStaysALink) {
    QTemporaryDir dir;
    const QString real = dir.path() + QStringLiteral("/real.reg");
    const QString link = dir.path() + QStringLiteral("/link.reg");
    ASSERT_TRUE(putFile(real, kOld));
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, link));
    // Replacing through the link writes the target, and the link stays a link.
    ASSERT_EQ(replaceFileContent(link, QByteArray("new")), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(real), QByteArray("new"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOwner;
    // The owner's read and write bits stay, and no group, other or execute bit is gained.
    EXPECT_EQ(QFile::permissions(real) & (others | QFile::ReadOwner | QFile::WriteOwner),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST(AtomicFile, ANewFileNeverTakesTheNameOfOneThatExists) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/copy.jpg");
    ASSERT_TRUE(putFile(file, kOld));
    AtomicFileWriter writer(file, AtomicFileWriter::Mode::CreateNew);
    // CreateNew refuses a name that exists, with EEXIST, and the old bytes stay.
    EXPECT_FALSE(writer.open() && writer.write(QByteArray("new")) && writer.commit());
    EXPECT_EQ(writer.error(), EEXIST);
    EXPECT_EQ(fileBytes(file), kOld);

    // Taken between the open and the end of the copy: still not replaced.
    const QString later = dir.path() + QStringLiteral("/later.jpg");
    AtomicFileWriter racing(later, AtomicFileWriter::Mode::CreateNew);
    ASSERT_TRUE(racing.open());
    ASSERT_TRUE(racing.write(QByteArray("mine")));
    // The name is taken after open and before commit; commit still refuses with EEXIST and leaves
    // no temporary file behind.
    ASSERT_TRUE(putFile(later, kOld));
    EXPECT_FALSE(racing.commit());
    EXPECT_EQ(racing.error(), EEXIST);
    EXPECT_EQ(fileBytes(later), kOld);
    EXPECT_EQ(filesIn(dir.path()),
              (QStringList{QStringLiteral("copy.jpg"), QStringLiteral("later.jpg")}));
}

} // namespace
