#pragma once

#include "platform/Registry.h"

#include <QDateTime>

// Both hives as files in the registry export format. Every change replaces
// its file atomically, at once or, while writes are held, once at the
// release; a value set to what it holds changes nothing. A file changed by
// someone else is read again. The start-at-logon value is mirrored as an
// XDG autostart entry, written only when it is not what it should be.
class FileRegistry final : public Registry {
public:
    struct Locations {
        QString currentUserFile;
        QString localMachineFile;
        QString autostartFile;  // empty: no mirror
        QString executablePath; // what the autostart entry starts
    };

    explicit FileRegistry(Locations locations);
    // The usual places: the user's config folder, and the folder where the
    // program keeps its machine settings (its own folder, or where an
    // installed copy's link leads: the file itself is written there, never
    // over the link).
    static Locations standardLocations(const QString& machineDataFolder, const QString& executable);

    int createKey(Hive hive, const QString& key) override;
    int setValue(Hive hive, const QString& key, const QString& name, const QString& value) override;
    bool keyExists(Hive hive, const QString& key) const override;
    std::optional<QString> value(Hive hive, const QString& key, const QString& name) const override;
    int deleteValue(Hive hive, const QString& key, const QString& name) override;
    QStringList takeProblems() override;
    QString hiveFailure(Hive hive) const override;
    QString startAtLogonFailure() const override;
    void holdWrites() override;
    QList<WriteFailure> releaseWrites() override;

    // A settings file larger than this is no file the program wrote: it is
    // kept aside as damaged rather than read.
    static constexpr qint64 kLargestFile = 4 * 1024 * 1024;

private:
    struct Store {
        QString file;
        QString rootName;
        HiveData data;
        HiveData saved; // what the file holds, while data has changes it lacks
        bool changed = false;
        QDateTime loadedStamp;
        qint64 loadedSize = -1;
        bool loaded = false;
        // The file is there but could not be read: it is never written over.
        bool unreadable = false;
        QString failure; // see hiveFailure()
    };

    Store& store(Hive hive) const;
    void refresh(Store& s) const;
    void keepAsideDamaged(Store& s) const;
    // Notes a change of the store's data; written at once unless held.
    int changed(Store& s);
    // Writes the store's changes, if any; on failure the store goes back
    // to what its file holds.
    int flush(Store& s);
    int persist(Store& s) const;
    void noteRunValue(Hive hive, const QString& key, const QString& name, bool present);
    // Makes the autostart entry what the Run value says, when asked to.
    int settleAutostart();

    Locations locations_;
    mutable Store user_;
    mutable Store machine_;
    mutable QStringList problems_;
    QString startAtLogonFailure_;
    int holds_ = 0;
    // What the autostart entry is to be: there or not; unset while the Run
    // value has not been touched since the entry was last settled.
    std::optional<bool> autostartWanted_;
    bool autostartFolderSwept_ = false;
};
