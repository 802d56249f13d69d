/*
 * Reaches the xfconf daemon over D-Bus. Each store method makes one method call through call,
 * which joins the session bus on first use, blocks up to the timeout and turns an error reply into
 * text. Replies arrive wrapped in D-Bus variants and arguments; plainValue unwraps them into plain
 * values and lists, so callers can compare them with what they want to write.
 */
#include "platform/desktop/Xfconf.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.xfce.Xfconf");
const QString kPath = QStringLiteral("/org/xfce/Xfconf");
const QString kInterface = QStringLiteral("org.xfce.Xfconf");

} // namespace

DBusXfconf::DBusXfconf(std::optional<QDBusConnection> connection, int timeoutMs)
    : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}

// Unwraps recursively: a D-Bus variant gives its content, a list gives its unwrapped items, and an
// array argument gives its elements read one by one. Any other argument, such as a structure, and
// any plain value come back as they are.
QVariant DBusXfconf::plainValue(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList items;
        for (const QVariant& item : value.toList())
            items << plainValue(item);
        return items;
    }
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return value;
    QVariantList items;
    argument.beginArray();
    while (!argument.atEnd())
        items << plainValue(argument.asVariant());
    argument.endArray();
    return items;
}

QString DBusXfconf::call(const QString& method, const QVariantList& arguments, QVariant* answer) {
    // Joined lazily, so building the store never touches the bus; the connection is then kept for
    // every later call.
    if (!connection_)
        connection_ = QDBusConnection::sessionBus();
    if (!connection_->isConnected()) {
        const QString why = connection_->lastError().message();
        return why.isEmpty() ? QStringLiteral("there is no D-Bus session bus")
                             : QStringLiteral("there is no D-Bus session bus (%1)").arg(why);
    }
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    // Block, not BlockWithGui: nothing else may change the wallpaper while
    // this change is half made.
    const QDBusMessage reply = connection_->call(message, QDBus::Block, timeoutMs_);
    // An error reply or no reply becomes text: the error's message, else its name, else "no reason
    // given".
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QDBusError error(reply);
        const QString text = error.message().isEmpty() ? error.name() : error.message();
        return QStringLiteral("the Xfce settings store: %1")
            .arg(text.isEmpty() ? QStringLiteral("no reason given") : text);
    }
    // Only the first reply argument is kept; a reply with none leaves an invalid value.
    if (answer)
        *answer = reply.arguments().value(0);
    return {};
}

QString DBusXfconf::properties(const QString& channel, const QString& base, QVariantMap& values) {
    QVariant answer;
    if (QString problem = call(QStringLiteral("GetAllProperties"), {channel, base}, &answer);
        !problem.isEmpty())
        return problem;
    // Cleared only after the call succeeded, so a failure leaves the caller's map untouched.
    values.clear();
    QVariantMap found;
    // The a{sv} map may still be marshalled as a QDBusArgument, which has to be streamed out;
    // otherwise it is already a map.
    if (answer.metaType() == QMetaType::fromType<QDBusArgument>())
        answer.value<QDBusArgument>() >> found;
    else
        found = answer.toMap();
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        values.insert(it.key(), plainValue(it.value()));
    return {};
}

QString DBusXfconf::property(const QString& channel, const QString& name, QVariant& value) {
    QVariant answer;
    if (QString problem = call(QStringLiteral("GetProperty"), {channel, name}, &answer);
        !problem.isEmpty())
        return problem;
    value = plainValue(answer);
    return {};
}

QString DBusXfconf::setProperty(const QString& channel, const QString& name,
                                const QVariant& value) {
    // The property's value travels as a variant; a list as an array of
    // variants, which is how the store keeps lists.
    return call(QStringLiteral("SetProperty"),
                {channel, name, QVariant::fromValue(QDBusVariant(value))}, nullptr);
}
