/*
 * Tests the options loader against the substitute registry and folders that TestEnvironment
 * provides. Each test seeds per-user or machine-wide values, calls LoadOptions, then checks the
 * Options fields, the values written back, the folders made on disk and the errors collected in
 * env.errors. The fixture's helpers read and write under the user key and the machine product key,
 * so expectations are stated as registry contents. Some tests point services().registry at a local
 * FileRegistry backed by real files. They put env.registry back before any ASSERT can return,
 * because the local registry is destroyed when the test body ends.
 */
#include "engine/FileRoutines.h"
#include "engine/INIFuncs.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "platform/AutostartEntry.h"
#include "platform/FileRegistry.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Per-user key that the "Options" section maps to; registryHelpers shows SaveRegString("Options",
// "Border", ...) landing here.
const QString kUserKey = QStringLiteral("Software\\Orlevane\\Tapestrel\\Options");

class OptionsTest : public ::testing::Test {
protected:
    // Returns nullopt when the value was never written, which several tests use to prove a value
    // was skipped.
    std::optional<QString> user(const QString& name) const {
        return env.registry.value(Hive::CurrentUser, kUserKey, name);
    }
    std::optional<QString> machine(const QString& name) const {
        return env.registry.value(Hive::LocalMachine, kMachineProductKey, name);
    }
    void store(const QString& name, const QString& value) {
        env.registry.setValue(Hive::CurrentUser, kUserKey, name, value);
    }
    void storeMachine(const QString& name, const QString& value) {
        env.registry.setValue(Hive::LocalMachine, kMachineProductKey, name, value);
    }
    // The start-at-logon value, present only while AutoRestart is on.
    std::optional<QString> runValue() const {
        return env.registry.value(Hive::CurrentUser, kRunKey, kRunValueName);
    }

    TestEnvironment env;
};

} // namespace

