#include "editors/frmOptions.h"
#include "platform/AtomicFile.h"
#include "platform/FileRegistry.h"
#include "tests/common/SmallFilesystem.h"
#include "tests/gui/test_life_helpers.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <cerrno>
#include <functional>
#include <memory>

// How often a start, "Display Next Wallpaper", the options dialog's OK and
// Exit write and sync each file, counted by the file writer itself, with
// the real settings files. Each settings file is written at most once per
// command, and not at all when nothing in it changed; every file written
// is synced, and so is its folder.

namespace {

using Count = WriteTally::Count;

class SettingsWritesTest : public LifeTest {
public:
    void SetUp() override {
        LifeTest::SetUp();
        where.currentUserFile = env.path(QStringLiteral("config/Tapestrel/HKEY_CURRENT_USER.reg"));
        where.localMachineFile =
            env.folders.machineDataFolder() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
        where.autostartFile = env.path(QStringLiteral("config/autostart/Tapestrel.desktop"));
        where.executablePath = env.folders.programFile;
        registry = std::make_unique<FileRegistry>(where);
        services().registry = registry.get();
        // A list that changes every minute.
        makeList(3);
        ActiveMagicList.SetSchUpdateOption(0);
        ActiveMagicList.SetSchInterval(1);
        ActiveMagicList.Save();
        listFile = ActiveMagicList.GetFilePath();
        ActiveMagicList = clsMagicList();
    }
    void TearDown() override {
        LifeTest::TearDown();
        services().registry = &env.registry;
    }

    void start() {
        ASSERT_TRUE(Main({QStringLiteral("-SILENT")}));
        ASSERT_TRUE(MainForm);
    }
    // Exit, and everything a new process would not have.
    void stopAndForget() {
        EndProgram(false);
        clearQuitRequest();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ThisRun = RunFlags{};
        CurrentWallpaper = CurrentWallpaperRecord{};
        ActiveMagicList = clsMagicList();
    }
    void chooseNext() {
        QAction* next = MainForm->mnupopup->findChild<QAction*>(QStringLiteral("mnuNext"));
        ASSERT_TRUE(next);
        next->trigger();
    }
    void okInOptions(const QString& border) {
        answers.next<frmOptions>([border](frmOptions* d) {
            d->txtBorder->setText(border);
            clickButton(d->cmdClose); // "OK"
        });
        frmOptions dialog;
        dialog.showModal();
    }

    std::optional<QString> stored(const QString& name) const {
        return registry->value(Hive::CurrentUser,
                               QStringLiteral("Software\\Orlevane\\Tapestrel\\Options"), name);
    }
    // One line for each file or folder: its writes and syncs.
    static QStringList described(const QMap<QString, Count>& counts) {
        QStringList lines;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            lines << QStringLiteral("%1: %2 writes, %3 syncs")
                         .arg(it.key())
                         .arg(it->writes)
                         .arg(it->syncs);
        return lines;
    }
    // The file, and its folder beside it, as each write should leave them.
    static void add(QMap<QString, Count>& expected, const QString& file) {
        expected[file] = Count{1, 1};
        expected[QFileInfo(file).absolutePath()].syncs += 1;
    }

    using LifeTest::env;
    FileRegistry::Locations where;
    std::unique_ptr<FileRegistry> registry;
    QString listFile;
    ModalAnswerer answers;
};

TEST_F(SettingsWritesTest, EachSettingsFileIsWrittenOncePerCommandAndOnlyWhenItChanges) {
    enum File { User, Machine, Autostart, List, Bitmap };
    const struct {
        const char* what;
        std::function<void(SettingsWritesTest&)> act;
        QList<File> written;
    } steps[] = {
        {"a first start: every value the files lack, and the entry for the logon",
         [](SettingsWritesTest& t) { t.start(); },
         {User, Machine, Autostart, Bitmap, List}},
        {"Exit: the list, whose file always names the entry shown; the settings say it already",
         [](SettingsWritesTest& t) { t.stopAndForget(); },
         {List}},
        {"a start with a change due: the entry shown and the time of the change",
         [](SettingsWritesTest& t) {
             t.env.clock.advanceSeconds(120);
             t.start();
         },
         {User, Bitmap, List}},
        {"Display Next Wallpaper",
         [](SettingsWritesTest& t) { t.chooseNext(); },
         {User, Bitmap, List}},
        {"OK in the options with a new border",
         [](SettingsWritesTest& t) { t.okInOptions(QStringLiteral("10")); },
         {User}},
        {"OK in the options with nothing changed",
         [](SettingsWritesTest& t) { t.okInOptions(QStringLiteral("10")); },
         {}},
        {"Exit again", [](SettingsWritesTest& t) { t.stopAndForget(); }, {List}},
        {"a start with no change due: the same entry shown again",
         [](SettingsWritesTest& t) { t.start(); },
         {Bitmap, List}},
    };
    const QString files[] = {where.currentUserFile, where.localMachineFile, where.autostartFile,
                             listFile, wallpaperBitmapPath()};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QMap<QString, Count> expected;
        for (File f : step.written)
            add(expected, files[f]);
        const WriteTally tally;
        step.act(*this);
        QMap<QString, Count> counted;
        for (const QString& path : tally.paths())
            counted[path] = tally.of(path);
        EXPECT_EQ(described(counted), described(expected));
        EXPECT_TRUE(env.errors.calls.isEmpty()) << env.errors.messages().join(u'|').toStdString();
    }
    // What the files hold is what the commands set.
    FileRegistry again(where);
    EXPECT_EQ(again.value(Hive::CurrentUser,
                          QStringLiteral("Software\\Orlevane\\Tapestrel\\Options"),
                          QStringLiteral("Border")),
              QStringLiteral("10"));
}

} // namespace

namespace {

// A command whose settings cannot be written tells it once, at its end,
// naming the file and the reason; the settings then read back as the file
// holds them, and the next command that can write them does.
TEST_F(SettingsWritesTest, ACommandWhoseSettingsCannotBeWrittenSaysSoOnceAndKeepsTheFile) {
    start();
    const QByteArray before = fileBytes(where.currentUserFile);
    const std::optional<QString> shown = stored(QStringLiteral("ActiveItem"));
    setWriteFaultHook([this](const QString& path, WriteStep step) {
        return path == where.currentUserFile && step == WriteStep::Write ? ENOSPC : 0;
    });
    env.clock.advanceSeconds(120);
    chooseNext();
    setWriteFaultHook({});
    ASSERT_EQ(env.errors.calls.size(), 1) << env.errors.messages().join(u'|').toStdString();
    EXPECT_TRUE(env.errors.calls[0].message.startsWith(QStringLiteral("Error 112")));
    EXPECT_TRUE(env.errors.calls[0].message.contains(where.currentUserFile));
    EXPECT_EQ(fileBytes(where.currentUserFile), before);
    EXPECT_EQ(stored(QStringLiteral("ActiveItem")), shown);

    chooseNext();
    EXPECT_NE(fileBytes(where.currentUserFile), before);
    EXPECT_EQ(env.errors.calls.size(), 1);
}

} // namespace
