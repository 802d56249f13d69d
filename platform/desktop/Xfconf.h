#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Xfce's settings store (the xfconf daemon): channels of named properties.
// A value is an int, a string, a double or a list of them, as the store
// keeps them: the desktop reads a colour as a list of four doubles.
class XfconfStore {
public:
    virtual ~XfconfStore() = default;
    // The properties of a channel whose names start with `base` ("/backdrop"),
    // with their values. An empty text on success, else what went wrong.
    virtual QString properties(const QString& channel, const QString& base,
                               QVariantMap& values) = 0;
    // One property's value; what went wrong when it can't be read (it may
    // simply not exist).
    virtual QString property(const QString& channel, const QString& name, QVariant& value) = 0;
    // Gives a property a value, creating it when it is missing.
    virtual QString setProperty(const QString& channel, const QString& name,
                                const QVariant& value) = 0;
};

// The store's daemon over its D-Bus interface, through one connection for
// everything a change sets: a burst of settings arrives at the desktop
// together instead of spread over dozens of processes. The bus starts the
// daemon when it is not running yet.
class DBusXfconf final : public XfconfStore {
public:
    // Without a connection, the session bus, joined at the first call.
    explicit DBusXfconf(std::optional<QDBusConnection> connection = std::nullopt,
                        int timeoutMs = 10000);
    QString properties(const QString& channel, const QString& base, QVariantMap& values) override;
    QString property(const QString& channel, const QString& name, QVariant& value) override;
    QString setProperty(const QString& channel, const QString& name,
                        const QVariant& value) override;

    // A value as D-Bus hands it over (arrays as D-Bus arguments), as plain
    // values and lists of them.
    static QVariant plainValue(const QVariant& value);

private:
    QString call(const QString& method, const QVariantList& arguments, QVariant* answer);

    std::optional<QDBusConnection> connection_;
    int timeoutMs_;
};
