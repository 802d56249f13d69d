/*
 * Sets up the program-wide settings at start and writes them back. LoadOptions reports registry
 * problems, fills the record with defaults and the list folders, then overlays values from the
 * user's Options section and from the machine product key. Each value is read with a default it is
 * given, usually the field's current value. It then writes the start-at-logon value, makes the
 * folders and calls SaveOptions. SaveOptions writes the user values always and the machine values
 * only with write access. A failing step is shown and loading goes on.
 */
#include "engine/Options.h"

#include "engine/ErrorWindow.h"
#include "engine/FileRoutines.h"
#include "engine/INIFuncs.h"
#include "engine/PictureCopies.h"
#include "engine/ProgramState.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "runtime/Conversions.h"
#include "runtime/Dates.h"
#include "runtime/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

const QString kSection = QStringLiteral("Options");

QString flagText(bool b) {
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Only the text FALSE, in any case, gives false; "0", "no" or an empty text all read as true.
bool readFlag(const QString& text) {
    return text.toUpper() != u"FALSE";
}

// One step of the load: a failure is shown and loading goes on.
void step(const std::function<void()>& work) {
    // Only RuntimeError is caught, so the remaining reads still run after one bad value.
    try {
        work();
    } catch (const RuntimeError& e) {
        ShowErrorMessage(e.description(), 0, QString());
    }
}

using Reader = QString (*)(const QString&, const QString&, const QString&);

// The stored value is read with the current field as default, so an absent value keeps the default
// folder, and a slash is added to what is read.
void readFolder(Reader read, const QString& key, const QString& name, QString& field) {
    const QString stored = read(key, name, field);
    // An empty value would make every path lie "inside" the folder.
    if (stored.isEmpty())
        return;
    field = withSlash(stored);
}

// Numbers are read through the 16-bit conversion, also into wider fields.
template <typename Field>
void readNumber(Reader read, const QString& key, const QString& name, Field& field) {
    // The default is the field as text, so a missing value converts back to itself; with a text
    // that does not convert, step shows the error and the field keeps its value.
    step([&] { field = cInt(read(key, name, QString::number(field))); });
}

void readFlagValue(Reader read, const QString& key, const QString& name, bool& field) {
    // The default passed is TRUE, not the field, so a value absent from the registry sets the
    // field to true whatever LoadOptions put there.
    field = readFlag(read(key, name, QStringLiteral("TRUE")));
}

void readDate(Reader read, const QString& key, const QString& name, QDateTime& field) {
    // When parseDate gives no date, for NEVER or an unreadable text, the field keeps the stamp
    // LoadOptions set.
    if (const std::optional<QDateTime> d = parseDate(read(key, name, QStringLiteral("NEVER"))))
        field = *d;
}

// Made with its whole path: a fresh home may have no documents folder yet.
void makeFolder(const QString& path) {
    step([&] {
        if (QFileInfo(path).isDir())
            return;
        // When mkpath fails, the error depends on the parent: an existing parent folder gives a
        // file access error, a missing one gives path not found.
        if (!QDir().mkpath(path))
            raiseError(QFileInfo(QFileInfo(path).absolutePath()).isDir() ? vberr::PathFileAccess
                                                                         : vberr::PathNotFound);
    });
}

void saveUser(const QString& name, const QString& value) {
    // A relative key, so the value lands in the program's own Options section of the user hive.
    SaveRegString(kSection, name, value, false, REG_SZ);
}

} // namespace

QString programFolderSlash() {
    return withSlash(services().folders->programFolder());
}

QString startAtLogonCommand() {
    return u'"' + services().folders->programFilePath() + QStringLiteral("\" -SILENT");
}

void UpdateStartAtLogon() {
    // The key is absolute: the value goes straight into the Run key of the user hive.
    if (Options.AutoRestart)
        SaveRegString(kRunKey, kRunValueName, startAtLogonCommand(), true, REG_SZ);
    else
        DeleteRegValue(kRunKey, kRunValueName);
}

void clearLeftOverWrites() {
    QStringList folders = {GetSpecialFolderPath(0, 5), Options.PrivateMagicListPath,
                           Options.PublicMagicListPath,
                           programFolderSlash() + QStringLiteral("updates")};
    for (const QString& name : pictureCopyFolderNames())
        folders << withSlash(Options.PrivateMagicListPath) + name;
    // An empty entry, such as a documents folder that could not be found, is skipped.
    for (const QString& folder : std::as_const(folders)) {
        if (!folder.isEmpty())
            removeLeftOverWrites(folder);
    }
}

void setListFolders() {
    const QString program = programFolderSlash();
    Options.ListExtension = QStringLiteral("MLS");
    Options.PublicMagicListPath = program + QStringLiteral("Magic Lists/");
    Options.PublicImagesPath = program + QStringLiteral("Images/");
    QString documents = GetSpecialFolderPath(0, 5);
    // Without a documents folder the private lists live in the home folder, as "<home>/My Magic
    // Lists/".
    if (documents.isEmpty())
        documents = withSlash(QDir::homePath());
    Options.PrivateMagicListPath = withSlash(documents) + QStringLiteral("My Magic Lists/");
}

