/*
 * Tests XfceDesktop, which writes composed wallpaper pictures, their placement and the background
 * colour into the Xfce settings store through an XfconfStore. Most tests use FakeXfconf, an
 * in-memory store that notes each property set in order and can be made to fail; one test runs the
 * real settings daemon on a private bus and reads the results back with xfconf-query.
 * workspaceFolders decides which backdrop folders get values from the known properties, the
 * connected monitor names and the workspace count. apply then sets each folder in turn: its
 * picture first, then only the settings whose value changes. ComposedWallpaper::picturesOf(bitmap)
 * shows which composed pictures remain on disk.
 */
#include "platform/desktop/ComposedWallpaper.h"
#include "platform/desktop/ProcessRunner.h"
#include "platform/desktop/XfceDesktop.h"
#include "platform/desktop/Xfconf.h"
#include "tests/common/ScopedVariable.h"
#include "tests/platform/PrivateBus.h"
#include "tests/platform/desktop/WallpaperFixture.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The settings store: properties of channels with their values. Every
// property set is noted, in order; a channel can be made to fail, and so
// can the setting of properties whose name holds `failOn`.
class FakeXfconf final : public XfconfStore {
public:
    // An empty return means success; any other return is the failure text. values is cleared
    // first, so on success it holds only the channel's properties whose names start with base.
    QString properties(const QString& channel, const QString& base, QVariantMap& values) override {
        if (unreachable || channel == failChannel)
            return QStringLiteral("the Xfce settings store: no reply");
        values.clear();
        // operator[] on the non-const map adds an empty channel when the channel is unknown, so an
        // unknown channel gives no values rather than a failure.
        const QVariantMap& all = channels[channel];
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (it.key().startsWith(base))
                values.insert(it.key(), it.value());
        return {};
    }
    // A property that is absent counts as a failure, so an unset workspace count reads back as an
    // error, not as zero.
    QString property(const QString& channel, const QString& name, QVariant& value) override {
        if (unreachable || channel == failChannel || !channels[channel].contains(name))
            return QStringLiteral("the Xfce settings store: no such property");
        value = channels[channel].value(name);
        return {};
    }
    QString setProperty(const QString& channel, const QString& name,
                        const QVariant& value) override {
        if (unreachable || channel == failChannel)
            return QStringLiteral("the Xfce settings store: no reply");
        // The name is noted before failOn is checked, so a refused property still appears in set,
        // but its value is not stored.
        set << name;
        if (!failOn.isEmpty() && name.contains(failOn))
            return QStringLiteral("the Xfce settings store: Property cannot be set");
        channels[channel][name] = value;
        return {};
    }

    // Reads only the xfce4-desktop channel, and without adding anything, since the map is const
    // here; an absent property gives an invalid QVariant.
    QVariant value(const QString& property) const {
        return channels.value(QStringLiteral("xfce4-desktop")).value(property);
    }

    QMap<QString, QVariantMap> channels;
    bool unreachable = false;
    QString failChannel;
    QString failOn;
    QStringList set;
};

// A colour as the store holds rgba1: red, green and blue from 0 to 1, with an alpha that is always
// 1.0.
QVariantList rgba(double red, double green, double blue) {
    return {red, green, blue, 1.0};
}

