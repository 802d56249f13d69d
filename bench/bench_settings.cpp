// The settings files and the writes of a command: reading a settings file
// of 20,000 values in one key and one of 5,000 keys, and "Display Next
// Wallpaper" from the tray as the user chooses it, with the real settings
// files, the list file and ZOZ.bmp written to disk for a camera photo on a
// 1920 x 1080 screen (the desktop only records what it is given). The
// writer's own counts of the files written and synced are printed beside
// the time.
//
// Run it under eatmydata and without, interleaved, to see what the syncs
// cost: bench/sync_cost.sh does, on a quiet and on a busy disk.

#include "bench/Photos.h"
#include "bench/PrintedErrors.h"
#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "gui/MainForm.h"
#include "gui/StartUp.h"
#include "platform/AtomicFile.h"
#include "platform/FileRegistry.h"
#include "platform/Folders.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/desktop/RecordingDesktop.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QByteArray kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

// A settings file of the program's own values and `extra` more.
QString settingsFile(const QString& name, const std::function<QByteArray(int)>& extra, int count) {
    static QTemporaryDir dir;
    const QString path = dir.path() + u'/' + name;
    QByteArray text = kHeader + "[HKEY_CURRENT_USER\\Software\\Orlevane\\Tapestrel\\Options]\r\n"
                                "\"ActiveList\"=\"/home/someone/Documents/My Magic Lists/"
                                "MList1.MLS\"\r\n\"Border\"=\"0\"\r\n";
    for (int i = 0; i < count; ++i)
        text += extra(i);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

void readSettings(benchmark::State& state, const QString& file) {
    FileRegistry::Locations where;
    where.currentUserFile = file;
    where.localMachineFile = file + QStringLiteral(".machine");
    for (auto _ : state) {
        FileRegistry registry(where);
        benchmark::DoNotOptimize(registry.value(
            Hive::CurrentUser, QStringLiteral("Software\\Orlevane\\Tapestrel\\Options"),
            QStringLiteral("Border")));
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}

void BM_ReadSettingsOf20000ValuesInOneKey(benchmark::State& state) {
    static const QString file = settingsFile(
        QStringLiteral("values.reg"),
        [](int i) { return "\"Extra" + QByteArray::number(i) + "\"=\"value\"\r\n"; }, 20000);
    readSettings(state, file);
}

void BM_ReadSettingsOf5000Keys(benchmark::State& state) {
    static const QString file = settingsFile(
        QStringLiteral("keys.reg"),
        [](int i) {
            return "\r\n[HKEY_CURRENT_USER\\Software\\Extra\\Key" + QByteArray::number(i) +
                   "]\r\n\"A\"=\"1\"\r\n";
        },
        5000);
    readSettings(state, file);
}

// A user's world on disk: the settings files, a list of two camera photos
// that changes every minute, the documents folder for ZOZ.bmp, and the
// program's main form with its tray menu.
struct World {
    QTemporaryDir dir;
    FixedFolders folders = FixedFolders::under(dir.path());
    FixedScreen screen{1920, 1080};
    RecordingDesktop desktop;
    std::unique_ptr<FileRegistry> registry;
    World() {
        FileRegistry::Locations where;
        where.currentUserFile =
            dir.path() + QStringLiteral("/config/Tapestrel/HKEY_CURRENT_USER.reg");
        where.localMachineFile = folders.program + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
        where.autostartFile = dir.path() + QStringLiteral("/config/autostart/Tapestrel.desktop");
        where.executablePath = folders.programFile;
        registry = std::make_unique<FileRegistry>(where);
        services().folders = &folders;
        services().screen = &screen;
        services().desktop = &desktop;
        services().registry = registry.get();
        LoadOptions();
        Options.DisplayMMessage = false;
        const QString pictures = dir.path() + QStringLiteral("/Pictures/");
        QDir().mkpath(pictures);
        ActiveMagicList = clsMagicList();
        ActiveMagicList.SetListName(QStringLiteral("Holiday"));
        ActiveMagicList.SetSchUpdateOption(0);
        ActiveMagicList.SetSchInterval(1);
        for (int i = 0; i < 2; ++i)
            ActiveMagicList.AddItem(
                writePhoto(pictures + QStringLiteral("IMG_%1.jpg").arg(i), photoLike(6000, 4000)),
                -1, 4);
        ActiveMagicList.SetActiveEntry(0);
        MainForm = createMainForm();
        MainForm->Form_Load();
    }
};

void BM_DisplayNextWallpaper(benchmark::State& state) {
    static World world;
    QAction* next = MainForm->mnupopup->findChild<QAction*>(QStringLiteral("mnuNext"));
    const WriteTally tally;
    for (auto _ : state) {
        next->trigger();
        world.desktop.applied.clear();
    }
    const WriteTally::Count all = tally.total();
    state.counters["writes"] = benchmark::Counter(all.writes, benchmark::Counter::kAvgIterations);
    state.counters["syncs"] = benchmark::Counter(all.syncs, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_ReadSettingsOf20000ValuesInOneKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSettingsOf5000Keys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayNextWallpaper)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintedErrors presenter;
    setErrorPresenter(&presenter);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
