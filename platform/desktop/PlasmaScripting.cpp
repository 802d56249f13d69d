/*
 * Sends a script to plasmashell's evaluateScript method over D-Bus and sorts the result into Done
 * with the script's output, NoAnswer on a timeout, or Refused with a reason. javaScriptString
 * builds string literals that can be placed safely inside such a script.
 */
#include "platform/desktop/PlasmaScripting.h"

#include <QDBusError>
#include <QDBusMessage>

DBusPlasmaScripting::DBusPlasmaScripting(std::optional<QDBusConnection> connection, int timeoutMs)
    : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}

PlasmaScripting::Reply DBusPlasmaScripting::evaluateScript(const QString& script) {
    using Outcome = Reply::Outcome;
    // The session bus is fetched on first use and kept for later calls.
    if (!connection_)
        connection_ = QDBusConnection::sessionBus();
    if (!connection_->isConnected()) {
        const QString why = connection_->lastError().message();
        return {Outcome::Refused,
                {},
                why.isEmpty() ? QStringLiteral("there is no D-Bus session bus")
                              : QStringLiteral("there is no D-Bus session bus (%1)").arg(why)};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
        QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    call << script;
    // Starting a shell of our own would put a second desktop on the screen.
    call.setAutoStartService(false);
    // Block, not BlockWithGui: the minute timer and the tray must not run
    // another display while this one waits.
    const QDBusMessage answer = connection_->call(call, QDBus::Block, timeoutMs_);
    if (answer.type() == QDBusMessage::ReplyMessage) {
        const QVariantList arguments = answer.arguments();
        // The script's output is the reply's first argument; a reply without arguments gives an
        // empty text.
        return {Outcome::Done, arguments.isEmpty() ? QString() : arguments.first().toString(), {}};
    }
    const QDBusError error(answer);
    // The three timeout kinds are reported as NoAnswer, kept apart from Refused.
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
        error.type() == QDBusError::TimedOut)
        return {Outcome::NoAnswer,
                {},
                QStringLiteral("plasmashell did not answer in time (%1)").arg(error.message())};
    // Without auto-start the bus answers NameHasNoOwner, which QtDBus has no
    // type for; with it, ServiceUnknown.
    if (error.type() == QDBusError::ServiceUnknown ||
        error.name() == u"org.freedesktop.DBus.Error.NameHasNoOwner")
        return {Outcome::Refused, {}, QStringLiteral("plasmashell is not running")};
    // Falls back from the error's message to its name, then to a fixed text, so a refusal always
    // carries a reason.
    const QString message = error.message().isEmpty() ? error.name() : error.message();
    return {Outcome::Refused, {}, message.isEmpty() ? QStringLiteral("no reason given") : message};
}

QString javaScriptString(const QString& text) {
    QString literal;
    literal.reserve(text.size() + 2);
    literal += u'"';
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\\') {
            literal += u'\\';
            literal += c;
        } else if (unit >= 0x20 && unit < 0x7f) {
            literal += c;
        } else {
            literal += QStringLiteral("\\u%1").arg(unsigned(unit), 4, 16, QLatin1Char('0'));
        }
    }
    literal += u'"';
    return literal;
}
