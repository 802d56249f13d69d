/*
 * Tests how the compositor's display state is read from the bus and turned into placed monitors.
 * The helpers physical, logical and state build State values in the shape the compositor reports
 * them, and monitorsOf maps a State to monitors with the primary first. A DisplayConfigStandIn
 * served on a private bus answers GetCurrentState with whatever setState last gave it. Through it,
 * currentState can read the state back and GnomeDesktop can compose one spanned picture from it.
 */
#include "platform/desktop/GnomeDesktop.h"
#include "platform/desktop/MutterDisplayConfig.h"
#include "tests/platform/PrivateBus.h"
#include "tests/platform/desktop/RecordingRunner.h"
#include "tests/platform/desktop/WallpaperFixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QMutex>
#include <QScopeGuard>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace mutter;

// A monitor as mutter 43 describes a virtual or real one: its current mode
// and, beside it, another it could take.
PhysicalMonitor physical(const char* connector, QSize current) {
    // Builds a monitor with two modes: a fixed 640 x 480 mode first and, at index 1, the current
    // and preferred mode of the given size. The tests read modes[1] as the current mode.
    PhysicalMonitor m;
    m.id = {QString::fromLatin1(connector), QStringLiteral("MetaVendor"),
            QStringLiteral("MetaVirtualMonitor"), QStringLiteral("0x00")};
    Mode other;
    other.id = QStringLiteral("640x480@60.000");
    other.width = 640;
    other.height = 480;
    other.refreshRate = 60;
    other.supportedScales = {1.0};
    Mode mode;
    mode.id = QStringLiteral("%1x%2@60.000").arg(current.width()).arg(current.height());
    mode.width = current.width();
    mode.height = current.height();
    mode.refreshRate = 60;
    mode.supportedScales = {1.0, 1.25, 1.4981273412704468, 1.7467248439788818, 2.0};
    mode.properties = {{QStringLiteral("is-current"), true},
                       {QStringLiteral("is-preferred"), true}};
    m.modes = {other, mode};
    m.properties = {{QStringLiteral("is-builtin"), false},
                    {QStringLiteral("display-name"), QStringLiteral("MetaVendor")}};
    return m;
}

// The logical monitor names its physical monitor by the same four strings that physical uses, so
// monitorsOf can match the two.
LogicalMonitor logical(int x, int y, double scale, const char* connector, bool primary,
                       uint transform = 0) {
    LogicalMonitor m;
    m.x = x;
    m.y = y;
    m.scale = scale;
    m.transform = transform;
    m.primary = primary;
    m.monitors = {{QString::fromLatin1(connector), QStringLiteral("MetaVendor"),
                   QStringLiteral("MetaVirtualMonitor"), QStringLiteral("0x00")}};
    return m;
}

// The serial, the layout mode and the other properties come back unchanged through the bus. The
// layout mode decides whether logical rectangles are in pixels or divided by scale.
State state(uint layoutMode, QList<PhysicalMonitor> monitors, QList<LogicalMonitor> logicals) {
    State s;
    s.serial = 2;
    s.monitors = std::move(monitors);
    s.logicalMonitors = std::move(logicals);
    s.properties = {{QStringLiteral("layout-mode"), layoutMode},
                    {QStringLiteral("supports-changing-layout-mode"), true},
                    {QStringLiteral("legacy-ui-scaling-factor"), 1}};
    return s;
}

// The values given for layout-mode. Under kLogical, sizes are pixels divided by scale; under
// kPhysical, logical rectangles are already in pixels.
constexpr uint kLogical = 1, kPhysical = 2;

// geometry is the place on the composed picture, logical is the rectangle as the compositor gives
// it, and pixels is the monitor's own resolution.
struct Expected {
    QRect geometry, logical;
    QSize pixels;
};

