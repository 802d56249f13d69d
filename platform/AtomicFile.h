#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Every file the program writes goes through here, so that a full disk, a
// folder that went read-only or a kill half-way never leaves a damaged file
// in place: the bytes go to a temporary file in the file's folder, every
// write is checked (short writes continue), the data is flushed and synced,
// the close is checked, and only then does the temporary file take the
// file's name; the folder is then synced, so that the new name survives a
// power cut too. On any failure the temporary file is removed, the old file
// stays byte for byte, and the failure comes back to the caller.
//
// The temporary file has no name while it is written (O_TMPFILE), so a kill
// leaves nothing behind; it gets one only for the moment of the rename.
// Where the file system cannot make such files, it is named from the start.
// Either way the writer holds a lock on it while it lives, which tells a
// left-over of a killed write (removeLeftOverWrites) from a write under way.

// The steps of a write, each of which can fail. OpenUnnamed is the unnamed
// temporary file: its failure with EOPNOTSUPP makes the writer name the
// file from the start, as on a file system that cannot make unnamed files.
enum class WriteStep { Open, Write, Sync, Close, Rename, OpenUnnamed };

class SyncLot;

class AtomicFileWriter {
public:
    enum class Mode {
        Replace,   // the new content takes the place of the old
        CreateNew, // the file must not exist yet; EEXIST when it does
    };

    explicit AtomicFileWriter(QString path, Mode mode = Mode::Replace);
    // The permission bits the file gets (call before open). Without them a
    // replaced file keeps its old bits and a new one gets the umask's.
    void setPermissions(unsigned bits) { permissions_ = int(bits & 07777); }
    // Makes the file durable with the rest of `lot` instead of on its own
    // (call before commit): the commit writes it whole and names it, and
    // the lot's sync() syncs it.
    void joinLot(SyncLot& lot) { lot_ = &lot; }
    ~AtomicFileWriter(); // a writer never committed is cancelled
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Opens the temporary file; the folder must exist. False on failure.
    bool open();
    // Buffered; every byte that reaches the disk is checked. False once
    // anything has failed.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes, syncs and closes the temporary file, then gives it the
    // file's name. False on failure, when nothing has changed on disk.
    bool commit();
    // Removes the temporary file; the file keeps its old content.
    void cancel();

    // The errno of the first failure, 0 when none.
    int error() const { return error_; }
    // The system's words for the first failure.
    QString errorString() const { return qt_error_string(error_); }

private:
    bool fail(int err);
    bool flushBuffer();
    bool openNamed();
    bool giveName();

    QString path_; // the file written, symbolic links resolved
    Mode mode_;
    QString temporary_; // the temporary file's name while it has one
    int fd_ = -1;       // written to
    int lockFd_ = -1;   // holds the lock until the file has its name
    bool unnamed_ = false;
    bool replacesFile_ = false; // a regular file has the name now
    QByteArray buffer_;
    int error_ = 0;
    int permissions_ = -1; // -1: the old file's bits, or the umask's
    SyncLot* lot_ = nullptr;
};

// Files written as one lot, such as the copies of one drop: each is
// written whole and takes its name without a sync of its own (its data is
// on its way to the disk already), and sync() then makes all of them
// durable at once, before anything that names them is written.
class SyncLot {
public:
    // When the files' data starts on its way to the disk: as each file is
    // written (the copies of a drop: the sync then finds little left to
    // do), or with the sync (a file another program reads at once, whose
    // writing must not wait in the queue of a busy disk first).
    enum class Writeback { AsWritten, WithTheSync };
    explicit SyncLot(Writeback writeback = Writeback::AsWritten) : writeback_(writeback) {}
    SyncLot(const SyncLot&) = delete;
    SyncLot& operator=(const SyncLot&) = delete;

    bool isEmpty() const { return files_.isEmpty(); }
    // Makes every file of the lot and its name durable. A few files are
    // synced one by one, with their folders, which waits for nothing else
    // written to the disk; many are synced with their file system at once
    // (syncfs, beside the caller, who runs `between` meanwhile to serve its
    // events), which spares a journal commit and a flush of the disk's
    // cache per file; only where that fails is each file synced on its own.
    // 0, or the errno of the first failure; `failed` then names the files
    // whose data may not be on the disk. The lot is empty afterwards.
    int sync(const std::function<void()>& between = {}, QStringList* failed = nullptr);
    // Starts the data of the lot's files on its way to the disk, without
    // waiting for it: a lot written with the sync can start once what
    // waited for its files (the desktop) has them.
    void startWriteback() const;

    // While one lives, every file written on this thread into `folder`
    // (not below it) joins the lot, as if its writer had been told
    // joinLot(): a command that hands files to another program at once
    // (the bitmap and what is composed of it, to the desktop) syncs them
    // once they have been handed over. Files elsewhere, such as those of
    // a command that runs while this one waits on a window, are synced as
    // always.
    class Joining {
    public:
        Joining(SyncLot& lot, const QString& folder);
        ~Joining();
        Joining(const Joining&) = delete;
        Joining& operator=(const Joining&) = delete;

    private:
        SyncLot* previousLot_;
        QString previousFolder_;
    };

private:
    friend class AtomicFileWriter;
    int syncFileSystems(const std::function<void()>& between);
    Writeback writeback_;
    QStringList files_;
    QStringList folders_;
};

// Replaces a file's content as a whole through an AtomicFileWriter. The
// folder is made when it is missing. 0 on success, else the errno of the failure; `reason`
// then says what went wrong, for people.
int replaceFileContent(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Removes from `folder` the temporary files that writes killed half-way
// left: only names this writer gives, and only those no live writer holds.
// The number removed.
int removeLeftOverWrites(const QString& folder);

// What the writer does to each file and folder, counted while a WriteTally
// lives: the whole-file writes committed, and the syncs (of a file's data,
// or of a folder after a name in it changed).
class WriteTally {
public:
    struct Count {
        int writes = 0;
        int syncs = 0;
        bool operator==(const Count&) const = default;
    };
    WriteTally();
    ~WriteTally();
    WriteTally(const WriteTally&) = delete;
    WriteTally& operator=(const WriteTally&) = delete;

    // By the path written or synced (links resolved).
    Count of(const QString& path) const;
    Count total() const;
    QStringList paths() const { return counts_.keys(); }

    // The writer's own counting; nothing while no tally lives.
    static void record(const QString& path, int writes, int syncs);

private:
    QHash<QString, Count> counts_;
};

// For tests: makes chosen steps of chosen writes fail. The hook sees the
// file's path and the step about to run, and answers an errno to fail the
// step with, or 0 to let it run. An empty hook takes the seam away.
using WriteFaultHook = std::function<int(const QString& path, WriteStep step)>;
void setWriteFaultHook(WriteFaultHook hook);
