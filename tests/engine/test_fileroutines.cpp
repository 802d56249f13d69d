/*
 * Exercises the engine's file helpers against a TestEnvironment that supplies fake folders,
 * drives, a shell and an error recorder. The tests cover version mapping, splitting of file names,
 * byte checksums, special and temporary folders, the write-access probe and opening web pages.
 * They also cover copying pictures into the private list folder according to the kind of drive
 * they sit on. Each test builds its own TestEnvironment. The ImageFolderTest fixture maps path
 * prefixes under the environment root to drive kinds before each test, and every other path counts
 * as a fixed drive.
 */
#include "engine/FileRoutines.h"
#include "engine/Options.h"
#include "engine/PictureCopies.h"
#include "engine/ProgramState.h"
#include "runtime/RuntimeError.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// Each row maps a platform, major and minor number to the expected code. Combinations outside the
// table, such as 1.4.5 or 2.6.0, give 0, while the rows for platform 0 and platform 3 give 1. The
// environment's own version query is expected to answer 7.
TEST(FileRoutines, versionTable) {
    const struct {
        int platform, major, minor;
        int16_t code;
    } cases[] = {{1, 4, 0, 1},  {1, 4, 10, 2}, {1, 4, 90, 3}, {1, 4, 5, 0},
                 {2, 3, 51, 4}, {2, 4, 0, 5},  {2, 5, 0, 6},  {2, 5, 1, 7},
                 {2, 5, 2, 7},  {2, 6, 0, 0},  {0, 0, 0, 1},  {3, 0, 0, 1}};
    // The streamed triple names the failing row in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(mapWindowsVersion(c.platform, c.major, c.minor), c.code)
            << c.platform << "." << c.major << "." << c.minor;
    EXPECT_EQ(GetWindowsVersion(), 7);
}

// Only the last path component is split. Text up to and including the last slash goes to folder,
// and text after the last dot of the file name goes to ext. With strip set, a trailing bracket
// holding only digits is removed from name. Folder keeps "<unset>" when there is no slash, so the
// function leaves it alone. A non-digit bracket ("a[b]"), a lone "]" and the first of two bracket
// groups all stay. "[1].jpg" leaves an empty name, and a dot in the folder ("/my.pics/") is not
// taken for an extension.
TEST(FileRoutines, uniqueLabelSplitsTheLastComponent) {
    const struct {
        const char* path;
        bool strip;
        const char* folder;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/pics/sunset[3].jpg", true, "/pics/", "sunset", "jpg"},
        {"/pics/sunset[3].jpg", false, "/pics/", "sunset[3]", "jpg"},
        {"/pics/readme", true, "/pics/", "readme", ""},
        {"photo[2].jpg", true, "<unset>", "photo", "jpg"},
        {"[1].jpg", true, "<unset>", "", "jpg"},
        {"a[b].jpg", true, "<unset>", "a[b]", "jpg"},
        {"x].jpg", true, "<unset>", "x]", "jpg"},
        {"12].jpg", true, "<unset>", "12]", "jpg"},
        {"pic[1][2].jpg", true, "<unset>", "pic[1]", "jpg"},
        {"/my.pics/readme", true, "/my.pics/", "readme", ""},
        {"/a/b.tar.gz", true, "/a/", "b.tar", "gz"},
    };
    for (const auto& c : cases) {
        QString folder = QStringLiteral("<unset>"), name, ext;
        MakeUniqueLabel(QString::fromLatin1(c.path), folder, name, ext, c.strip);
        EXPECT_EQ(folder, QString::fromLatin1(c.folder)) << c.path;
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.path;
        EXPECT_EQ(ext, QString::fromLatin1(c.ext)) << c.path;
    }
}