// In logical layout each monitor is placed at its logical rectangle times the finest scale
// present. With 1.5 beside 1, eDP-1's logical 1280 x 720 becomes 1920 x 1080, and DP-1 at logical
// 1280,0 1024 x 768 becomes 1920,0 1536 x 1152. A quarter turn swaps 1024 x 768 to 768 x 1024.
TEST(MutterMonitors, EachMonitorIsPlacedForTheFinestScaleAndComposedInItsOwnPixels) {
    struct Case {
        const char* what;
        State in;
        QList<Expected> out; // the primary first
    } const cases[] = {
        {"one monitor at scale 2, logical layout",
         state(kLogical, {physical("Meta-0", {1600, 1200})}, {logical(0, 0, 2, "Meta-0", true)}),
         {{{0, 0, 1600, 1200}, {0, 0, 800, 600}, {1600, 1200}}}},
        {"one monitor at scale 2, physical layout",
         state(kPhysical, {physical("Meta-0", {1600, 1200})}, {logical(0, 0, 2, "Meta-0", true)}),
         {{{0, 0, 1600, 1200}, {0, 0, 1600, 1200}, {1600, 1200}}}},
        {"scale 2 beside scale 1, logical layout: the second placed at twice its size",
         state(kLogical, {physical("Meta-0", {1600, 1200}), physical("Meta-1", {1024, 768})},
               {logical(0, 0, 2, "Meta-0", true), logical(800, 0, 1, "Meta-1", false)}),
         {{{0, 0, 1600, 1200}, {0, 0, 800, 600}, {1600, 1200}},
          {{1600, 0, 2048, 1536}, {800, 0, 1024, 768}, {1024, 768}}}},
        {"scale 2 beside scale 1, physical layout: each in its own pixels",
         state(kPhysical, {physical("Meta-0", {1600, 1200}), physical("Meta-1", {1024, 768})},
               {logical(0, 0, 2, "Meta-0", true), logical(1600, 0, 1, "Meta-1", false)}),
         {{{0, 0, 1600, 1200}, {0, 0, 1600, 1200}, {1600, 1200}},
          {{1600, 0, 1024, 768}, {1600, 0, 1024, 768}, {1024, 768}}}},
        {"scale 1.5 beside 1, the primary second",
         state(kLogical, {physical("DP-1", {1024, 768}), physical("eDP-1", {1920, 1080})},
               {logical(1280, 0, 1, "DP-1", false), logical(0, 0, 1.5, "eDP-1", true)}),
         {{{0, 0, 1920, 1080}, {0, 0, 1280, 720}, {1920, 1080}},
          {{1920, 0, 1536, 1152}, {1280, 0, 1024, 768}, {1024, 768}}}},
        {"scale 1.25",
         state(kLogical, {physical("eDP-1", {1600, 1200})}, {logical(0, 0, 1.25, "eDP-1", true)}),
         {{{0, 0, 1600, 1200}, {0, 0, 1280, 960}, {1600, 1200}}}},
        {"turned a quarter",
         state(kLogical, {physical("HDMI-1", {1024, 768})}, {logical(0, 0, 1, "HDMI-1", true, 1)}),
         {{{0, 0, 768, 1024}, {0, 0, 768, 1024}, {768, 1024}}}},
        {"a logical monitor whose monitor is not listed is left out",
         state(kLogical, {physical("Meta-0", {1024, 768})},
               {logical(0, 0, 1, "Meta-0", true), logical(1024, 0, 1, "Meta-9", false)}),
         {{{0, 0, 1024, 768}, {0, 0, 1024, 768}, {1024, 768}}}},
    };
    for (const Case& c : cases) {
        const QList<Monitor> monitors = monitorsOf(c.in);
        ASSERT_EQ(monitors.size(), c.out.size()) << c.what;
        for (qsizetype i = 0; i < monitors.size(); ++i) {
            EXPECT_EQ(monitors[i].geometry, c.out[i].geometry) << c.what << " #" << i;
            EXPECT_EQ(monitors[i].logical, c.out[i].logical) << c.what << " #" << i;
            EXPECT_EQ(monitors[i].pixelSize(), c.out[i].pixels) << c.what << " #" << i;
            // Only the first monitor is primary, whatever order the state listed them in.
            EXPECT_EQ(monitors[i].primary, i == 0) << c.what << " #" << i;
        }
    }
}

// Stands in for mutter's DisplayConfig service on a private bus: it answers
// GetCurrentState as mutter 43 does, with the state the test gives it.
class DisplayConfigStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.DisplayConfig")
public:
    // setState and GetCurrentState both hold mutex_, so a reply never carries part of one state
    // and part of another.
    void setState(const State& state) {
        QMutexLocker lock(&mutex_);
        state_ = state;
    }

public slots:
    // Qt's D-Bus export turns the reference parameters into out arguments that follow the return
    // value. The reply is therefore the serial, then monitors, logical monitors and properties, in
    // that order.
    uint GetCurrentState(QList<mutter::PhysicalMonitor>& monitors,
                         QList<mutter::LogicalMonitor>& logicalMonitors, QVariantMap& properties) {
        QMutexLocker lock(&mutex_);
        monitors = state_.monitors;
        logicalMonitors = state_.logicalMonitors;
        properties = state_.properties;
        return state_.serial;
    }

private:
    QMutex mutex_;
    State state_;
};

class MutterBusTest : public WallpaperFixture {
protected:
    // Each test gets its own bus. Without dbus-daemon the address is empty, and the test is
    // skipped before anything is served.
    void SetUp() override {
        WallpaperFixture::SetUp();
        if (bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // Registered before the object is served and before any reply is read.
        registerTypes();
        served = std::make_unique<ServedObject>(bus.address(),
                                                QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                                QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                                                &mutter, QDBusConnection::ExportAllSlots);
        ASSERT_TRUE(served->ok());
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
    }
    // The served object goes before the client connection is dropped. A named connection left open
    // would be reused by the next test's connectToBus.
    void TearDown() override {
        served.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    PrivateBus bus;
    DisplayConfigStandIn mutter;
    std::unique_ptr<ServedObject> served;
    // Names a connection that does not exist until SetUp replaces it with one on the private bus.
    QDBusConnection client{QStringLiteral("unconnected")};
};

TEST_F(MutterBusTest, TheStateIsReadAsTheCompositorSendsIt) {
    const State sent =
        state(kLogical, {physical("Meta-0", {1600, 1200}), physical("Meta-1", {1024, 768})},
              {logical(0, 0, 2, "Meta-0", true), logical(800, 0, 1, "Meta-1", false)});
    mutter.setState(sent);
    // The answer has the form of mutter's own.
    const QDBusMessage raw = client.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.DisplayConfig"),
        QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
        QStringLiteral("org.gnome.Mutter.DisplayConfig"), QStringLiteral("GetCurrentState")));
    // The raw reply's signature is checked before currentState parses it, so parsing is tested
    // against the real shape of the reply.
    EXPECT_EQ(raw.signature(),
              QStringLiteral("ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}"));

