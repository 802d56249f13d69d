#pragma once

#include <QByteArray>
#include <QFile>

// The largest resident memory this process has had, as the kernel counts
// it, for tests that bound what a piece of work takes. Run such a test in
// a process of its own (RerunTest.h): memory an earlier test freed would
// otherwise be taken again without showing.
class PeakMemory {
public:
    // Starts counting from what is resident now.
    PeakMemory() {
        // "5" lets the kernel's peak start again from the present; where
        // that is refused the peak still counts from the process's start,
        // which in a process of its own is hardly more.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        startKb_ = field("VmRSS:");
    }

    // How far the peak has risen above the start, in megabytes; negative
    // when the figures can't be read.
    double growthMb() const {
        const long peak = field("VmHWM:");
        return peak < 0 || startKb_ < 0 ? -1 : double(peak - startKb_) / 1024.0;
    }

    // Under AddressSanitizer freed memory stays in its quarantine, so the
    // peak says nothing about what the work needed.
    static constexpr bool meaningful() {
#if defined(__SANITIZE_ADDRESS__)
        return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        return false;
#else
        return true;
#endif
#else
        return true;
#endif
    }

private:
    static long field(const char* name) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(name))
                return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLong();
        return -1;
    }

    long startKb_ = -1;
};