// The cases below show the rules. With count 0 the workspaces run up to the highest one named:
// known 0 and 2 give 0, 1 and 2. With count 2 and a known 3, the result is 0, 1 and 3, and 2 is
// not filled in. Properties outside a monitor's workspace are ignored. With nothing known at all,
// monitor "0" workspace 0 is used. EXPECT_EQ compares whole lists, so the order of the folders is
// checked as well.
TEST(XfceWorkspaceFolders, EveryMonitorAndWorkspaceKnownOrConnected) {
    const QString ws = QStringLiteral("/backdrop/screen0/monitor%1/workspace%2");
    const auto folder = [&](const char* monitor, int workspace) {
        return ws.arg(QLatin1String(monitor)).arg(workspace);
    };
    struct Case {
        const char* what;
        QStringList properties;
        QStringList monitors;
        int count;
        QStringList expected;
    } const cases[] = {
        {"never set up, nothing known", {}, {}, 0, {folder("0", 0)}},
        {"never set up", {}, {"HDMI-1"}, 2, {folder("HDMI-1", 0), folder("HDMI-1", 1)}},
        {"count unknown: the workspaces there are",
         {folder("eDP-1", 0) + "/last-image", folder("eDP-1", 2) + "/image-style",
          "/backdrop/single-workspace-mode", "/desktop-icons/style"},
         {},
         0,
         {folder("eDP-1", 0), folder("eDP-1", 1), folder("eDP-1", 2)}},
        {"fewer workspaces now: the old ones are set too",
         {folder("eDP-1", 3) + "/last-image"},
         {"eDP-1"},
         2,
         {folder("eDP-1", 0), folder("eDP-1", 1), folder("eDP-1", 3)}},
        {"old monitor names, and a monitor connected since",
         {folder("0", 0) + "/last-image", folder("HDMI-1", 0) + "/last-image"},
         {"HDMI-1", "DP-2"},
         1,
         {folder("0", 0), folder("HDMI-1", 0), folder("DP-2", 0)}},
        {"a second screen",
         {"/backdrop/screen1/monitor0/workspace0/last-image"},
         {},
         1,
         {folder("0", 0), QStringLiteral("/backdrop/screen1/monitor0/workspace0")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XfceDesktop::workspaceFolders(c.properties, c.monitors, c.count), c.expected)
            << c.what;
}

// HDMI-1, the primary, 24 x 16; DP-2 at its right, 20 x 10.
QList<Monitor> twoMonitors() {
    Monitor hdmi, dp;
    hdmi.geometry = hdmi.logical = QRect(0, 0, 24, 16);
    hdmi.names = {QStringLiteral("HDMI-1")};
    hdmi.primary = true;
    dp.geometry = dp.logical = QRect(24, 0, 20, 10);
    dp.names = {QStringLiteral("DP-2")};
    return {hdmi, dp};
}

class XfceDesktopTest : public WallpaperFixture {
protected:
    void SetUp() override {
        WallpaperFixture::SetUp();
        // One workspace set up by hand, a second monitor plugged in since.
        channels[QStringLiteral("xfce4-desktop")]
                [QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image")] =
                    QStringLiteral("/usr/share/backgrounds/xfce/default.png");
        // Two workspaces in the window manager's channel, while only workspace 0 of HDMI-1 has a
        // picture: the rest must come from the count and the connected monitors.
        channels[QStringLiteral("xfwm4")][QStringLiteral("/general/workspace_count")] = 2;
        auto store = std::make_unique<FakeXfconf>();
        // The desktop gets a copy of channels, so the tests read what was set through xfconf and
        // not through channels.
        store->channels = channels;
        // A raw pointer into the store the desktop owns; it is valid only as long as desktop
        // lives.
        xfconf = store.get();
        desktop = std::make_unique<XfceDesktop>(std::move(store), twoMonitors);
    }
    // The order is HDMI-1 workspaces 0 and 1, then DP-2 workspaces 0 and 1. The tests index
    // folders()[i / 4], so this order matters.
    static QStringList folders() {
        QStringList out;
        for (const char* monitor : {"HDMI-1", "DP-2"})
            for (int w = 0; w < 2; ++w)
                out << QStringLiteral("/backdrop/screen0/monitor%1/workspace%2")
                           .arg(QLatin1String(monitor))
                           .arg(w);
        return out;
    }

    QMap<QString, QVariantMap> channels;
    FakeXfconf* xfconf = nullptr;
    std::unique_ptr<XfceDesktop> desktop;
};

// The backgrounds are stored low byte first, as red, green, blue: 0x0080FF gives red 0xFF, green
// 0x80 and blue 0x00, hence rgba(1, 128 / 255.0, 0). Every case with a picture expects image-style
// 3. Tiling or stretching covers DP-2's corner with the picture, which is red there; centred
// leaves the background colour showing, qRgb(255, 224, 192) from 0xC0E0FF. With no colour given,
// rgba1 is not written and the corner stays black.
TEST_F(XfceDesktopTest, PlacementAndColourOnEveryMonitorAndWorkspace) {
    struct Case {
        Handed in;
        int imageStyle;
        QVariantList rgba; // empty: not written
        QRgb corner;       // the top-left pixel of the right monitor's picture
    } const cases[] = {
        // Each monitor shows the picture composed for it, stretched.
        {{"tiled", true, true, 0, 0x0080FF}, 3, rgba(1, 128 / 255.0, 0), qRgb(255, 0, 0)},
        {{"centred", true, false, 0, 0xC0E0FF},
         3,
         rgba(1, 224 / 255.0, 192 / 255.0),
         qRgb(255, 224, 192)},
        {{"stretched", true, false, 2, 0x004080},
         3,
         rgba(128 / 255.0, 64 / 255.0, 0),
         qRgb(255, 0, 0)},
        {{"tiled and stretched", true, true, 2, 0}, 3, rgba(0, 0, 0), qRgb(255, 0, 0)},
        {{"colour kept", true, false, 0, std::nullopt}, 3, {}, qRgb(0, 0, 0)},
        {{"no picture", false, false, 0, 0x0080FF}, 0, rgba(1, 128 / 255.0, 0), 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the fixture's channels, so nothing one case sets
        // carries over into the next.
        auto owned = std::make_unique<FakeXfconf>();
        owned->channels = channels;
        FakeXfconf& store = *owned;
        XfceDesktop backend(std::move(owned), twoMonitors);
        const char* what = c.in.what;
        const bool withPicture = c.in.shown;
        ASSERT_EQ(backend.apply(c.in.values(bitmap)), QString()) << what;
        for (const QString& f : folders()) {
            // Types as the desktop reads them: ints, a string, four doubles.
            const QVariant style = store.value(f + QStringLiteral("/image-style"));
            // The type is checked apart from the value, because the desktop reads image-style as
            // an int.
            EXPECT_EQ(style.metaType(), QMetaType::fromType<int>()) << what;
            EXPECT_EQ(style.toInt(), c.imageStyle) << what << " " << f.toStdString();
            EXPECT_EQ(store.value(f + QStringLiteral("/color-style")), QVariant(0));
            EXPECT_EQ(store.value(f + QStringLiteral("/rgba1")).toList(), c.rgba) << what;
            const QString image = store.value(f + QStringLiteral("/last-image")).toString();
            if (withPicture) {
                EXPECT_TRUE(ComposedWallpaper::picturesOf(bitmap).contains(image))
                    << what << " " << f.toStdString();
                const QImage picture(image);
                const bool right = f.contains(QStringLiteral("monitorDP-2"));
                EXPECT_EQ(picture.size(), right ? QSize(20, 10) : QSize(24, 16))
                    << what << " " << f.toStdString();
                if (right) {
                    EXPECT_EQ(picture.pixel(0, 0), c.corner) << what;
                }
            } else {
                // Clearing leaves the pictures named alone: the style hides them.
                const bool setUpByHand = f.contains(QStringLiteral("HDMI-1/workspace0"));
                EXPECT_EQ(image, setUpByHand
                                     ? QStringLiteral("/usr/share/backgrounds/xfce/default.png")
                                     : QString())
                    << what << " " << f.toStdString();
            }
        }
    }
}

// Each setting of a background on the screen makes the desktop load its
// picture afresh: a background takes its new picture before anything else
// (or, without one, the style that hides the picture), and then only the
// settings whose value changes, background after background.
TEST_F(XfceDesktopTest, EachBackgroundTakesItsPictureFirstAndThenOnlyWhatChanges) {
    // The '/' added to the folder stops workspace1 from also matching a folder such as
    // workspace10.
    const auto settingsOf = [&](const QString& folder) {
        QStringList names;
        for (const QString& name : xfconf->set)
            if (name.startsWith(folder + u'/'))
                names << name.mid(folder.size() + 1);
        return names;
    };
    // On the first apply, every folder is set in full, the one set up by hand included, because
    // its colour and style differed too.
    ASSERT_EQ(desktop->apply(shown()), QString());
    // The first background set up by hand, the others not set up at all.
    for (const QString& f : folders())
        EXPECT_EQ(settingsOf(f),
                  (QStringList{QStringLiteral("last-image"), QStringLiteral("color-style"),
                               QStringLiteral("rgba1"), QStringLiteral("image-style")}))
            << f.toStdString();
    // One background after the other.
    for (qsizetype i = 0; i < xfconf->set.size(); ++i)
        EXPECT_TRUE(xfconf->set[i].startsWith(folders()[i / 4])) << xfconf->set[i].toStdString();

    // The same placement and colour again: the pictures alone, under new names.
    const QString image = QStringLiteral("/backdrop/screen0/monitorDP-2/workspace1/last-image");
    // Each apply writes its pictures under new names and removes the old files, so the first name
    // must be gone after the second apply.
    const QString first = xfconf->value(image).toString();
    EXPECT_TRUE(QFile::exists(first));
    xfconf->set.clear();
    ASSERT_EQ(desktop->apply(shown()), QString());
    for (const QString& f : folders())
        EXPECT_EQ(settingsOf(f), QStringList{QStringLiteral("last-image")}) << f.toStdString();
    const QString second = xfconf->value(image).toString();
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFile::exists(first));
    // One picture for each monitor.
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap).size(), 2);
    EXPECT_TRUE(ComposedWallpaper::picturesOf(bitmap).contains(second));

    // Another colour: the picture, then the colour.
    xfconf->set.clear();
    // A new colour with the same placement: only last-image and rgba1 change in each folder.
    DesktopValues recoloured = shown();
    recoloured.background = 0x112233;
    ASSERT_EQ(desktop->apply(recoloured), QString());
    for (const QString& f : folders())
        EXPECT_EQ(settingsOf(f),
                  (QStringList{QStringLiteral("last-image"), QStringLiteral("rgba1")}))
            << f.toStdString();

    // Cleared: the style that hides the picture comes first, and the
    // pictures go.
    xfconf->set.clear();
    // Clearing sets only image-style. last-image keeps its old name, as the test above shows,
    // while the pictures themselves are removed.
    DesktopValues none = cleared(0x112233);
    ASSERT_EQ(desktop->apply(none), QString());
    for (const QString& f : folders())
        EXPECT_EQ(settingsOf(f), QStringList{QStringLiteral("image-style")}) << f.toStdString();
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList());
}

