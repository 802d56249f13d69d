#pragma once

#include "platform/desktop/Monitors.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>

// The monitors as GNOME's compositor (mutter) lays them out, from its
// DisplayConfig service on the session bus. The toolkit's own account of a
// scaled monitor can't be trusted there (it depends on how the program
// reaches the display); the compositor's is what the desktop is drawn by.
namespace mutter {

// The answer of GetCurrentState, as the compositor sends it.
struct MonitorId {
    QString connector, vendor, product, serial;
};
struct Mode {
    QString id;
    int width = 0, height = 0;
    double refreshRate = 0, preferredScale = 1;
    QList<double> supportedScales;
    QVariantMap properties; // "is-current", "is-preferred"
};
struct PhysicalMonitor {
    MonitorId id;
    QList<Mode> modes;
    QVariantMap properties;
};
struct LogicalMonitor {
    int x = 0, y = 0; // in layout coordinates
    double scale = 1;
    uint transform = 0; // 0 normal; odd values are turned a quarter
    bool primary = false;
    QList<MonitorId> monitors; // the physical monitors it shows, mirrored
    QVariantMap properties;
};
struct State {
    uint serial = 0;
    QList<PhysicalMonitor> monitors;
    QList<LogicalMonitor> logicalMonitors;
    QVariantMap properties; // "layout-mode": 1 logical, 2 physical
};

// The layout coordinates count logical pixels (a monitor at scale 2 spans
// half its pixels), not the monitors' own.
constexpr uint LogicalLayout = 1;

// Makes the types above known to the D-Bus type system; safe to call often.
void registerTypes();

// The state the compositor on `bus` reports; none when nobody answers.
std::optional<State> currentState(const QDBusConnection& bus, int timeoutMs = 2000);

// The monitors of a state, the primary first. A desktop that spans a
// picture stretches it over the layout in layout coordinates, times the
// monitor's scale on each monitor; so with logical coordinates each
// monitor's part is placed at the largest scale (where the finest monitor
// shows it pixel for pixel) and composed in the monitor's own pixels.
QList<Monitor> monitorsOf(const State& state);

// The monitors of the compositor on the session bus; none when it does not
// answer.
QList<Monitor> sessionMonitors();

} // namespace mutter

Q_DECLARE_METATYPE(mutter::MonitorId)
Q_DECLARE_METATYPE(mutter::Mode)
Q_DECLARE_METATYPE(mutter::PhysicalMonitor)
Q_DECLARE_METATYPE(mutter::LogicalMonitor)

QDBusArgument& operator<<(QDBusArgument& out, const mutter::MonitorId& id);
const QDBusArgument& operator>>(const QDBusArgument& in, mutter::MonitorId& id);
QDBusArgument& operator<<(QDBusArgument& out, const mutter::Mode& mode);
const QDBusArgument& operator>>(const QDBusArgument& in, mutter::Mode& mode);
QDBusArgument& operator<<(QDBusArgument& out, const mutter::PhysicalMonitor& monitor);
const QDBusArgument& operator>>(const QDBusArgument& in, mutter::PhysicalMonitor& monitor);
QDBusArgument& operator<<(QDBusArgument& out, const mutter::LogicalMonitor& monitor);
const QDBusArgument& operator>>(const QDBusArgument& in, mutter::LogicalMonitor& monitor);
