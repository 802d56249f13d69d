#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ProcessRunner;

// The pcmanfm that draws the LXDE desktop. It makes one desktop per monitor,
// each of which reads its own settings file when it is made and never
// again; its command line changes the first desktop's wallpaper only. So
// the other desktops take new settings only when pcmanfm makes them again.
class PcmanfmProcess {
public:
    virtual ~PcmanfmProcess() = default;
    // Its settings profile ("LXDE", "default"); empty when no pcmanfm draws
    // the desktop.
    virtual QString profile() = 0;
    // Has pcmanfm take its desktops down, calls `whileDown` once they are
    // down, and has pcmanfm make them again, which reads what `whileDown`
    // wrote. (A desktop with settings not yet saved saves them as it goes
    // down: written before, they would be overwritten.) With no pcmanfm
    // drawing the desktop, only calls `whileDown`. Empty, or what went
    // wrong; the desktops are made again whatever `whileDown` gives.
    virtual QString remakeDesktops(const std::function<QString()>& whileDown) = 0;
};

// How a process was started, as /proc tells it.
struct StartedProcess {
    qint64 pid = 0;
    QStringList commandLine;
    QStringList environment; // "NAME=value"
    QString folder;          // its working folder
    QString log;             // the file its output went to, if a file
};

// This user's pcmanfm that draws the desktop on an X display, found in
// /proc. When it has no other window (and is no daemon), taking its
// desktops down ends it: it is started again as it was, with the same
// command line, environment and folder, in a session of its own so that
// nothing this program leaves (a terminal) takes it along.
class SystemPcmanfmProcess final : public PcmanfmProcess {
public:
    // Without a display, $DISPLAY's.
    explicit SystemPcmanfmProcess(ProcessRunner& runner, QString display = {});

    QString profile() override;
    QString remakeDesktops(const std::function<QString()>& whileDown) override;

    // The profile named on a pcmanfm command line that draws the desktop
    // ("--desktop"), "default" when it names none; empty for any other.
    static QString desktopProfileOf(const QStringList& commandLine);
    // This user's pcmanfm that draws the desktop on the display (empty:
    // $DISPLAY); none when none does.
    static std::optional<StartedProcess> find(const QString& display = {});
    // Whether the process runs (not ended, nor ended and waiting to be
    // reaped).
    static bool running(qint64 pid);

private:
    // Waits until pcmanfm has taken its desktops down: it ended, or it stays
    // without them (another window of its keeps it).
    void waitUntilDown(qint64 pid) const;
    // Waits until pcmanfm's desktops cover every monitor; whether they do.
    bool waitUntilUp() const;
    // The number of pcmanfm's desktop windows; whether they cover every
    // monitor goes to `covering`.
    int desktopWindows(bool* covering = nullptr) const;
    QString startAgain(const StartedProcess& process) const;

    ProcessRunner& runner_;
    QString display_;
};