void LoadOptions() {
    // Problems the registry met while opening are shown before any setting is read.
    for (const QString& problem : services().registry->takeProblems())
        ShowErrorMessage(problem, 0, QString());
    reportUnusableHives();

    Options.OverviewShownThisSession = false;
    ProgramHelpFile = programFolderSlash() + QStringLiteral("help/contents.html");

    Options.MakeDroppedActive = true;
    Options.PromptForNameOnDrop = true;
    // The folder defaults must be set before the reads below, which replace them only with stored
    // values that are not empty.
    setListFolders();

    // Cleared so that a missing ActiveList value reads back as an empty name.
    Options.ActiveList.clear();
    Options.LastUpdateTime = defaultStamp();
    Options.LastUpdate = defaultStamp();
    Options.SysWallPaperPath = services().folders->programFolder();
    Options.AutoRestart = true;
    Options.Border = 0;
    Options.DisplayMMessage = false;
    Options.UpdateInterval = 0;
    Options.FixedCropWidth = 100;
    Options.FixedCropHeight = 100;
    Options.IsNTPlatform = GetWindowsVersion() >= 4;
    Options.ShowEmptyDialog = true;
    Options.ShowOverviewDialog = true;

    // User values come first, then machine values; the two sets touch different fields.
    const Reader user = &GetRegString;
    readFolder(user, kSection, QStringLiteral("PrivateMagicListPath"),
               Options.PrivateMagicListPath);
    // Read directly, not through readFolder, so a stored empty name is taken as it is.
    Options.ActiveList = GetRegString(kSection, QStringLiteral("ActiveList"), Options.ActiveList);
    Options.SysWallPaperPath =
        GetRegString(kSection, QStringLiteral("SysWallPaperPath"), Options.SysWallPaperPath);
    readNumber(user, kSection, QStringLiteral("Border"), Options.Border);
    readDate(user, kSection, QStringLiteral("LastUpdateTime"), Options.LastUpdateTime);
    readFlagValue(user, kSection, QStringLiteral("DisplayMMessage"), Options.DisplayMMessage);
    readNumber(user, kSection, QStringLiteral("FixedCropHeight"), Options.FixedCropHeight);
    readNumber(user, kSection, QStringLiteral("FixedCropWidth"), Options.FixedCropWidth);
    readFlagValue(user, kSection, QStringLiteral("ShowEmptyDialog"), Options.ShowEmptyDialog);
    readFlagValue(user, kSection, QStringLiteral("ShowOverviewDialog"), Options.ShowOverviewDialog);
    readFlagValue(user, kSection, QStringLiteral("MakeDroppedActive"), Options.MakeDroppedActive);
    readFlagValue(user, kSection, QStringLiteral("PromptForNameOnDrop"),
                  Options.PromptForNameOnDrop);

    const Reader machine = &GetMachineRegString;
    readFolder(machine, kMachineProductKey, QStringLiteral("PublicMagicListPath"),
               Options.PublicMagicListPath);
    readFolder(machine, kMachineProductKey, QStringLiteral("PublicImagesPath"),
               Options.PublicImagesPath);
    readDate(machine, kMachineProductKey, QStringLiteral("LastUpdate"), Options.LastUpdate);
    readNumber(machine, kMachineProductKey, QStringLiteral("UpdateInterval"),
               Options.UpdateInterval);
    readFlagValue(machine, kMachineProductKey, QStringLiteral("AutoRestart"), Options.AutoRestart);

    // Start at logon only as the user chose: a session that ends without
    // Exit must not bring back a program set not to restart.
    UpdateStartAtLogon();

    // The wallpaper bitmap is written to the documents folder.
    if (const QString documentsFolder = GetSpecialFolderPath(0, 5); !documentsFolder.isEmpty())
        makeFolder(documentsFolder);
    makeFolder(Options.PrivateMagicListPath);
    // The public folders sit beside the program and are made only when the program may write
    // there.
    if (HasWriteAccess()) {
        makeFolder(Options.PublicMagicListPath);
        makeFolder(Options.PublicImagesPath);
    }
    // Writing back stores the values as loaded and normalised, such as folders with their trailing
    // slash, and creates any that were missing.
    SaveOptions();
}

void SaveOptions() {
    // ActiveList and LastUpdateTime are not written here.
    saveUser(QStringLiteral("PrivateMagicListPath"), Options.PrivateMagicListPath);
    saveUser(QStringLiteral("SysWallPaperPath"), Options.SysWallPaperPath);
    saveUser(QStringLiteral("Border"), QString::number(Options.Border));
    saveUser(QStringLiteral("DisplayMMessage"), flagText(Options.DisplayMMessage));
    saveUser(QStringLiteral("FixedCropHeight"), QString::number(Options.FixedCropHeight));
    saveUser(QStringLiteral("FixedCropWidth"), QString::number(Options.FixedCropWidth));
    saveUser(QStringLiteral("ShowEmptyDialog"), flagText(Options.ShowEmptyDialog));
    saveUser(QStringLiteral("ShowOverviewDialog"), flagText(Options.ShowOverviewDialog));
    saveUser(QStringLiteral("MakeDroppedActive"), flagText(Options.MakeDroppedActive));
    saveUser(QStringLiteral("PromptForNameOnDrop"), flagText(Options.PromptForNameOnDrop));

    // Without write access the machine values are neither written nor reported, and the user
    // values above are already done.
    if (!HasWriteAccess())
        return;
    SaveMachineRegString(kMachineProductKey, QStringLiteral("AutoRestart"),
                         flagText(Options.AutoRestart));
    SaveMachineRegString(kMachineProductKey, QStringLiteral("UpdateInterval"),
                         QString::number(Options.UpdateInterval));
    // The date is written in month/day/year form.
    SaveMachineRegString(kMachineProductKey, QStringLiteral("LastUpdate"),
                         formatDate(Options.LastUpdate, QStringLiteral("mm/dd/yyyy")));
    SaveMachineRegString(kMachineProductKey, QStringLiteral("PublicMagicListPath"),
                         Options.PublicMagicListPath);
    SaveMachineRegString(kMachineProductKey, QStringLiteral("PublicImagesPath"),
                         Options.PublicImagesPath);
}