    const std::optional<State> read = currentState(client);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->serial, 2u);
    ASSERT_EQ(read->monitors.size(), 2);
    EXPECT_EQ(read->monitors[1].id.connector, QStringLiteral("Meta-1"));
    // Index 1 holds the current mode, in the order physical builds them.
    EXPECT_EQ(read->monitors[1].modes[1].width, 1024);
    EXPECT_TRUE(read->monitors[1].modes[1].properties.value(QStringLiteral("is-current")).toBool());
    ASSERT_EQ(read->logicalMonitors.size(), 2);
    EXPECT_EQ(read->logicalMonitors[1].x, 800);
    EXPECT_EQ(read->logicalMonitors[0].scale, 2.0);
    EXPECT_EQ(read->properties.value(QStringLiteral("layout-mode")).toUInt(), kLogical);
    EXPECT_EQ(monitorsOf(*read).size(), 2);
}

TEST_F(MutterBusTest, NoCompositorNoState) {
    // With the object no longer served, nobody owns the name, and the call gets no state.
    served.reset();
    EXPECT_FALSE(currentState(client, 1000));
}

// A 1600 x 1200 monitor at scale 2 beside a 1024 x 768 one at scale 1, as
// GNOME on Wayland lays them out: one picture spanned over both, in which
// a centred 320 x 240 picture shows at 320 x 240 on each.
TEST_F(MutterBusTest, GnomeGetsEachMonitorsPartForItsOwnPixels) {
    // The same state as the third table row: Meta-0 at logical 800 x 600, with Meta-1 beside it at
    // 800,0.
    mutter.setState(state(kLogical,
                          {physical("Meta-0", {1600, 1200}), physical("Meta-1", {1024, 768})},
                          {logical(0, 0, 2, "Meta-0", true), logical(800, 0, 1, "Meta-1", false)}));
    bitmap = saveImage(solidImage(QSize(320, 240), Qt::red), bitmap, "BMP");
    RecordingRunner runner;
    // The monitor source reads the state over the bus on each call and gives no monitors when it
    // cannot.
    GnomeDesktop desktop(GnomeDesktop::Family::Gnome, runner, [this] {
        const std::optional<State> s = currentState(client);
        return s ? monitorsOf(*s) : QList<Monitor>();
    });
    QList<QSize> rendered;
    DesktopValues values = shown();
    // Records the size each monitor asks for. The null image makes the loaded bitmap serve
    // unchanged.
    values.bitmapFor = [&](QSize monitor) {
        rendered << monitor;
        return QImage();
    };
    ASSERT_EQ(desktop.apply(values), QString());
    // Meta-1's 1024 x 768 is asked for before Meta-0's 1600 x 1200.
    EXPECT_EQ(rendered, (QList<QSize>{QSize(1024, 768), QSize(1600, 1200)}));
    const QString uri = runner.valueOf(QStringLiteral("picture-uri"));
    // The value comes quoted, so its first and last characters are cut off before it is read as a
    // file URL.
    const QImage picture(QUrl(uri.mid(1, uri.size() - 2)).toLocalFile());
    // The logical layout of 1824 x 768 at scale 2.
    ASSERT_EQ(picture.size(), QSize(3648, 1536));
    // Orange is where only the colour shows, and red is the 320 x 240 bitmap.
    const QRgb red = qRgb(255, 0, 0), orange = qRgb(255, 128, 0);
    // The fine monitor: 320 x 240 at (640, 480) of its 1600 x 1200.
    EXPECT_EQ(picture.pixel(640, 480), red);
    EXPECT_EQ(picture.pixel(959, 719), red);
    EXPECT_EQ(picture.pixel(639, 480), orange);
    EXPECT_EQ(picture.pixel(960, 719), orange);
    // The other: its 1024 x 768 composed with the picture at (352, 264),
    // placed at twice the size from x 1600, which GNOME halves again.
    EXPECT_EQ(picture.pixel(1600 + 706, 530), red);
    // The bitmap's far corner, (672, 504), doubles to (1344, 1008), and its near corner to (704,
    // 528). The probes keep a few pixels from those edges, where enlarging may blend colours.
    EXPECT_EQ(picture.pixel(1600 + 1340, 1004), red);
    EXPECT_EQ(picture.pixel(1600 + 700, 530), orange);
    EXPECT_EQ(picture.pixel(1600 + 1346, 1004), orange);
    EXPECT_EQ(picture.pixel(1600 + 706, 524), orange);
}

} // namespace

#include "test_mutter_monitors.moc"