// Files left by an earlier run, the alternating copies and .ZOZ-3.bmp, must all go even when the
// first apply of this run clears the desktop.
TEST_F(XfceDesktopTest, ClearingFirstInARunRemovesAnEarlierRunsPictures) {
    const QStringList earlier = ComposedWallpaper::alternatingCopiesOf(bitmap)
                                << dir.path() + QStringLiteral("/.ZOZ-3.bmp");
    for (const QString& copy : earlier)
        ASSERT_TRUE(QFile::copy(bitmap, copy));
    ASSERT_EQ(desktop->apply(cleared()), QString());
    for (const QString& copy : earlier)
        EXPECT_FALSE(QFile::exists(copy)) << copy.toStdString();
}

// A monitor is known to the desktop by its own name or by its output's,
// and to older desktops by its number: each is set, with that monitor's
// picture; a name no monitor has now gets the primary's.
TEST_F(XfceDesktopTest, EveryNameOfAMonitorGetsItsPicture) {
    Monitor left, right;
    left.geometry = left.logical = QRect(0, 0, 24, 16);
    left.names = {QStringLiteral("left"), QStringLiteral("screen")};
    right.geometry = right.logical = QRect(24, 0, 20, 10);
    right.names = {QStringLiteral("right")};
    auto owned = std::make_unique<FakeXfconf>();
    FakeXfconf& store = *owned;
    store.channels[QStringLiteral("xfce4-desktop")]
                  [QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image")] =
        QStringLiteral("/old.png");
    XfceDesktop backend(std::move(owned), [&] { return QList<Monitor>{left, right}; });
    ASSERT_EQ(backend.apply(shown()), QString());
    const auto sizeOf = [&](const char* monitor) {
        return QImage(store
                          .value(QStringLiteral("/backdrop/screen0/monitor%1/workspace0/last-image")
                                     .arg(QLatin1String(monitor)))
                          .toString())
            .size();
    };
    EXPECT_EQ(sizeOf("left"), QSize(24, 16));
    EXPECT_EQ(sizeOf("screen"), QSize(24, 16));
    EXPECT_EQ(sizeOf("right"), QSize(20, 10));
    EXPECT_EQ(sizeOf("0"), QSize(24, 16));
}

TEST_F(XfceDesktopTest, WithoutTheWindowManagersCountTheWorkspacesThereAre) {
    // With the xfwm4 channel failing, the count is unknown, so it comes from the known properties:
    // only workspace 0 is named, which gives one workspace. DP-2 workspace 1 is therefore never
    // set.
    xfconf->failChannel = QStringLiteral("xfwm4");
    ASSERT_EQ(desktop->apply(shown()), QString());
    EXPECT_TRUE(xfconf->value(QStringLiteral("/backdrop/screen0/monitorDP-2/workspace0/last-image"))
                    .isValid());
    EXPECT_FALSE(
        xfconf->value(QStringLiteral("/backdrop/screen0/monitorDP-2/workspace1/last-image"))
            .isValid());
}

// The second apply has the same values as the first, so only last-image changes in each folder.
// With failOn set, HDMI-1 workspace 0 takes its new copy, workspace 1's copy is refused, and apply
// stops there, which is why set holds exactly two names.
TEST_F(XfceDesktopTest, FailuresAreReportedNotPassedOff) {
    ASSERT_EQ(desktop->apply(shown()), QString());
    const QString shownCopy =
        xfconf->value(QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"))
            .toString();
    const QStringList shownPictures = ComposedWallpaper::picturesOf(bitmap);

    // No settings daemon: nothing was handed over, the new pictures go.
    xfconf->unreachable = true;
    QString problem = desktop->apply(shown());
    EXPECT_TRUE(problem.contains(QStringLiteral("no reply"))) << problem.toStdString();
    EXPECT_TRUE(QFile::exists(shownCopy));
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), shownPictures);

    // Refused after a background took the new copy: it stays for it.
    xfconf->unreachable = false;
    xfconf->failOn = QStringLiteral("workspace1/last-image");
    xfconf->set.clear();
    problem = desktop->apply(shown());
    EXPECT_TRUE(problem.contains(QStringLiteral("cannot be set"))) << problem.toStdString();
    ASSERT_EQ(xfconf->set.size(), 2);
    EXPECT_TRUE(xfconf->set[0].endsWith(QStringLiteral("workspace0/last-image")));
    const QString newCopy = xfconf->value(xfconf->set[0]).toString();
    EXPECT_NE(newCopy, shownCopy);
    EXPECT_TRUE(QFile::exists(newCopy));
}

