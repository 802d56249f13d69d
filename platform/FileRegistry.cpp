#include "platform/FileRegistry.h"

#include "platform/AtomicFile.h"
#include "platform/AutostartEntry.h"
#include "platform/InstalledPrograms.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace {

const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunValue = QStringLiteral("Tapestrel");

// Writes bytes to path through a temporary file and a rename; 0 or a
// system error code.
int writeAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr) {
    const int err = replaceFileContent(path, bytes, reason);
    return err == 0 ? winerr::Success : winerr::fromErrno(err);
}

QString writeFailure(const QString& file, const QString& reason) {
    return QStringLiteral("The settings file %1 could not be written: %2.").arg(file, reason);
}

// done: "written" or "removed".
QString entryFailure(const QString& file, const QString& done, const QString& reason) {
    return QStringLiteral("The entry that starts Tapestrel at logon, %1, could not be %2: %3.")
        .arg(file, done, reason);
}

} // namespace

FileRegistry::FileRegistry(Locations locations) : locations_(std::move(locations)) {
    user_.file = locations_.currentUserFile;
    user_.rootName = QStringLiteral("HKEY_CURRENT_USER");
    machine_.file = locations_.localMachineFile;
    machine_.rootName = QStringLiteral("HKEY_LOCAL_MACHINE");
    static const SearchPathPrograms searchPath;
    setInstalledPrograms(&searchPath);
}

FileRegistry::Locations FileRegistry::standardLocations(const QString& machineDataFolder,
                                                        const QString& executable) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    Locations l;
    l.currentUserFile = config + QStringLiteral("/Tapestrel/HKEY_CURRENT_USER.reg");
    l.localMachineFile = machineDataFolder + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
    l.autostartFile = config + QStringLiteral("/autostart/Tapestrel.desktop");
    l.executablePath = executable;
    return l;
}

FileRegistry::Store& FileRegistry::store(Hive hive) const {
    Store& s = hive == Hive::CurrentUser ? user_ : machine_;
    refresh(s);
    return s;
}

void FileRegistry::refresh(Store& s) const {
    // Changes not yet written are never dropped for what the file holds.
    if (s.changed)
        return;
    if (!s.loaded) {
        // No write of this program is under way in the folder (or it holds
        // its file locked): what a killed one left goes.
        removeLeftOverWrites(QFileInfo(s.file).absolutePath());
    }
    const QFileInfo info(s.file);
    const bool exists = info.exists();
    const QDateTime stamp = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : -1;
    if (s.loaded && stamp == s.loadedStamp && size == s.loadedSize)
        return;
    s.loaded = true;
    s.loadedStamp = stamp;
    s.loadedSize = size;
    s.data.clear();
    if (std::exchange(s.unreadable, false))
        s.failure.clear();
    if (!exists)
        return;
    QFile f;
    if (!openRegularFile(f, s.file)) {
        const QString reason =
            errno == EINVAL ? QStringLiteral("it is not a file") : qt_error_string(errno);
        s.unreadable = true;
        s.failure = QStringLiteral("The settings file %1 could not be read: %2. It is left as "
                                   "it is, and no settings are saved to it.")
                        .arg(s.file, reason);
        return;
    }
    // A file far larger than any the program writes would only hold the
    // start up: it is kept aside like a damaged one, unread.
    if (f.size() <= kLargestFile) {
        const QByteArray bytes = f.read(kLargestFile + 1);
        f.close();
        HiveData parsed;
        if (bytes.size() <= kLargestFile && parsed.parse(bytes, s.rootName)) {
            s.data = std::move(parsed);
            return;
        }
    }
    f.close();
    keepAsideDamaged(s);
}

void FileRegistry::keepAsideDamaged(Store& s) const {
    // Keep the damaged file for the user to look at, and start afresh. An
    // earlier damaged one is kept too: each gets a number of its own.
    QString aside;
    for (int n = 1; n < 1000; ++n) {
        aside = s.file + QStringLiteral(".bad") + (n > 1 ? u'.' + QString::number(n) : QString());
        if (QFileInfo::exists(aside))
            continue;
        // Renaming never replaces a file that is there; one made meanwhile
        // makes it fail, and the next number is tried.
        if (QFile::rename(s.file, aside) || !QFileInfo::exists(aside))
            break;
    }
    problems_ << QStringLiteral("The settings file %1 was damaged. It has been kept as %2 and "
                                "the settings start afresh.")
                     .arg(s.file, aside);
    const QFileInfo after(s.file);
    s.loadedStamp = after.exists() ? after.lastModified() : QDateTime();
    s.loadedSize = after.exists() ? after.size() : -1;
}

int FileRegistry::persist(Store& s) const {
    if (s.unreadable)
        return winerr::AccessDenied;
    QString reason;
    const int rc = writeAtomically(s.file, s.data.serialize(s.rootName), &reason);
    if (rc != winerr::Success) {
        s.failure = writeFailure(s.file, reason);
        return rc;
    }
    s.failure.clear();
    const QFileInfo info(s.file);
    s.loadedStamp = info.lastModified();
    s.loadedSize = info.size();
    return rc;
}

int FileRegistry::changed(Store& s) {
    s.changed = true;
    return holds_ > 0 ? winerr::Success : flush(s);
}

int FileRegistry::flush(Store& s) {
    if (!s.changed)
        return winerr::Success;
    const int rc = persist(s);
    s.changed = false;
    if (rc != winerr::Success)
        s.data = s.saved;
    s.saved = HiveData();
    return rc;
}

