#pragma once

#include "tests/platform/PrivateBus.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// An accessibility bus of the test's own, as a desktop session starts it:
// at-spi's bus launcher on a private session bus. A program started with
// this session bus (and accessibility switched on) shows its windows
// there, and a screen reader reads them from it.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // The session bus that names the accessibility bus; empty when it could
    // not be started (why() says why).
    QString sessionAddress() const { return ready_ ? session_.address() : QString(); }
    QString why() const { return why_; }

private:
    PrivateBus session_;
    QTemporaryDir runtime_;
    QProcess launcher_;
    bool ready_ = false;
    QString why_;
};

// One object as a screen reader meets it on the bus.
struct AccessibleObject {
    int depth = 0;
    QString role;
    QString name;
    QString description;
    // The names of the objects that label it.
    QStringList labelledBy;
    QStringList states;

    bool has(const char* state) const { return states.contains(QString::fromLatin1(state)); }
    // What a screen reader says the object is: its name, or the label tied
    // to it. A drop-down list's name on this desktop is the row it shows,
    // so its label says what it is.
    QString spokenName() const;
};

// Reads the window named `windowName` of this process from the
// accessibility bus, through a reader of its own process, while this
// process keeps serving its events. Empty with `problem` set when nothing
// could be read.
QList<AccessibleObject> readWindowFromBus(const QString& windowName, QString* problem);