// With nothing stored, every default is applied, its folders are made and most values are written
// back. ActiveList and LastUpdateTime stay unwritten, and the machine LastUpdate is stored as a
// date alone although the field also carries 12:00.
TEST_F(OptionsTest, firstStartWithAnEmptyRegistry) {
    LoadOptions();
    const QString program = env.folders.program + u'/';
    const QString privateFolder = env.folders.documents + QStringLiteral("/My Magic Lists/");
    EXPECT_EQ(Options.ListExtension, QStringLiteral("MLS"));
    EXPECT_EQ(Options.PrivateMagicListPath, privateFolder);
    EXPECT_EQ(Options.PublicMagicListPath, program + QStringLiteral("Magic Lists/"));
    EXPECT_EQ(Options.PublicImagesPath, program + QStringLiteral("Images/"));
    EXPECT_EQ(Options.LastUpdateTime, makeDateTime(2000, 1, 1, 12, 0, 0));
    EXPECT_EQ(Options.LastUpdate, makeDateTime(2000, 1, 1, 12, 0, 0));
    EXPECT_TRUE(Options.DisplayMMessage); // the flag's read default wins over the preset
    EXPECT_TRUE(Options.AutoRestart);
    EXPECT_EQ(Options.Border, 0);
    EXPECT_EQ(Options.FixedCropWidth, 100);
    EXPECT_EQ(ProgramHelpFile, program + QStringLiteral("help/contents.html"));
    EXPECT_TRUE(QFileInfo(privateFolder).isDir());
    EXPECT_TRUE(QFileInfo(Options.PublicMagicListPath).isDir());
    EXPECT_TRUE(QFileInfo(Options.PublicImagesPath).isDir());

    EXPECT_EQ(user(QStringLiteral("PrivateMagicListPath")), privateFolder);
    EXPECT_EQ(user(QStringLiteral("SysWallPaperPath")), env.folders.program);
    EXPECT_EQ(user(QStringLiteral("Border")), QStringLiteral("0"));
    EXPECT_EQ(user(QStringLiteral("DisplayMMessage")), QStringLiteral("TRUE"));
    EXPECT_EQ(user(QStringLiteral("FixedCropHeight")), QStringLiteral("100"));
    for (const char* flag :
         {"ShowEmptyDialog", "ShowOverviewDialog", "MakeDroppedActive", "PromptForNameOnDrop"})
        EXPECT_EQ(user(QString::fromLatin1(flag)), QStringLiteral("TRUE")) << flag;
    EXPECT_FALSE(user(QStringLiteral("ActiveList")).has_value());
    EXPECT_FALSE(user(QStringLiteral("LastUpdateTime")).has_value());
    EXPECT_EQ(machine(QStringLiteral("AutoRestart")), QStringLiteral("TRUE"));
    EXPECT_EQ(machine(QStringLiteral("UpdateInterval")), QStringLiteral("0"));
    EXPECT_EQ(machine(QStringLiteral("LastUpdate")), QStringLiteral("01/01/2000"));
    EXPECT_EQ(machine(QStringLiteral("PublicMagicListPath")), Options.PublicMagicListPath);
    // The Run value is the quoted program file followed by -SILENT.
    EXPECT_EQ(runValue(), u'"' + env.folders.programFile + QStringLiteral("\" -SILENT"));
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

// The public folders lie two levels under the program folder and "shared" does not exist yet, so
// each folder has to be made with its whole path; the removed documents folder must come back as
// well.
TEST_F(OptionsTest, aFirstStartWithoutADocumentsFolderMakesEachFolderWithItsWholePath) {
    // A fresh home: no documents folder, and public folders set deeper down.
    ASSERT_TRUE(QDir(env.folders.documents).removeRecursively());
    storeMachine(QStringLiteral("PublicMagicListPath"),
                 env.folders.program + QStringLiteral("/shared/lists"));
    storeMachine(QStringLiteral("PublicImagesPath"),
                 env.folders.program + QStringLiteral("/shared/images"));
    LoadOptions();
    EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(env.folders.documents).isDir()); // where the wallpaper bitmap goes
    EXPECT_TRUE(QFileInfo(Options.PrivateMagicListPath).isDir());
    EXPECT_TRUE(QFileInfo(Options.PublicMagicListPath).isDir());
    EXPECT_TRUE(QFileInfo(Options.PublicImagesPath).isDir());
}

