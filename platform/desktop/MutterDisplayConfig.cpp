/*
 * Reads the monitor layout from GNOME's compositor over D-Bus and turns it into Monitor values.
 * currentState makes one blocking GetCurrentState call, checks the reply's signature, and unpacks
 * the reply with the streaming operators below, after registerTypes has made those operators known
 * to QtDBus. monitorsOf places each logical monitor's current mode on a picture of the whole
 * layout, and sessionMonitors chains both for the session bus.
 */
#include "platform/desktop/MutterDisplayConfig.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <algorithm>
#include <cmath>
#include <mutex>

// Each structure streams its fields in the order of the reply's signature; MonitorId is its (ssss)
// part, so reordering a field here or in the struct breaks the match with the compositor's reply.
QDBusArgument& operator<<(QDBusArgument& out, const mutter::MonitorId& id) {
    out.beginStructure();
    out << id.connector << id.vendor << id.product << id.serial;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, mutter::MonitorId& id) {
    in.beginStructure();
    in >> id.connector >> id.vendor >> id.product >> id.serial;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const mutter::Mode& mode) {
    out.beginStructure();
    out << mode.id << mode.width << mode.height << mode.refreshRate << mode.preferredScale
        << mode.supportedScales << mode.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, mutter::Mode& mode) {
    in.beginStructure();
    in >> mode.id >> mode.width >> mode.height >> mode.refreshRate >> mode.preferredScale >>
        mode.supportedScales >> mode.properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const mutter::PhysicalMonitor& monitor) {
    out.beginStructure();
    out << monitor.id << monitor.modes << monitor.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, mutter::PhysicalMonitor& monitor) {
    in.beginStructure();
    in >> monitor.id >> monitor.modes >> monitor.properties;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const mutter::LogicalMonitor& monitor) {
    out.beginStructure();
    out << monitor.x << monitor.y << monitor.scale << monitor.transform << monitor.primary
        << monitor.monitors << monitor.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, mutter::LogicalMonitor& monitor) {
    in.beginStructure();
    in >> monitor.x >> monitor.y >> monitor.scale >> monitor.transform >> monitor.primary >>
        monitor.monitors >> monitor.properties;
    in.endStructure();
    return in;
}

namespace mutter {

void registerTypes() {
    // call_once limits repeated or concurrent calls to a single registration. The list types are
    // registered too, because the reply nests arrays of each structure.
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<MonitorId>();
        qDBusRegisterMetaType<QList<MonitorId>>();
        qDBusRegisterMetaType<Mode>();
        qDBusRegisterMetaType<QList<Mode>>();
        qDBusRegisterMetaType<PhysicalMonitor>();
        qDBusRegisterMetaType<QList<PhysicalMonitor>>();
        qDBusRegisterMetaType<LogicalMonitor>();
        qDBusRegisterMetaType<QList<LogicalMonitor>>();
    });
}

std::optional<State> currentState(const QDBusConnection& bus, int timeoutMs) {
    if (!bus.isConnected())
        return std::nullopt;
    registerTypes();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.DisplayConfig"),
        QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
        QStringLiteral("org.gnome.Mutter.DisplayConfig"), QStringLiteral("GetCurrentState"));
    // The service is not started on demand. With no compositor, the bus gives an error reply and
    // the result is none.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    // Checking the whole signature first guarantees four arguments of the expected types, so the
    // indexing below stays within the list.
    if (reply.type() != QDBusMessage::ReplyMessage ||
        reply.signature() != u"ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}")
        return std::nullopt;
    const QVariantList arguments = reply.arguments();
    State state;
    state.serial = arguments[0].toUInt();
    state.monitors = qdbus_cast<QList<PhysicalMonitor>>(arguments[1]);
    state.logicalMonitors = qdbus_cast<QList<LogicalMonitor>>(arguments[2]);
    state.properties = qdbus_cast<QVariantMap>(arguments[3]);
    return state;
}

namespace {

// Matches physical monitors by connector alone and returns the first mode flagged is-current.
// Returns null when no mode is, and monitorsOf then drops that logical monitor.
const Mode* currentMode(const State& state, const MonitorId& id) {
    for (const PhysicalMonitor& monitor : state.monitors) {
        if (monitor.id.connector != id.connector)
            continue;
        for (const Mode& mode : monitor.modes)
            if (mode.properties.value(QStringLiteral("is-current")).toBool())
                return &mode;
    }
    return nullptr;
}

// Rounds a layout edge to picture pixels. monitorsOf scales both edges rather than the size, so
// neighbours sharing an edge stay touching, with no gap or overlap from rounding.
int scaledEdge(int coordinate, double factor) {
    return static_cast<int>(std::lround(coordinate * factor));
}

} // namespace

QList<Monitor> monitorsOf(const State& state) {
    const bool logical =
        state.properties.value(QStringLiteral("layout-mode")).toUInt() == LogicalLayout;
    // In logical layout, the picture is placed at the largest scale present, falling back to 1
    // when no scale is positive; physical layout keeps 1.
    double pictureScale = 1;
    if (logical) {
        pictureScale = 0;
        for (const LogicalMonitor& lm : state.logicalMonitors)
            pictureScale = std::max(pictureScale, lm.scale);
        if (pictureScale <= 0)
            pictureScale = 1;
    }
    QList<Monitor> found;
    for (const LogicalMonitor& lm : state.logicalMonitors) {
        const Mode* mode = nullptr;
        // A mirrored logical monitor takes the first of its physical monitors that has a current
        // mode.
        for (qsizetype i = 0; !mode && i < lm.monitors.size(); ++i)
            mode = currentMode(state, lm.monitors[i]);
        if (!mode || mode->width <= 0 || mode->height <= 0)
            continue;
        QSize pixels(mode->width, mode->height);
        // An odd transform turns the monitor a quarter, so width and height swap: 1920x1080
        // becomes 1080x1920.
        if (lm.transform % 2 == 1)
            pixels.transpose();
        // Example at picture scale 2: a 3840x2160 monitor at scale 2 spans 1920x1080 layout units
        // and gets geometry (0,0) to (3840,2160). A 1920x1080 monitor at scale 1 placed at x=1920
        // gets geometry from x=3840 to 7680, 3840 wide, and composes in its own 1920x1080 pixels.
        const double scale = logical && lm.scale > 0 ? lm.scale : 1;
        const QSize layoutSize(static_cast<int>(std::lround(pixels.width() / scale)),
                               static_cast<int>(std::lround(pixels.height() / scale)));
        Monitor m;
        m.logical = QRect(QPoint(lm.x, lm.y), layoutSize);
        m.pixels = pixels;
        const QPoint topLeft(scaledEdge(lm.x, pictureScale), scaledEdge(lm.y, pictureScale));
        const QPoint end(scaledEdge(lm.x + layoutSize.width(), pictureScale),
                         scaledEdge(lm.y + layoutSize.height(), pictureScale));
        m.geometry = QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
        for (const MonitorId& id : lm.monitors)
            m.names << id.connector;
        m.primary = lm.primary;
        // The primary goes to the front; the others keep the compositor's order.
        if (m.primary)
            found.prepend(m);
        else
            found.append(m);
    }
    return found;
}

QList<Monitor> sessionMonitors() {
    // With no session bus address there is no bus to ask, so no connection is attempted.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return {};
    const std::optional<State> state = currentState(QDBusConnection::sessionBus());
    return state ? monitorsOf(*state) : QList<Monitor>();
}

} // namespace mutter
