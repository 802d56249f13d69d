#pragma once

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real X server of the test's own, Xorg with its dummy video driver: its
// outputs DUMMY0 ... DUMMY15 are RandR outputs like a graphics card's, so
// switching one on, off or to another size with xrandr is, to every desktop
// and toolkit, a monitor plugged in, unplugged or changed (Xvfb's
// `--setmonitor` monitors are not seen by every desktop). It keeps its state
// when the last client leaves (-noreset), picks a free display number, never
// switches virtual terminals and leaves the keyboard and mouse alone. Its
// configuration and log live in a folder of its own, kept when the test
// fails to start it.
//
// Xorg takes a configuration file of one's choosing only from root: as
// another user, and without Xorg or the dummy driver, it is not started and
// why() says why.
class DummyXorg {
public:
    // One output switched on for each size, left to right from (0, 0) with
    // their tops aligned, the first one primary; the others off.
    explicit DummyXorg(const QList<QSize>& outputs);
    ~DummyXorg();
    DummyXorg(const DummyXorg&) = delete;
    DummyXorg& operator=(const DummyXorg&) = delete;

    // ":N"; empty when no server could be started (why() says why).
    QString display() const { return display_; }
    QString why() const { return why_; }
    // The folder with the configuration and the server's log.
    QString folder() const { return folder_.path(); }

    // The name of output `index`: "DUMMY0" ...
    static QString output(int index);

    // Each is one xrandr call; the complaint, or empty on success. What xrandr
    // changes is done on the server when it returns.
    // Switches the output on, or changes it, to a mode of that size (made
    // when the output has none) at `position` on the screen; the screen grows
    // or shrinks to what the outputs cover.
    QString place(int index, QSize size, QPoint position, bool primary = false) const;
    QString switchOff(int index) const;
    QString makePrimary(int index) const;
    // Runs xrandr on this server with any arguments.
    QString xrandr(const QStringList& arguments) const;

private:
    // Gives the output a mode of that size, made first when the server has none.
    QString addMode(int index, QSize size) const;
    bool start(const QList<QSize>& outputs);

    QTemporaryDir folder_;
    QProcess server_;
    QString display_;
    QString why_;
};

// Runs xrandr on a display; its complaint, or empty on success.
QString runXrandr(const QString& display, const QStringList& arguments);
// Waits until the server that was just started takes connections on the
// display; false when it ends or takes none within five seconds.
bool takesConnections(const QProcess& server, const QString& display);