// 1 + 2 + 3 gives 6, and empty and missing files both give 0. 8,421,504 bytes of 0xFF sum to
// 8,421,504 × 255 = 2,147,483,520, which still fits a signed 32-bit value. One more byte makes
// 2,147,483,775, which is past 2,147,483,647, so the checksum drops to 0 instead of wrapping.
// GetFileSizeOf likewise gives 0 for a missing file.
TEST(FileRoutines, checksumIsTheByteSumWithOverflowToZero) {
    TestEnvironment env;
    EXPECT_EQ(
        GetFileChecksum(env.writeFile(QStringLiteral("three"), QByteArray("\x01\x02\x03", 3))), 6);
    EXPECT_EQ(GetFileChecksum(env.writeFile(QStringLiteral("empty"), QByteArray())), 0);
    EXPECT_EQ(GetFileChecksum(env.path(QStringLiteral("missing"))), 0);
    EXPECT_EQ(GetFileChecksum(env.writeFile(QStringLiteral("max"), QByteArray(8421504, '\xff'))),
              2147483520);
    EXPECT_EQ(GetFileChecksum(env.writeFile(QStringLiteral("over"), QByteArray(8421505, '\xff'))),
              0);
    EXPECT_EQ(GetFileSizeOf(env.path(QStringLiteral("three"))), 3);
    EXPECT_EQ(GetFileSizeOf(env.path(QStringLiteral("missing"))), 0);
}

// The byte sum adds words at a time: every length and start, and the
// bytes that fill a lane to its top, give the sum byte by byte.
TEST(FileRoutines, theByteSumIsTheSumOfEveryByte) {
    // The pattern (i * 151 + 7) % 256 spreads every byte value over the buffer, while the all-0xFF
    // buffer pushes each lane as high as it goes.
    QByteArray varied(5000, Qt::Uninitialized);
    for (qsizetype i = 0; i < varied.size(); ++i)
        varied[i] = char((i * 151 + 7) % 256);
    const QByteArray full(3100, '\xff');
    for (const QByteArray* data : {&std::as_const(varied), &full}) {
        // Lengths on either side of 8, 1024 and 2048, together with the odd starts 1 and 3, cover
        // partial words and misaligned reads.
        for (const qint64 length : {0, 1, 7, 8, 9, 1023, 1024, 1025, 2047, 2048, 2049, 2999}) {
            for (const qint64 start : {0, 1, 3}) {
                // Both sums begin at 3, which proves that addToByteSum adds to the running total
                // rather than replacing it.
                qint64 expected = 3;
                for (qint64 i = start; i < start + length; ++i)
                    expected += static_cast<unsigned char>(data->at(i));
                qint64 sum = 3;
                EXPECT_TRUE(addToByteSum(sum, data->constData() + start, length));
                EXPECT_EQ(sum, expected) << length << " from " << start;
            }
        }
    }
}

// Folder id 5 maps to documents and 32 to cache, each with a trailing slash added, and an unknown
// id gives an empty string. Clearing the temp folder makes GetTempFolder fall back to the program
// folder. GetLongFileName returns a "~" path unchanged.
TEST(FileRoutines, specialAndTemporaryFolders) {
    TestEnvironment env;
    EXPECT_EQ(GetSpecialFolderPath(0, 5), env.folders.documents + u'/');
    EXPECT_EQ(GetSpecialFolderPath(0, 32), env.folders.cache + u'/');
    EXPECT_EQ(GetSpecialFolderPath(0, 9999), QString());
    EXPECT_EQ(GetTempFolder(), env.folders.temp + u'/');
    env.folders.temp.clear();
    EXPECT_EQ(GetTempFolder(), env.folders.program + u'/');
    EXPECT_EQ(GetLongFileName(QStringLiteral("/a/B~1/c")), QStringLiteral("/a/B~1/c"));
}

// The probe leaves no KVLTMP.$$$ behind, and its answer is remembered: deleting the program folder
// changes nothing until resetWriteAccessProbe is called. A probe file that already exists with
// other content keeps its bytes, and the folder still counts as writable.
TEST(FileRoutines, writeProbeRunsOnceAndNeverTouchesAFileItDidNotMake) {
    TestEnvironment env;
    const QString probeFile = env.folders.program + QStringLiteral("/KVLTMP.$$$");
    EXPECT_TRUE(HasWriteAccess());
    EXPECT_FALSE(QFile::exists(probeFile));
    QDir(env.folders.program).removeRecursively();
    EXPECT_TRUE(HasWriteAccess()); // answered from memory

    resetWriteAccessProbe();
    EXPECT_FALSE(HasWriteAccess()); // the folder is gone

    resetWriteAccessProbe();
    env.writeFile(QStringLiteral("program/KVLTMP.$$$"), "someone's data");
    EXPECT_TRUE(HasWriteAccess());
    QFile kept(probeFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("someone's data"));
}