// Passes everything to the real store and notes what is set.
class NotingStore final : public XfconfStore {
public:
    explicit NotingStore(XfconfStore& store) : store_(store) {}
    QString properties(const QString& channel, const QString& base, QVariantMap& values) override {
        return store_.properties(channel, base, values);
    }
    QString property(const QString& channel, const QString& name, QVariant& value) override {
        return store_.property(channel, name, value);
    }
    QString setProperty(const QString& channel, const QString& name,
                        const QVariant& value) override {
        set << name;
        return store_.setProperty(channel, name, value);
    }
    QStringList set;

private:
    // A reference, so the store passed in must outlive this object; in the test, daemon is
    // declared before it.
    XfconfStore& store_;
};

// The settings daemon on a bus of the test's own, with a private settings
// folder: what the backend sets reads back through xfconf-query with the
// types the desktop reads, and what xfconf-query wrote compares as the
// same value, so that it is not set again.
TEST_F(XfceDesktopTest, RealSettingsStoreTakesTheValuesWithTheDesktopsTypes) {
    SystemProcessRunner real;
    if (!real.available(QStringLiteral("xfconf-query")))
        GTEST_SKIP() << "xfconf-query is not installed";
    // The settings daemon the bus starts takes the bus's environment.
    const ScopedVariable config("XDG_CONFIG_HOME",
                                (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // xfconf-query, which the runner starts, finds the private bus through this variable.
    const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    const auto query = [&](const QStringList& arguments) {
        return real.run(QStringLiteral("xfconf-query"), arguments, 10000);
    };
    const QString folder = QStringLiteral("/backdrop/screen0/monitorVirtual-1/");
    // A failed query gives an empty string, so a missing property reads back as empty.
    const auto get = [&](const QString& property) {
        const ProcessRunner::Result r =
            query({QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                   folder + property});
        return r.exitCode == 0 ? QString::fromUtf8(r.output).trimmed() : QString();
    };
    // typedValues alternates type and value. The first loop adds every -t and the second every -s,
    // so {"double", "1", "double", "0.501961"} becomes -t double -t double -s 1 -s 0.501961.
    const auto setByTool = [&](const QString& property, const QStringList& typedValues) {
        QStringList arguments{QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
                              QStringLiteral("-p"), folder + property, QStringLiteral("-n")};
        for (qsizetype i = 0; i + 1 < typedValues.size(); i += 2)
            arguments << QStringLiteral("-t") << typedValues[i];
        for (qsizetype i = 1; i < typedValues.size(); i += 2)
            arguments << QStringLiteral("-s") << typedValues[i];
        return query(arguments).exitCode;
    };
    // This first query also starts the daemon, so if it fails, no daemon started.
    ASSERT_EQ(query({QStringLiteral("-c"), QStringLiteral("xfwm4"), QStringLiteral("-p"),
                     QStringLiteral("/general/workspace_count"), QStringLiteral("-n"),
                     QStringLiteral("-t"), QStringLiteral("int"), QStringLiteral("-s"),
                     QStringLiteral("2")})
                  .exitCode,
              0)
        << "the settings daemon did not start";
    // Workspace 0 as the desktop sets itself up, the colour already orange.
    ASSERT_EQ(setByTool(QStringLiteral("workspace0/image-style"), {"int", "5"}), 0);
    ASSERT_EQ(setByTool(QStringLiteral("workspace0/color-style"), {"int", "0"}), 0);
    // 0.501961 is 128 / 255 to six places, the orange that the desktop's own values are meant to
    // match.
    ASSERT_EQ(setByTool(QStringLiteral("workspace0/rgba1"),
                        {"double", "1", "double", "0.501961", "double", "0", "double", "1"}),
              0);

    QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("xfconf-test"));
    const auto disconnect =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("xfconf-test")); });
    // The backend talks to the daemon over its own named connection, which the guard above
    // disconnects when the test ends.
    DBusXfconf daemon(connection);
    auto noting = std::make_unique<NotingStore>(daemon);
    NotingStore& store = *noting;
    Monitor virtual1;
    virtual1.geometry = virtual1.logical = QRect(0, 0, 24, 16);
    virtual1.names = {QStringLiteral("Virtual-1")};
    XfceDesktop backend(std::move(noting), [&] { return QList<Monitor>{virtual1}; });
    // On workspace 0, color-style and rgba1 already hold what the backend would set, because the
    // values from xfconf-query compare as equal; only last-image and image-style are written
    // there. Workspace 1, which was empty, gets all four.
    ASSERT_EQ(backend.apply(shown(true)), QString());
    EXPECT_EQ(store.set, (QStringList{folder + QStringLiteral("workspace0/last-image"),
                                      folder + QStringLiteral("workspace0/image-style"),
                                      folder + QStringLiteral("workspace1/last-image"),
                                      folder + QStringLiteral("workspace1/color-style"),
                                      folder + QStringLiteral("workspace1/rgba1"),
                                      folder + QStringLiteral("workspace1/image-style")}));
    const QString first = get(QStringLiteral("workspace1/last-image"));
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList{first});
    EXPECT_EQ(QImage(first).size(), QSize(24, 16));
    // The single monitor has one picture, and both workspaces name it.
    EXPECT_EQ(get(QStringLiteral("workspace0/last-image")), first);
    EXPECT_EQ(get(QStringLiteral("workspace1/image-style")), QStringLiteral("3"));
    EXPECT_EQ(get(QStringLiteral("workspace1/color-style")), QStringLiteral("0"));
    // xfconf-query prints an array one value per line with six decimals; endsWith skips whatever
    // it prints before the values.
    EXPECT_TRUE(get(QStringLiteral("workspace1/rgba1"))
                    .endsWith(QStringLiteral("1.000000\n0.501961\n0.000000\n1.000000")))
        << get(QStringLiteral("workspace1/rgba1")).toStdString();

    // Another colour and placement: new pictures and the colour, nothing else.
    DesktopValues stretched = shown(false, 2);
    // 0x004080 read low byte first gives red 0x80, green 0x40 and blue 0, so 0.501961, 0.250980
    // and 0. The style stays 3, so image-style is not set again.
    stretched.background = 0x004080;
    store.set.clear();
    ASSERT_EQ(backend.apply(stretched), QString());
    EXPECT_EQ(store.set, (QStringList{folder + QStringLiteral("workspace0/last-image"),
                                      folder + QStringLiteral("workspace0/rgba1"),
                                      folder + QStringLiteral("workspace1/last-image"),
                                      folder + QStringLiteral("workspace1/rgba1")}));
    EXPECT_NE(get(QStringLiteral("workspace1/last-image")), first);
    EXPECT_EQ(get(QStringLiteral("workspace1/image-style")), QStringLiteral("3"));
    EXPECT_TRUE(get(QStringLiteral("workspace1/rgba1"))
                    .endsWith(QStringLiteral("0.501961\n0.250980\n0.000000\n1.000000")))
        << get(QStringLiteral("workspace1/rgba1")).toStdString();
}

} // namespace
