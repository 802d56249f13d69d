/*
 * Holds file and system helpers called across the program: folder lookups that end in a slash, a
 * write-access probe, drive types, splitting and cleaning of names, file size, and a byte-sum
 * checksum. Most lookups go through the services() objects. The write probe keeps its answer in
 * ThisRun until resetWriteAccessProbe clears it. GetFileChecksum reads a file in 64 KiB blocks and
 * feeds each one to addToByteSum, which keeps a running total and reports when it passes the
 * signed 32-bit limit.
 */
#include "engine/FileRoutines.h"

#include "engine/ErrorWindow.h"
#include "engine/RunFlags.h"
#include "platform/DriveTypes.h"
#include "platform/Folders.h"
#include "platform/RegularFile.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/SystemVersion.h"
#include "runtime/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Appends a forward slash unless the text already ends in one; an empty folder becomes "/".
QString withSlash(const QString& folder) {
    if (folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// Platform 1 goes by minor (0, 10 and 90 give 1, 2 and 3, others 0); platform 2 goes by major (3
// gives 4, 4 gives 5, and 5 gives 6, or 7 with a minor above 0; others 0); any other platform
// gives 1. For example (2, 5, 1) gives 7.
int16_t mapWindowsVersion(int platformId, int major, int minor) {
    if (platformId == 1) {
        switch (minor) {
        case 0:
            return 1;
        case 10:
            return 2;
        case 90:
            return 3;
        default:
            return 0;
        }
    }
    if (platformId == 2) {
        if (major == 3)
            return 4;
        if (major == 4)
            return 5;
        if (major == 5)
            return minor > 0 ? 7 : 6;
        return 0;
    }
    return 1;
}

int16_t GetWindowsVersion() {
    return kSystemVersionCode;
}

QString GetLongFileName(const QString& path) {
    // Every name here is already its long form.
    return path;
}

// Only ids 5 and 32 are looked up; any other id, or a folder the service cannot give, returns an
// empty string rather than a lone slash.
QString GetSpecialFolderPath(int32_t owner, int32_t folderId) {
    Q_UNUSED(owner);
    QString folder;
    if (folderId == 5)
        folder = services().folders->documentsFolder();
    else if (folderId == 32)
        folder = services().folders->internetCacheFolder();
    if (folder.isEmpty())
        return QString();
    return withSlash(folder);
}

// Falls back to the program folder when no temporary folder is known; the result always ends in
// '/'.
QString GetTempFolder() {
    QString t = services().folders->tempFolder();
    if (t.isEmpty())
        t = services().folders->programFolder();
    return withSlash(t);
}

void OpenWebPage(const QString& address) {
    // The desktop's own URL handler stands in for looking up the program
    // that opens a page, so no probe file is needed.
    Shell& shell = *services().shell;
    if (!shell.hasBrowser()) {
        ShowErrorMessage(QStringLiteral("No Internet Browser Available"), 48, QString());
        return;
    }
    if (!shell.openUrl(address))
        ShowErrorMessage(QStringLiteral("Error Opening Web Page"), 48, QString());
}

bool HasWriteAccess() {
    // The probe runs once per run and its answer is cached; resetWriteAccessProbe forces a new
    // probe.
    if (ThisRun.writeProbeDone)
        return ThisRun.writeProbeAnswer;
    // An installed copy writes its folder's files elsewhere (its program
    // folder stays as installed): the probe asks there.
    const QString folder = withSlash(services().folders->machineDataFolder());
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("KVLTMP.$$$"));
    // Create the probe file ourselves or not at all: a file of that name
    // that someone else left is never opened for writing or deleted.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // This call created the file, so the folder is writable; the file is closed and removed at
    // once.
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.constData());
        ThisRun.writeProbeAnswer = true;
    } else if (errno == EEXIST) {
        ThisRun.writeProbeAnswer = ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    } else {
        ThisRun.writeProbeAnswer = false;
    }
    ThisRun.writeProbeDone = true;
    return ThisRun.writeProbeAnswer;
}

void resetWriteAccessProbe() {
    ThisRun.writeProbeDone = false;
    ThisRun.writeProbeAnswer = false;
}

