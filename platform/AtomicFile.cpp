#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A left-over on a file system without locks is taken for a write under
// way until it is this old (the machine's settings are shared by every
// user, and another user's copy may be writing them).
constexpr qint64 kUnlockedLeftOverAgeSeconds = 60;

// Small writes (a bitmap row, a settings line) are gathered up to this.
constexpr qsizetype kBufferSize = 256 * 1024;

// What every temporary name carries, after the file's own name: no other
// program's file is taken for one of ours.
constexpr char kTemporaryTag[] = ".tapestrel-";
constexpr int kRandomLetters = 6;
// Room left for the tag in a name of at most 255 bytes.
constexpr qsizetype kLongestNamePart = 200;

WriteFaultHook faultHook; // program state: the tests' seam
// See SyncLot::Joining.
thread_local SyncLot* joinedLot = nullptr;
thread_local QString joinedFolder;
WriteTally* activeTally = nullptr; // program state: counting for tests and benchmarks

int injectedFault(const QString& path, WriteStep step) {
    return faultHook ? faultHook(path, step) : 0;
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The file a write of `path` changes: a settings file kept elsewhere
// through a symbolic link stays a link.
QString resolvedTarget(const QString& path) {
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink() && hops < 32; ++hops)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

// ".<name>.tapestrel-<six letters or digits>" in the file's folder: hidden,
// so that file managers and the list index pass it by, and never a name the
// program keeps.
QString temporaryNameFor(const QString& path) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QFileInfo info(path);
    QString name = info.fileName();
    while (encoded(name).size() > kLongestNamePart)
        name.chop(1);
    QString temporary =
        info.absolutePath() + QStringLiteral("/.") + name + QLatin1String(kTemporaryTag);
    for (int i = 0; i < kRandomLetters; ++i)
        temporary +=
            QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return temporary;
}

