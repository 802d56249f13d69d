/*
 * Records each script it is asked to evaluate and answers with the refusal set, if any, as a D-Bus
 * error. The mutex guards both, since the object is served from its own thread while the test
 * reads from another.
 */
#include "tests/common/PlasmaShellStandIn.h"

#include <QDBusError>
#include <QMutexLocker>

QStringList PlasmaShellStandIn::scripts() const {
    QMutexLocker lock(&mutex_);
    return scripts_;
}

void PlasmaShellStandIn::refuseWith(const QString& refusal) {
    QMutexLocker lock(&mutex_);
    refusal_ = refusal;
}

QString PlasmaShellStandIn::evaluateScript(const QString& script) {
    QString refusal;
    {
        QMutexLocker lock(&mutex_);
        scripts_ << script;
        refusal = refusal_;
    }
    if (!refusal.isEmpty())
        sendErrorReply(QDBusError::Failed, refusal);
    return {};
}