// Worked conversions: " 12 " is trimmed to 12, "2.5" becomes 2, and 32767 is accepted. "fAlSe"
// reads as false and is written back as "FALSE". "no" is not an error but leaves the flag true.
// Dates are month first, so "3/4/2024" is March 4. Stored folders gain a trailing slash.
TEST_F(OptionsTest, storedValuesAndTheirConversions) {
    store(QStringLiteral("PrivateMagicListPath"), env.path(QStringLiteral("lists")));
    store(QStringLiteral("ActiveList"), QStringLiteral("  /x/MList3.MLS  "));
    store(QStringLiteral("Border"), QStringLiteral(" 12 "));
    store(QStringLiteral("LastUpdateTime"), QStringLiteral("3/4/2024 10:05:00 AM"));
    store(QStringLiteral("DisplayMMessage"), QStringLiteral("fAlSe"));
    store(QStringLiteral("FixedCropWidth"), QStringLiteral("32767"));
    store(QStringLiteral("FixedCropHeight"), QStringLiteral("2.5"));
    store(QStringLiteral("ShowEmptyDialog"), QStringLiteral("no"));
    store(QStringLiteral("MakeDroppedActive"), QStringLiteral("FALSE"));
    storeMachine(QStringLiteral("PublicImagesPath"), env.path(QStringLiteral("images")));
    storeMachine(QStringLiteral("UpdateInterval"), QStringLiteral("7"));
    storeMachine(QStringLiteral("LastUpdate"), QStringLiteral("05/06/2023"));
    LoadOptions();
    // The stored folder did not exist beforehand and is created on load.
    EXPECT_EQ(Options.PrivateMagicListPath, env.path(QStringLiteral("lists/")));
    EXPECT_TRUE(QFileInfo(Options.PrivateMagicListPath).isDir());
    EXPECT_EQ(Options.ActiveList, QStringLiteral("/x/MList3.MLS"));
    EXPECT_EQ(Options.Border, 12);
    EXPECT_EQ(Options.LastUpdateTime, makeDateTime(2024, 3, 4, 10, 5, 0));
    EXPECT_FALSE(Options.DisplayMMessage);
    EXPECT_EQ(Options.FixedCropWidth, 32767);
    EXPECT_EQ(Options.FixedCropHeight, 2);
    EXPECT_TRUE(Options.ShowEmptyDialog);
    EXPECT_FALSE(Options.MakeDroppedActive);
    EXPECT_EQ(Options.PublicImagesPath, env.path(QStringLiteral("images/")));
    EXPECT_EQ(Options.UpdateInterval, 7);
    EXPECT_EQ(Options.LastUpdate, makeDateTime(2023, 5, 6));
    EXPECT_EQ(user(QStringLiteral("DisplayMMessage")), QStringLiteral("FALSE"));
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

// "abc" gives Type mismatch and 40000 gives Overflow, reported in read order; an unparsable date
// is not reported and falls back to defaultStamp(). Each bad value keeps its default.
TEST_F(OptionsTest, aBadValueIsReportedKeepsItsDefaultAndLoadingGoesOn) {
    store(QStringLiteral("Border"), QStringLiteral("abc"));
    store(QStringLiteral("FixedCropWidth"), QStringLiteral("40000"));
    store(QStringLiteral("LastUpdateTime"), QStringLiteral("NEVER"));
    store(QStringLiteral("DisplayMMessage"), QStringLiteral("FALSE"));
    LoadOptions();
    EXPECT_EQ(env.errors.messages(),
              (QStringList{QStringLiteral("Type mismatch"), QStringLiteral("Overflow")}));
    // Conversion errors are shown with buttons 0 and no title, unlike hive failures, which use 48.
    EXPECT_EQ(env.errors.calls[0].buttons, 0);
    EXPECT_EQ(env.errors.calls[0].title, QString());
    EXPECT_EQ(Options.Border, 0);
    EXPECT_EQ(Options.FixedCropWidth, 100);
    EXPECT_EQ(Options.LastUpdateTime, defaultStamp());
    EXPECT_FALSE(Options.DisplayMMessage); // read after the bad Border
}

// An empty string or blanks alone make the loader use the default folder, just as a missing value
// would.
TEST_F(OptionsTest, emptyFolderValuesCountAsAbsent) {
    store(QStringLiteral("PrivateMagicListPath"), QString());
    storeMachine(QStringLiteral("PublicMagicListPath"), QStringLiteral("   "));
    LoadOptions();
    EXPECT_EQ(Options.PrivateMagicListPath,
              env.folders.documents + QStringLiteral("/My Magic Lists/"));
    EXPECT_EQ(Options.PublicMagicListPath, env.folders.program + QStringLiteral("/Magic Lists/"));
}

// A 300-character folder name and a file path under it come back unchanged, apart from the slash
// added to the folder.
TEST_F(OptionsTest, longValuesReadBack) {
    const QString longFolder = env.path(QString(300, u'd'));
    store(QStringLiteral("PrivateMagicListPath"), longFolder);
    store(QStringLiteral("ActiveList"), longFolder + QStringLiteral("/MList1.MLS"));
    LoadOptions();
    EXPECT_EQ(Options.PrivateMagicListPath, longFolder + u'/');
    EXPECT_EQ(Options.ActiveList, longFolder + QStringLiteral("/MList1.MLS"));
}

// With AutoRestart FALSE, loading deletes an existing Run value. UpdateStartAtLogon reads
// Options.AutoRestart when it is called, so turning the flag on afterwards writes the value again.
TEST_F(OptionsTest, startAtLogonFollowsAutoRestart) {
    storeMachine(QStringLiteral("AutoRestart"), QStringLiteral("FALSE"));
    env.registry.setValue(Hive::CurrentUser, kRunKey, kRunValueName, QStringLiteral("old"));
    LoadOptions();
    EXPECT_FALSE(Options.AutoRestart);
    EXPECT_FALSE(runValue().has_value());
    Options.AutoRestart = true;
    UpdateStartAtLogon();
    EXPECT_TRUE(runValue().has_value());
}

TEST_F(OptionsTest, withoutRestartAStartRemovesAnAutostartEntryLeftWithoutItsRunValue) {
    // After a damaged settings file was set aside, the entry for the logon
    // is still there but the value it stands for is gone.
    FileRegistry::Locations where;
    where.currentUserFile = env.path(QStringLiteral("config/Tapestrel/HKEY_CURRENT_USER.reg"));
    where.localMachineFile = env.folders.program + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
    where.autostartFile = env.writeFile(QStringLiteral("config/autostart/Tapestrel.desktop"),
                                        autostartEntry(env.folders.programFile).value().toUtf8());
    where.executablePath = env.folders.programFile;
    // The autostart entry exists on disk, but the user file holds no Run value.
    FileRegistry registry(where);
    registry.setValue(Hive::LocalMachine, kMachineProductKey, QStringLiteral("AutoRestart"),
                      QStringLiteral("FALSE"));
    // LoadOptions reads through services().registry, so swapping it makes the load use the files
    // above.
    services().registry = &registry;
    LoadOptions();
    services().registry = &env.registry;
    EXPECT_FALSE(Options.AutoRestart);
    EXPECT_FALSE(QFileInfo::exists(where.autostartFile));
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

// A program in a folder whose name no start-at-logon entry can hold: the
// user is told why, once in the run however often the value is written,
// and the other settings are saved as usual.
TEST_F(OptionsTest, aProgramPathThatNoLogonEntryCanHoldIsToldOnce) {
    // The executable path contains an escape character, which the autostart entry cannot hold.
    FileRegistry::Locations where;
    where.currentUserFile = env.path(QStringLiteral("config/Tapestrel/HKEY_CURRENT_USER.reg"));
    where.localMachineFile = env.folders.program + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
    where.autostartFile = env.path(QStringLiteral("config/autostart/Tapestrel.desktop"));
    where.executablePath = env.path(QStringLiteral("tools\x1b/tapestrel"));
    FileRegistry registry(where);
    services().registry = &registry;
    // The Run value is written twice, once by LoadOptions and once by UpdateStartAtLogon, yet only
    // one report is expected.
    LoadOptions();
    UpdateStartAtLogon();
    // Read before the swap back, while the local FileRegistry is still the one in use.
    const std::optional<QString> border =
        registry.value(Hive::CurrentUser, kUserKey, QStringLiteral("Border"));
    services().registry = &env.registry;
    ASSERT_EQ(env.errors.calls.size(), 1);
    EXPECT_TRUE(env.errors.calls[0].message.startsWith(
        QStringLiteral("Error 123\r\n\r\nTapestrel can't be started at logon from \"")));
    // Unlike conversion errors, this report uses buttons 48.
    EXPECT_EQ(env.errors.calls[0].buttons, 48);
    EXPECT_FALSE(QFileInfo::exists(where.autostartFile));
    // The other settings were still saved after the failed logon entry.
    EXPECT_EQ(border, QStringLiteral("0"));
}

TEST_F(OptionsTest, anUnwritableProgramFolderSavesNothingMachineWide) {
    // The program folder does not exist, so machine-wide values and the public list folder cannot
    // be written.
    env.folders.program = env.path(QStringLiteral("missing/program"));
    LoadOptions();
    EXPECT_FALSE(machine(QStringLiteral("AutoRestart")).has_value());
    EXPECT_FALSE(QFileInfo::exists(Options.PublicMagicListPath));
    // Per-user values are still saved, and the failure is silent.
    EXPECT_TRUE(user(QStringLiteral("Border")).has_value());
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

// Each hive reports its first failure only: three failing user writes give one "Error 5", and two
// failing machine writes give one "Error 112".
TEST_F(OptionsTest, aFailingHiveIsReportedOncePerRun) {
    env.registry.failCreateCurrentUser = 5;
    for (int i = 0; i < 3; ++i)
        SaveRegString(QStringLiteral("Options"), QStringLiteral("Border"), QStringLiteral("5"),
                      false, REG_SZ);
    // Clearing the user failure keeps the machine report from being mixed with further user
    // failures.
    env.registry.failCreateCurrentUser = 0;
    env.registry.failWriteMachine = 112;
    SaveMachineRegString(kMachineProductKey, QStringLiteral("A"), QStringLiteral("1"));
    SaveMachineRegString(kMachineProductKey, QStringLiteral("B"), QStringLiteral("2"));
    ASSERT_EQ(env.errors.messages(),
              (QStringList{QStringLiteral("Error 5"), QStringLiteral("Error 112")}));
    EXPECT_EQ(env.errors.calls[0].buttons, 48);
    EXPECT_EQ(env.errors.calls[1].title, QString());
}

// The settings file of the user in a place where it cannot be used: one
// report naming the file and the reason, and whatever was there stays.
TEST_F(OptionsTest, aSettingsFileThatCannotBeUsedIsReportedOnceAndLeftAsItIs) {
    // Three ways the user's hive path can be unusable, each paired with the words the report must
    // contain.
    const struct {
        const char* what;
        std::function<QString()> make; // gives the hive's path
        const char* reason;
    } cases[] = {
        {"a folder in place of the file",
         [&] {
             const QString hive = env.path(QStringLiteral("config/HKEY_CURRENT_USER.reg"));
             // mkpath makes a directory at the very path where the hive file should be.
             QDir().mkpath(hive);
             return hive;
         },
         "not a file"},
        {"a file in place of its folder",
         [&] {
             // A plain file named config blocks the hive's parent folder from being made.
             env.writeFile(QStringLiteral("config"), "x");
             return env.path(QStringLiteral("config/HKEY_CURRENT_USER.reg"));
         },
         "could not be written"},
        {"a file that cannot be read",
         [&] {
             const QString hive = env.path(QStringLiteral("config/HKEY_CURRENT_USER.reg"));
             QDir().mkpath(env.path(QStringLiteral("config")));
             // A named pipe at the hive path; the EXPECT makes sure it was really created.
             EXPECT_EQ(::mkfifo(QFile::encodeName(hive).constData(), 0600), 0);
             return hive;
         },
         "could not be read"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left: the folder or file named config, the recorded errors
        // and ThisRun. ThisRun is reset so the once-per-run report can be made again.
        QDir(env.path(QStringLiteral("config"))).removeRecursively();
        QFile::remove(env.path(QStringLiteral("config")));
        env.errors.calls.clear();
        ThisRun = RunFlags{};
        FileRegistry::Locations where;
        where.currentUserFile = c.make();
        where.localMachineFile = env.folders.program + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
        // Taken before the load so the kind of entry at the path can be compared afterwards.
        const QFileInfo before(where.currentUserFile);
        FileRegistry registry(where);
        services().registry = &registry;

        // Load, save and one direct write make three attempts on the bad hive, and exactly one
        // report must come out of them.
        LoadOptions();
        SaveOptions();
        SaveRegString(QStringLiteral("Options"), QStringLiteral("ActiveList"), QStringLiteral("x"),
                      false, REG_SZ);
        services().registry = &env.registry;

        ASSERT_EQ(env.errors.calls.size(), 1) << c.what;
        const QString message = env.errors.calls[0].message;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Error "))) << c.what;
        EXPECT_TRUE(message.contains(where.currentUserFile)) << c.what;
        EXPECT_TRUE(message.contains(QLatin1StringView(c.reason))) << message.toStdString();
        const QFileInfo after(where.currentUserFile);
        EXPECT_EQ(after.isDir(), before.isDir()) << c.what;
        EXPECT_EQ(after.isFile(), before.isFile()) << c.what;
        // The machine's settings still work.
        EXPECT_TRUE(QFileInfo(where.localMachineFile).isFile()) << c.what;
    }
}

// With the flag false the section is placed under the program's own key. With true it is a full
// key in the user hive, as "Control Panel\Desktop" shows.
TEST_F(OptionsTest, registryHelpers) {
    SaveRegString(QStringLiteral("Options"), QStringLiteral("Border"), QStringLiteral("5"), false,
                  REG_SZ);
    SaveRegString(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("TileWallpaper"),
                  QStringLiteral("1"), true, REG_SZ);
    EXPECT_EQ(user(QStringLiteral("Border")), QStringLiteral("5"));
    EXPECT_EQ(env.registry.value(Hive::CurrentUser, QStringLiteral("Control Panel\\Desktop"),
                                 QStringLiteral("TileWallpaper")),
              QStringLiteral("1"));
    // Values are trimmed when read, and a missing value or section gives the default passed in.
    store(QStringLiteral("Padded"), QStringLiteral("  x  "));
    EXPECT_EQ(
        GetRegString(QStringLiteral("Options"), QStringLiteral("Padded"), QStringLiteral("d")),
        QStringLiteral("x"));
    EXPECT_EQ(
        GetRegString(QStringLiteral("Options"), QStringLiteral("Missing"), QStringLiteral("d")),
        QStringLiteral("d"));
    EXPECT_EQ(GetRegString(QStringLiteral("NoSuchSection"), QStringLiteral("Border"),
                           QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(
        GetMachineRegString(QStringLiteral("Nowhere"), QStringLiteral("A"), QStringLiteral("m")),
        QStringLiteral("m"));
    // Deleting from a missing key or a missing value reports nothing.
    DeleteRegValue(QStringLiteral("Nowhere\\At\\All"), QStringLiteral("A"));
    DeleteRegValue(kUserKey, QStringLiteral("Missing"));
    EXPECT_TRUE(env.errors.calls.isEmpty());
    // CutAtNull keeps the text before the first NUL and returns text without one unchanged.
    EXPECT_EQ(CutAtNull(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")),
              QStringLiteral("ab"));
    EXPECT_EQ(CutAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
}

// What writes killed half-way left in the folders the program writes its
// files to goes at the start; the user's files there stay.
TEST_F(OptionsTest, theStartClearsWhatKilledWritesLeftWhereTheProgramWrites) {
    // Loading first fixes the list folders whose leftovers are checked below.
    LoadOptions();
    const QString lists = Options.PrivateMagicListPath;
    const QStringList folders = {lists,
                                 Options.PublicMagicListPath,
                                 lists + QStringLiteral("Internet Images/"),
                                 lists + QStringLiteral("CD Images/"),
                                 lists + QStringLiteral("Other Images/"),
                                 env.folders.documents + QStringLiteral("/"),
                                 env.folders.program + QStringLiteral("/updates/")};
    for (const QString& folder : folders) {
        QDir().mkpath(folder);
        // Only the file with the killed-write suffix must go, even when hidden behind a leading
        // dot; the backup and the photo stand for the user's files.
        for (const char* name : {".ZOZ.bmp.tapestrel-k1LLed", "MList1.MLS.backup", "photo.jpg"})
            ASSERT_TRUE(QFile(folder + QLatin1StringView(name)).open(QIODevice::WriteOnly));
    }
    clearLeftOverWrites();
    // QDir::Hidden is passed so a surviving dot file would show up in the list.
    for (const QString& folder : folders)
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{QStringLiteral("MList1.MLS.backup"), QStringLiteral("photo.jpg")}))
            << folder.toStdString();
}