bool isTemporaryName(const char* name) {
    const size_t length = std::strlen(name);
    const size_t tag = sizeof kTemporaryTag - 1;
    if (name[0] != '.' || length < 1 + tag + kRandomLetters)
        return false;
    const char* letters = name + length - kRandomLetters;
    if (std::strncmp(letters - tag, kTemporaryTag, tag) != 0)
        return false;
    for (int i = 0; i < kRandomLetters; ++i) {
        const char c = letters[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

int syncFolder(const QString& folder) {
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    WriteTally::record(folder, 0, 1);
    return err;
}

// Files made without a name can be named only through /proc.
bool unnamedFilesWork() {
    static const bool works = ::access("/proc/self/fd", X_OK) == 0;
    return works;
}

// The errors with which a file system says it cannot make unnamed files.
bool unnamedFilesRefused(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS;
}

int linkDescriptor(int fd, const QString& to) {
    const QByteArray from = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, encoded(to).constData(),
                    AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// Gives the new content the file's name by swapping the two names: for a
// file of a lot, whose data is not on the disk yet. A plain rename over a
// file makes some file systems (ext4) write the new data out there and
// then, which on a busy disk holds the caller up for as long as the
// writes queued before it take; the lot's sync writes it a moment later.
// False where the names cannot be swapped (the file is not there, or the
// file system cannot): then the rename does it.
bool swapNames(const QByteArray& from, const QByteArray& to) {
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(QString path, Mode mode)
    : path_(mode == Mode::Replace ? resolvedTarget(path) : QFileInfo(path).absoluteFilePath()),
      mode_(mode) {
    if (joinedLot && QFileInfo(path_).absolutePath() == joinedFolder)
        lot_ = joinedLot;
}

AtomicFileWriter::~AtomicFileWriter() {
    cancel();
}

bool AtomicFileWriter::fail(int err) {
    if (error_ == 0)
        error_ = err ? err : EIO;
    cancel();
    return false;
}

bool AtomicFileWriter::open() {
    if (fd_ >= 0 || error_ != 0)
        return error_ == 0;
    const QByteArray target = encoded(path_);
    struct stat old = {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    replacesFile_ = exists && S_ISREG(old.st_mode);
    if (exists && mode_ == Mode::CreateNew)
        return fail(EEXIST);
    // A file the user made read-only stays as it is.
    if (exists && ::access(target.constData(), W_OK) != 0 && errno == EACCES)
        return fail(EACCES);
    if (const int err = injectedFault(path_, WriteStep::Open))
        return fail(err);
    const QString folder = QFileInfo(path_).absolutePath();
    if (unnamedFilesWork()) {
        int err = injectedFault(path_, WriteStep::OpenUnnamed);
        if (err == 0) {
            fd_ = ::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            err = fd_ < 0 ? errno : 0;
        }
        if (err != 0 && !unnamedFilesRefused(err))
            return fail(err);
        unnamed_ = fd_ >= 0;
        // Taken before the file has a name, so that no one ever finds it
        // named and free.
        if (unnamed_)
            ::flock(fd_, LOCK_EX);
    }
    if (fd_ < 0 && !openNamed())
        return false;
    if (permissions_ >= 0)
        ::fchmod(fd_, mode_t(permissions_));
    else if (exists && mode_ == Mode::Replace)
        ::fchmod(fd_, old.st_mode & 07777);
    buffer_.reserve(kBufferSize);
    return true;
}

bool AtomicFileWriter::openNamed() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = temporaryNameFor(path_);
        const int fd = ::open(encoded(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        ::flock(fd, LOCK_EX);
        // Between the open and the lock, a start's sweep may have taken it
        // for a left-over and removed it: then it has no name any more.
        struct stat made = {};
        if (::fstat(fd, &made) == 0 && made.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temporary_ = candidate;
        return true;
    }
    return fail(EEXIST);
}

bool AtomicFileWriter::flushBuffer() {
    const char* data = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        if (const int err = injectedFault(path_, WriteStep::Write))
            return fail(err);
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            return fail(ENOSPC);
        data += n;
        left -= n;
    }
    buffer_.clear();
    return true;
}

bool AtomicFileWriter::write(const char* data, qint64 size) {
    if (fd_ < 0)
        return error_ == 0 ? fail(EBADF) : false;
    while (size > 0) {
        const qint64 room = kBufferSize - buffer_.size();
        const qint64 part = qMin(room, size);
        buffer_.append(data, qsizetype(part));
        data += part;
        size -= part;
        if (buffer_.size() >= kBufferSize && !flushBuffer())
            return false;
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (fd_ < 0)
        return error_ == 0 ? fail(EBADF) : false;
    if (!flushBuffer())
        return false;
    if (lot_) {
        // The lot syncs it later.
        if (lot_->writeback_ == SyncLot::Writeback::AsWritten)
            ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    } else {
        if (int err = injectedFault(path_, WriteStep::Sync); err || ::fsync(fd_) != 0)
            return fail(err ? err : errno);
        WriteTally::record(path_, 0, 1);
    }
    // The lock stays with a second descriptor until the file has its name.
    lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (lockFd_ < 0)
        return fail(errno);
    const int fd = fd_;
    fd_ = -1;
    // The descriptor is gone after close whatever it answers; an error
    // still means the data may not be on the disk.
    int err = injectedFault(path_, WriteStep::Close);
    if (::close(fd) != 0 && errno != EINTR && err == 0)
        err = errno;
    if (err)
        return fail(err);
    if (!giveName())
        return false;
    ::close(lockFd_);
    lockFd_ = -1;
    WriteTally::record(path_, 1, 0);
    const QString folder = QFileInfo(path_).absolutePath();
    if (lot_) {
        lot_->files_.append(path_);
        if (!lot_->folders_.contains(folder))
            lot_->folders_.append(folder);
    } else {
        syncFolder(folder);
    }
    return true;
}

bool AtomicFileWriter::giveName() {
    if (const int err = injectedFault(path_, WriteStep::Rename))
        return fail(err);
    const QByteArray to = encoded(path_);
    if (unnamed_ && mode_ == Mode::CreateNew) {
        // Named where no file is, at once: what someone else put there
        // meanwhile is never replaced.
        if (const int err = linkDescriptor(lockFd_, path_))
            return fail(err);
        return true;
    }
    if (unnamed_) {
        for (int attempt = 0; attempt < 100 && temporary_.isEmpty(); ++attempt) {
            const QString candidate = temporaryNameFor(path_);
            const int err = linkDescriptor(lockFd_, candidate);
            if (err == 0)
                temporary_ = candidate;
            else if (err != EEXIST)
                return fail(err);
        }
        if (temporary_.isEmpty())
            return fail(EEXIST);
    }
    const QByteArray from = encoded(temporary_);
    if (mode_ == Mode::Replace && lot_ && replacesFile_ && swapNames(from, to)) {
        // The temporary name now holds the old content.
        ::unlink(from.constData());
    } else if (mode_ == Mode::Replace) {
        if (::rename(from.constData(), to.constData()) != 0)
            return fail(errno);
    } else {
        if (::link(from.constData(), to.constData()) != 0)
            return fail(errno);
        ::unlink(from.constData());
    }
    temporary_.clear();
    return true;
}

void AtomicFileWriter::cancel() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(encoded(temporary_).constData());
        temporary_.clear();
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    buffer_.clear();
}

int SyncLot::syncFileSystems(const std::function<void()>& between) {
    // The sync waits for everything else written to the file system too,
    // which another program may have filled: it runs beside the caller,
    // who goes on serving its events meanwhile.
    auto syncEach = [folders = folders_] {
        bool failing = false;
        QList<dev_t> synced;
        for (const QString& folder : folders) {
            const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            struct stat info = {};
            if (fd < 0 || ::fstat(fd, &info) != 0) {
                failing = true;
            } else if (!synced.contains(info.st_dev)) {
                synced.append(info.st_dev);
                failing = ::syncfs(fd) != 0 || failing;
            }
            if (fd >= 0)
                ::close(fd);
        }
        return std::pair{failing, synced.size()};
    };
    std::future<std::pair<bool, qsizetype>> done = std::async(std::launch::async, syncEach);
    while (between && done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        between();
    const auto [failing, fileSystems] = done.get();
    WriteTally::record(folders_.first(), 0, int(fileSystems));
    return failing;
}

int SyncLot::sync(const std::function<void()>& between, QStringList* failed) {
    // Up to this many files, syncing each costs less than waiting for
    // whatever else is on its way to the disk.
    constexpr qsizetype kSyncedOneByOne = 16;
    files_.removeDuplicates(); // a file written again in the lot
    const bool eachFile =
        files_.isEmpty() || files_.size() <= kSyncedOneByOne || syncFileSystems(between) != 0;
    int first = 0;
    for (const QString& file : std::as_const(files_)) {
        int err = injectedFault(file, WriteStep::Sync);
        if (err == 0 && eachFile) {
            const int fd = ::open(encoded(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            err = fd < 0 || ::fsync(fd) != 0 ? errno : 0;
            if (fd >= 0)
                ::close(fd);
            WriteTally::record(file, 0, 1);
            if (between)
                between();
        }
        if (err == 0)
            continue;
        if (first == 0)
            first = err;
        if (failed)
            failed->append(file);
    }
    for (const QString& folder : std::as_const(folders_)) {
        if (const int err = eachFile ? syncFolder(folder) : 0; err != 0 && first == 0)
            first = err;
    }
    files_.clear();
    folders_.clear();
    return first;
}

void SyncLot::startWriteback() const {
    for (const QString& file : files_) {
        const int fd = ::open(encoded(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        ::close(fd);
    }
}

SyncLot::Joining::Joining(SyncLot& lot, const QString& folder)
    : previousLot_(joinedLot), previousFolder_(joinedFolder) {
    joinedLot = &lot;
    joinedFolder = QFileInfo(folder).absoluteFilePath();
}

SyncLot::Joining::~Joining() {
    joinedLot = previousLot_;
    joinedFolder = previousFolder_;
}

int replaceFileContent(const QString& path, const QByteArray& bytes, QString* reason) {
    const QFileInfo info(resolvedTarget(path));
    const QString folder = info.absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int err = errno ? errno : EACCES;
        if (reason)
            *reason = QStringLiteral("the folder %1 could not be made (%2)")
                          .arg(folder, qt_error_string(err));
        return err;
    }
    AtomicFileWriter file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return 0;
    if (reason)
        *reason = file.errorString();
    return file.error();
}

int removeLeftOverWrites(const QString& folder) {
    DIR* dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const qint64 oldEnough = QDateTime::currentSecsSinceEpoch() - kUnlockedLeftOverAgeSeconds;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat held = {};
        struct stat named = {};
        bool gone = false;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                gone = true; // no writer holds it: its write was killed
            else if (errno != EWOULDBLOCK)
                gone = held.st_mtim.tv_sec < oldEnough; // no locks here: by its age
        }
        // Still the file that was looked at, not one made since under the name.
        if (gone && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev &&
            ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

WriteTally::WriteTally() {
    activeTally = this;
}

WriteTally::~WriteTally() {
    if (activeTally == this)
        activeTally = nullptr;
}

void WriteTally::record(const QString& path, int writes, int syncs) {
    if (!activeTally)
        return;
    Count& c = activeTally->counts_[path];
    c.writes += writes;
    c.syncs += syncs;
}

WriteTally::Count WriteTally::of(const QString& path) const {
    return counts_.value(resolvedTarget(path));
}

WriteTally::Count WriteTally::total() const {
    Count all;
    for (const Count& c : counts_) {
        all.writes += c.writes;
        all.syncs += c.syncs;
    }
    return all;
}

void setWriteFaultHook(WriteFaultHook hook) {
    faultHook = std::move(hook);
}
