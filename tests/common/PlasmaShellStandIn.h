#pragma once

#include <QDBusContext>
#include <QMutex>
#include <QObject>
#include <QStringList>

// Stands in for plasmashell's scripting interface: it keeps every desktop
// script it is asked to run and answers with nothing, or with a refusal.
// Serve it on a bus with ServedObject (tests/platform/PrivateBus.h), from a
// thread of its own, as the real call blocks the caller's thread until the
// answer comes; serving it later is a shell that comes late.
class PlasmaShellStandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")
public:
    QStringList scripts() const;
    // What it answers from now on; empty to run every script.
    void refuseWith(const QString& refusal);

public slots:
    QString evaluateScript(const QString& script);

private:
    mutable QMutex mutex_;
    QStringList scripts_;
    QString refusal_;
};
