// Reads the accessible objects of one process from the accessibility bus,
// as a screen reader meets them, and prints them as JSON:
//   atspi_tree <pid> [<window name>]
// Each object: its depth below the window, its role's name, its name, the
// names of the objects that label it, and its states. Only the windows of
// that process are read; with a window name, only that window. The exit
// status is 0 once something was read, 1 when the bus or the process could
// not be found (the reason goes to standard error).

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTextStream>

namespace {

// Every D-Bus call waits at most this long, so a process that does not answer gives an error reply
// instead of a hang, and call() records it as a problem.
constexpr int kTimeoutMs = 5000;
// A guard against a tree that never ends (a bridge that hands out new
// objects at every visit).
constexpr int kMostObjects = 4000;
// Objects deeper than this below a window are not read, and neither are their children; together
// with kMostObjects it bounds the recursion in walk.
constexpr int kDeepest = 40;

// The interface that GetChildren, GetRoleName, GetRelationSet and GetState are called on, and
// whose Name and Description properties are read.
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

// An object reference as AT-SPI sends it: the bus name of the connection that owns the object, and
// the object's path, marshalled as the structure (so).
struct ObjectRef {
    QString service;
    QDBusObjectPath path;
};

// Writes the service first and the path second; the order must match operator>> and the (so)
// signature. qDBusRegisterMetaType needs both directions, although only replies are read here.
QDBusArgument& operator<<(QDBusArgument& out, const ObjectRef& ref) {
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}

// Reads the fields in the same order as operator<< writes them.
const QDBusArgument& operator>>(const QDBusArgument& in, ObjectRef& ref) {
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}

// One entry of GetRelationSet's reply: a relation type number and the objects it points to, the
// structure (ua(so)).
struct Relation {
    uint type = 0;
    QList<ObjectRef> targets;
};

QDBusArgument& operator<<(QDBusArgument& out, const Relation& r) {
    out.beginStructure();
    out << r.type << r.targets;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Relation& r) {
    in.beginStructure();
    in >> r.type >> r.targets;
    in.endStructure();
    return in;
}

} // namespace

// Lets QVariant carry these types; main also registers them with Qt D-Bus before the first call.
Q_DECLARE_METATYPE(ObjectRef)
Q_DECLARE_METATYPE(Relation)

namespace {

// The AT-SPI state bits that the tests read.
const struct {
    // The bit's index across the whole state set, counting through 32-bit words: 30 is bit 30 of
    // word 0, and 35 would be bit 3 of word 1.
    int bit;
    const char* name;
} kStates[] = {
    {8, "enabled"},   {11, "focusable"}, {12, "focused"}, {22, "selectable"},
    {23, "selected"}, {24, "sensitive"}, {25, "showing"}, {30, "visible"},
};

// AT-SPI's "labelled by".
constexpr uint kLabelledBy = 2;

// Makes calls on one connection and turns their replies into JSON. A failing call gives an empty
// value instead of stopping the walk, so one broken object still leaves the rest of the tree
// readable.
class Reader {
public:
    explicit Reader(QDBusConnection bus) : bus_(std::move(bus)) {}

    // The method name and error text of the first failing call, or empty; main prints it when
    // nothing was read.
    QString problem;

    // Returns the first argument of the reply. An error reply, a timeout or a reply without
    // arguments gives an invalid QVariant, which callers turn into an empty string or an empty
    // list.
    QVariant call(const ObjectRef& ref, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(ref.service, ref.path.path(), interface, method);
        m.setArguments(arguments);
        const QDBusMessage reply = bus_.call(m, QDBus::Block, kTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // Later failures do not overwrite the first one.
            if (problem.isEmpty())
                problem = method + QStringLiteral(": ") + reply.errorMessage();
            return {};
        }
        return reply.arguments().constFirst();
    }

    // Properties.Get wraps the value in a D-Bus variant, and the cast unwraps it; a failed call or
    // a value that is not a string gives an empty string.
    QString property(const ObjectRef& ref, const QString& name) {
        const QVariant v = call(ref, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("Get"), {kAccessible, name});
        return qvariant_cast<QDBusVariant>(v).variant().toString();
    }

    // Qt hands structured reply arguments over as a QDBusArgument; anything else, including the
    // invalid value of a failed call, gives a default-constructed T, such as an empty list.
    template <class T> T demarshalled(const QVariant& v) {
        T out{};
        if (v.canConvert<QDBusArgument>())
            qvariant_cast<QDBusArgument>(v) >> out;
        return out;
    }

    QList<ObjectRef> children(const ObjectRef& ref) {
        return demarshalled<QList<ObjectRef>>(
            call(ref, kAccessible, QStringLiteral("GetChildren")));
    }