// A path starting with two slashes of either kind counts as a network share without asking the
// drive service.
int16_t GetDriveTypeOfPath(const QString& path) {
    if (path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//")))
        return drive::Network;
    return services().drives->driveTypeOf(path);
}

// Splits at the last '/', then at the last dot of the final component; for example
// "/pics/sun[12].jpg" with stripCounter gives "/pics/", "sun" and "jpg", and a name without a dot
// gets an empty extension.
void MakeUniqueLabel(const QString& path, QString& folderPart, QString& namePart,
                     QString& extension, bool stripCounter) {
    const qsizetype sep = path.lastIndexOf(u'/');
    const QString component = path.mid(sep + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    extension = dot >= 0 ? component.mid(dot + 1) : QString();
    namePart = dot >= 0 ? component.left(dot) : component;
    // With no '/' in the path, folderPart keeps whatever the caller passed in.
    if (sep >= 0)
        folderPart = path.left(sep + 1);

    // Scans back from just before the ']': digits continue the scan and '[' cuts the name there,
    // while any other character leaves the name whole, so "a[x]" stays as it is and "a[]" becomes
    // "a".
    if (stripCounter && namePart.size() >= 2 && namePart.endsWith(u']')) {
        for (qsizetype i = namePart.size() - 2; i >= 0; --i) {
            const QChar c = namePart[i];
            if (c == u'[') {
                namePart.truncate(i);
                break;
            }
            if (c < u'0' || c > u'9')
                break;
        }
    }
}

// Drops slashes, backslashes and control characters, then removes ".." until none is left; for
// example "a/../b" becomes "a..b" and then "ab".
QString safeCopyName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            continue;
        out += c;
    }
    while (out.contains(QStringLiteral("..")))
        out.replace(QStringLiteral(".."), QString());
    return out;
}

int32_t GetFileSizeOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return 0;
    // Keeps only the low 32 bits, so 3,000,000,000 bytes comes back as -1,294,967,296.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<quint64>(info.size())));
}

// Returns 0 when the file cannot be opened as a regular file, on a read error, or once the sum
// passes 2,147,483,647, so a real sum of 0 and a failure look alike.
int32_t GetFileChecksum(const QString& path) {
    QFile file;
    if (!openRegularFile(file, path))
        return 0;
    qint64 sum = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return 0;
        if (n == 0)
            break;
        if (!addToByteSum(sum, buffer.constData(), n))
            return 0;
    }
    return static_cast<int32_t>(sum);
}

bool addToByteSum(qint64& sum, const char* bytes, qint64 count) {
    // The duplicate search sums every byte of every candidate picture, so
    // the sum takes eight bytes at a time: each word's bytes are added in
    // pairs into four 16-bit lanes, which 128 words cannot overflow
    // (2 x 255 x 128 < 65536), and the lanes are folded into the total.
    constexpr quint64 kEveryOtherByte = 0x00FF00FF00FF00FFull;
    constexpr qint64 kWordsPerRound = 128;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    quint64 total = 0;
    qint64 i = 0;
    // Rounds of at most 128 words fold the lanes before any can overflow; eight bytes of 255 give
    // four lanes of 510, which fold to 2040 = 8 x 255.
    while (count - i >= 8) {
        const qint64 words = std::min(kWordsPerRound, (count - i) / 8);
        quint64 lanes = 0;
        for (qint64 w = 0; w < words; ++w, i += 8) {
            quint64 word;
            // memcpy reads the word at any alignment; byte order does not matter, because every
            // byte lands in some lane and only the lanes' total is kept.
            std::memcpy(&word, b + i, sizeof word);
            lanes += (word & kEveryOtherByte) + ((word >> 8) & kEveryOtherByte);
        }
        total +=
            (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    }
    // The last 0 to 7 bytes are added one at a time.
    for (; i < count; ++i)
        total += b[i];
    sum += qint64(total);
    // The sum carries over from call to call, and false once it passes the signed 32-bit maximum
    // makes GetFileChecksum return 0.
    return sum <= 2147483647LL;
}