int FileRegistry::createKey(Hive hive, const QString& key) {
    Store& s = store(hive);
    if (s.data.findKey(key)) {
        // Opening an existing key for writing fails where the file cannot be written.
        const QFileInfo info(s.file);
        const QFileInfo folder(info.absolutePath());
        if (s.unreadable)
            return winerr::AccessDenied;
        if ((info.exists() && !info.isWritable()) || (folder.exists() && !folder.isWritable())) {
            s.failure = writeFailure(s.file, qt_error_string(EACCES));
            return winerr::AccessDenied;
        }
        return winerr::Success;
    }
    if (s.unreadable)
        return winerr::AccessDenied;
    if (!s.changed)
        s.saved = s.data;
    s.data.ensureKey(key);
    return changed(s);
}

int FileRegistry::setValue(Hive hive, const QString& key, const QString& name,
                           const QString& value) {
    Store& s = store(hive);
    if (s.unreadable)
        return winerr::AccessDenied;
    if (s.data.value(key, name) != value) {
        if (!s.changed)
            s.saved = s.data;
        s.data.setValue(key, name, value);
        if (const int rc = changed(s); rc != winerr::Success)
            return rc;
    }
    noteRunValue(hive, key, name, true);
    return holds_ > 0 ? winerr::Success : settleAutostart();
}

bool FileRegistry::keyExists(Hive hive, const QString& key) const {
    return store(hive).data.findKey(key) != nullptr || answersKey(hive, key);
}

std::optional<QString> FileRegistry::value(Hive hive, const QString& key,
                                           const QString& name) const {
    if (std::optional<QString> stored = store(hive).data.value(key, name))
        return stored;
    return answeredValue(hive, key, name);
}

int FileRegistry::deleteValue(Hive hive, const QString& key, const QString& name) {
    Store& s = store(hive);
    int rc = winerr::FileNotFound;
    if (s.data.value(key, name)) {
        if (s.unreadable)
            return winerr::AccessDenied;
        if (!s.changed)
            s.saved = s.data;
        s.data.deleteValue(key, name);
        rc = changed(s);
        if (rc != winerr::Success)
            return rc;
    }
    // Also when the value is gone: the entry may have outlived it.
    noteRunValue(hive, key, name, false);
    const int mirrored = holds_ > 0 ? winerr::Success : settleAutostart();
    return rc != winerr::Success ? rc : mirrored;
}

void FileRegistry::holdWrites() {
    ++holds_;
}

QList<Registry::WriteFailure> FileRegistry::releaseWrites() {
    if (holds_ > 0)
        --holds_;
    QList<WriteFailure> failures;
    for (Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        if (const int rc = flush(hive == Hive::CurrentUser ? user_ : machine_)) {
            failures.append({hive, rc});
            // The file still holds the Run value it held: so does the entry.
            if (hive == Hive::CurrentUser)
                autostartWanted_.reset();
        }
    }
    if (const int rc = settleAutostart())
        failures.append({Hive::CurrentUser, rc});
    return failures;
}

void FileRegistry::noteRunValue(Hive hive, const QString& key, const QString& name, bool present) {
    if (hive == Hive::CurrentUser && !locations_.autostartFile.isEmpty() &&
        HiveData::sameKey(key, kRunKey) && name.compare(kRunValue, Qt::CaseInsensitive) == 0)
        autostartWanted_ = present;
}

int FileRegistry::settleAutostart() {
    if (!autostartWanted_)
        return winerr::Success;
    const bool present = *std::exchange(autostartWanted_, std::nullopt);
    const QString& file = locations_.autostartFile;
    if (!std::exchange(autostartFolderSwept_, true))
        removeLeftOverWrites(QFileInfo(file).absolutePath());
    startAtLogonFailure_.clear();
    if (!present) {
        QFile entry(file);
        if (entry.exists() && !entry.remove()) {
            startAtLogonFailure_ =
                entryFailure(entry.fileName(), QStringLiteral("removed"), entry.errorString());
            return winerr::AccessDenied;
        }
        return winerr::Success;
    }
    const std::optional<QString> entry = autostartEntry(locations_.executablePath);
    if (!entry) {
        // An entry that would not start exactly this program is worse
        // than none: one left from before goes too.
        QFile::remove(file);
        startAtLogonFailure_ = autostartRefusal(locations_.executablePath);
        return winerr::InvalidName;
    }
    // Written only when it says something else (or is missing): a start
    // with nothing new to say leaves it, and its time, alone.
    const QByteArray bytes = entry->toUtf8();
    QFile current;
    if (openRegularFile(current, file) && current.size() == bytes.size() &&
        current.readAll() == bytes)
        return winerr::Success;
    current.close();
    QString reason;
    const int rc = writeAtomically(file, bytes, &reason);
    if (rc != winerr::Success)
        startAtLogonFailure_ = entryFailure(file, QStringLiteral("written"), reason);
    return rc;
}

QString FileRegistry::startAtLogonFailure() const {
    return startAtLogonFailure_;
}

QString FileRegistry::hiveFailure(Hive hive) const {
    return store(hive).failure;
}

QStringList FileRegistry::takeProblems() {
    refresh(user_);
    refresh(machine_);
    QStringList out = problems_;
    problems_.clear();
    return out;
}