    // Each field comes from a call of its own, so one failing call leaves only that field empty.
    QJsonObject describe(const ObjectRef& ref, int depth) {
        QJsonObject o;
        o[QStringLiteral("depth")] = depth;
        o[QStringLiteral("role")] =
            call(ref, kAccessible, QStringLiteral("GetRoleName")).toString();
        o[QStringLiteral("name")] = property(ref, QStringLiteral("Name"));
        o[QStringLiteral("description")] = property(ref, QStringLiteral("Description"));
        QJsonArray labels;
        const auto relations =
            demarshalled<QList<Relation>>(call(ref, kAccessible, QStringLiteral("GetRelationSet")));
        // Only "labelled by" relations count; each target's name costs another call, and a target
        // that fails adds an empty string.
        for (const Relation& r : relations)
            if (r.type == kLabelledBy)
                for (const ObjectRef& target : r.targets)
                    labels.append(property(target, QStringLiteral("Name")));
        o[QStringLiteral("labelledBy")] = labels;
        // GetState returns the state set as a list of 32-bit words.
        const auto words =
            demarshalled<QList<uint>>(call(ref, kAccessible, QStringLiteral("GetState")));
        QJsonArray states;
        for (const auto& s : kStates) {
            // For "sensitive" (bit 25): word 0, shifted right by 25. A word the reply does not
            // contain counts as clear.
            const int word = s.bit / 32;
            if (word < words.size() && (words[word] >> (s.bit % 32)) & 1u)
                states.append(QString::fromLatin1(s.name));
        }
        o[QStringLiteral("states")] = states;
        return o;
    }

    // Walks depth first, appending each parent before its children, so every entry with a greater
    // depth than the one before it lies under that one. The cap counts every object in out,
    // including those of windows walked earlier.
    void walk(const ObjectRef& ref, int depth, QJsonArray& out) {
        // Depths 0 to 40 are read; an object at depth 41 is dropped together with everything below
        // it.
        if (out.size() >= kMostObjects || depth > kDeepest)
            return;
        out.append(describe(ref, depth));
        for (const ObjectRef& child : children(ref))
            walk(child, depth + 1, out);
    }

private:
    QDBusConnection bus_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Registered before any call, so demarshalled can decode reply structures; each list type
    // needs its own registration.
    qDBusRegisterMetaType<ObjectRef>();
    qDBusRegisterMetaType<QList<ObjectRef>>();
    qDBusRegisterMetaType<Relation>();
    qDBusRegisterMetaType<QList<Relation>>();
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: atspi_tree <pid> [<window name>]\n";
        // Exit status 2 keeps wrong use apart from the status 1 of "not found".
        return 2;
    }
    // toUInt gives 0 for text that is not a number, and the search below then looks for pid 0.
    const uint pid = QString::fromLocal8Bit(argv[1]).toUInt();
    const QString windowName = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The accessibility bus is a bus of its own, which the session bus names.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // Which session is asked depends on this process's DBUS_SESSION_BUS_ADDRESS.
    const QDBusMessage address = QDBusConnection::sessionBus().call(ask, QDBus::Block, kTimeoutMs);
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty()) {
        err << "no accessibility bus: " << address.errorMessage() << "\n";
        return 1;
    }
    // A connection under the name "a11y", kept apart from the session-bus connection.
    QDBusConnection bus = QDBusConnection::connectToBus(address.arguments().constFirst().toString(),
                                                        QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        err << "cannot connect to the accessibility bus\n";
        return 1;
    }

    // The process's own connection to the bus.
    QString service;
    // Only unique names (those starting with ':') are connections of processes. If the pid owns
    // several, the last one in the list is used.
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString& name : names)
        if (name.startsWith(u':') && bus.interface()->servicePid(name).value() == pid)
            service = name;
    if (service.isEmpty()) {
        err << "process " << pid << " is not on the accessibility bus\n";
        return 1;
    }

    Reader reader(bus);
    // Every AT-SPI application exports its root object at this path, and the root's children are
    // its top-level windows.
    const ObjectRef root{service,
                         QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    QJsonArray objects;
    for (const ObjectRef& window : reader.children(root)) {
        // The name must match exactly; a window that fails the match is skipped without reading
        // its tree.
        if (!windowName.isEmpty() && reader.property(window, QStringLiteral("Name")) != windowName)
            continue;
        reader.walk(window, 0, objects);
    }
    // Empty when no window matched or the root had no children; reader.problem tells whether a
    // call failed on the way.
    if (objects.isEmpty()) {
        err << "no window" << (windowName.isEmpty() ? QString() : u' ' + windowName) << " found"
            << (reader.problem.isEmpty() ? QString() : QStringLiteral(": ") + reader.problem)
            << "\n";
        return 1;
    }
    // One line of compact JSON, with the objects in walk order.
    QTextStream(stdout) << QJsonDocument(objects).toJson(QJsonDocument::Compact) << "\n";
    return 0;
}