// The first call reaches the shell and reports nothing. A shell that fails, and then a missing
// browser, each add one message in that order. The first error is shown with a buttons value of
// 48.
TEST(FileRoutines, openWebPageReportsItsTwoFailures) {
    TestEnvironment env;
    OpenWebPage(QStringLiteral("https://example.org/"));
    EXPECT_EQ(env.shell.opened, QStringList{QStringLiteral("https://example.org/")});
    env.shell.succeed = false;
    OpenWebPage(QStringLiteral("https://example.org/"));
    env.shell.browser = false;
    OpenWebPage(QStringLiteral("https://example.org/"));
    EXPECT_EQ(env.errors.messages(),
              (QStringList{QStringLiteral("Error Opening Web Page"),
                           QStringLiteral("No Internet Browser Available")}));
    EXPECT_EQ(env.errors.calls[0].buttons, 48);
}

class ImageFolderTest : public ::testing::Test {
protected:
    // Copies land under the environment root because the private list folder points there. The cd,
    // stick, net and odd prefixes stand for CD-ROM, removable, network and unknown drives.
    void SetUp() override {
        Options.PrivateMagicListPath = env.path(QStringLiteral("private/"));
        env.drives.fallback = drive::Fixed;
        env.drives.prefixes[env.path(QStringLiteral("cd"))] = drive::CdRom;
        env.drives.prefixes[env.path(QStringLiteral("stick"))] = drive::Removable;
        env.drives.prefixes[env.path(QStringLiteral("net"))] = drive::Network;
        env.drives.prefixes[env.path(QStringLiteral("odd"))] = drive::Unknown;
    }
    // An unreadable or missing file yields an empty array, so a copy that was never made compares
    // unequal to any expected non-empty content.
    QByteArray contents(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TestEnvironment env;
};

// CD pictures are copied into "CD Images", and each further copy of the same picture takes the
// next free [n] suffix with the bytes copied. A typed name replaces the file name but keeps the
// extension. Removable and unknown drives go to "Other Images", and "sun[1]" loses its digit
// bracket on the way. Network, fixed-drive and "//server" share paths come back unchanged, and no
// copy is made for them.
TEST_F(ImageFolderTest, eachDriveTypeGoesToItsFolder) {
    const QString cd = env.writeFile(QStringLiteral("cd/photo.jpg"), "cd picture");
    const QString stick = env.writeFile(QStringLiteral("stick/sun[1].jpg"), "stick picture");
    const QString odd = env.writeFile(QStringLiteral("odd/x.png"), "odd");
    const QString net = env.writeFile(QStringLiteral("net/n.jpg"), "net");
    const QString local = env.writeFile(QStringLiteral("home/pics/a.jpg"), "local");
    const QString cached = env.writeFile(QStringLiteral("home/.cache/web/a[1].jpg"), "cached");
    const QString priv = Options.PrivateMagicListPath;

    EXPECT_EQ(GetImageFolderName(cd, QString()), priv + QStringLiteral("CD Images/photo.jpg"));
    EXPECT_EQ(GetImageFolderName(cd, QString()), priv + QStringLiteral("CD Images/photo[1].jpg"));
    EXPECT_EQ(GetImageFolderName(cd, QString()), priv + QStringLiteral("CD Images/photo[2].jpg"));
    EXPECT_EQ(contents(priv + QStringLiteral("CD Images/photo[2].jpg")), QByteArray("cd picture"));
    EXPECT_EQ(GetImageFolderName(cd, QStringLiteral("Beach")),
              priv + QStringLiteral("CD Images/Beach.jpg"));
    EXPECT_EQ(GetImageFolderName(stick, QString()), priv + QStringLiteral("Other Images/sun.jpg"));
    EXPECT_EQ(GetImageFolderName(odd, QString()), priv + QStringLiteral("Other Images/x.png"));
    EXPECT_EQ(GetImageFolderName(net, QString()), net);
    EXPECT_EQ(GetImageFolderName(local, QString()), local);
    // The cache folder is matched regardless of letter case. The folder is renamed so the file
    // really exists at the upper-case path, and it still lands in "Internet Images" with its "[1]"
    // stripped.
    QString upperCache = cached;
    upperCache.replace(QStringLiteral("/.cache/"), QStringLiteral("/.CACHE/"));
    QDir().rename(env.path(QStringLiteral("home/.cache")), env.path(QStringLiteral("home/.CACHE")));
    EXPECT_EQ(GetImageFolderName(upperCache, QString()),
              priv + QStringLiteral("Internet Images/a.jpg"));
    EXPECT_EQ(GetImageFolderName(QStringLiteral("//server/share/p.jpg"), QString()),
              QStringLiteral("//server/share/p.jpg"));
}

// Typed names lose slashes, backslashes and control characters, and a run of dots shrinks to one.
// A name that reduces to ".." falls back to the picture's own name, and non-ASCII letters are
// kept. The last check shows that no copy reached the private folder itself.
TEST_F(ImageFolderTest, aTypedNameStaysInsideTheCopyFolder) {
    const QString cd = env.writeFile(QStringLiteral("cd/photo.jpg"), "cd picture");
    const QString folder = Options.PrivateMagicListPath + QStringLiteral("CD Images/");
    const struct {
        const char* typed;
        const char* copy;
    } cases[] = {{"../../../etc/evil", "etcevil.jpg"},
                 {"..", "photo.jpg"},
                 {"a\\b/c", "abc.jpg"},
                 {"tab\tand\nnewline", "tabandnewline.jpg"},
                 {"sea...side", "sea.side.jpg"},
                 {"Ünïcødé 写真", "Ünïcødé 写真.jpg"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetImageFolderName(cd, QString::fromUtf8(c.typed)),
                  folder + QString::fromUtf8(c.copy))
            << c.typed;
    EXPECT_EQ(QDir(Options.PrivateMagicListPath).entryList(QDir::Files), QStringList());
}

// With no cache folder known, the empty prefix must not match every path, so an ordinary local
// picture is still returned unchanged.
TEST_F(ImageFolderTest, anUnknownCacheFolderMatchesNothing) {
    env.folders.cache.clear();
    const QString local = env.writeFile(QStringLiteral("home/pics/a.jpg"), "local");
    EXPECT_EQ(GetImageFolderName(local, QString()), local);
}

// p.jpg and p[1] through p[50] all exist, so the search keeps going past 50 and the copy becomes
// p[51]. The older files keep their bytes.
TEST_F(ImageFolderTest, theCopyNeverOverwritesAPicture) {
    const QString cd = env.writeFile(QStringLiteral("cd/p.jpg"), "new");
    const QString folder = Options.PrivateMagicListPath + QStringLiteral("CD Images/");
    env.writeFile(QStringLiteral("private/CD Images/p.jpg"), "old");
    for (int k = 1; k <= 50; ++k)
        env.writeFile(QStringLiteral("private/CD Images/p[%1].jpg").arg(k), "old");
    EXPECT_EQ(GetImageFolderName(cd, QString()), folder + QStringLiteral("p[51].jpg"));
    EXPECT_EQ(contents(folder + QStringLiteral("p.jpg")), QByteArray("old"));
    EXPECT_EQ(contents(folder + QStringLiteral("p[51].jpg")), QByteArray("new"));
}

// Only the nine permission bits are compared, so the owner-only mode of the source must show up on
// the copy.
TEST_F(ImageFolderTest, theCopyKeepsThePicturesPermissions) {
    const QString cd = env.writeFile(QStringLiteral("cd/private.jpg"), "mine");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(cd, ownerOnly));
    const QString copy = GetImageFolderName(cd, QString());
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(copy) & all, ownerOnly);
    EXPECT_EQ(contents(copy), QByteArray("mine"));
}

// A missing source does not come back as a path. It throws RuntimeError with number 53, which the
// caller has to catch.
TEST_F(ImageFolderTest, aMissingPictureRaisesAnErrorForTheCaller) {
    try {
        GetImageFolderName(env.path(QStringLiteral("cd/gone.jpg")), QString());
        FAIL() << "no error raised";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
    }
}
