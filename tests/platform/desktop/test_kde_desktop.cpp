#include "platform/desktop/KdeDesktop.h"
#include "platform/desktop/PlasmaScripting.h"
#include "tests/common/PlasmaShellStandIn.h"
#include "tests/platform/PrivateBus.h"
#include "tests/platform/desktop/WallpaperFixture.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using Outcome = PlasmaScripting::Reply::Outcome;
using General = QList<std::pair<QString, QString>>;

// Expected General values are compared in their quoted JavaScript form, so plain text is wrapped
// the same way the backend quotes it.
QString literal(const char* text) {
    return javaScriptString(QString::fromUtf8(text));
}

// With exactly one picture, the file goes into the General "Image" key and the per-screen image
// list stays empty. Colours appear with their bytes swapped: 0x0080FF is expected as "#ff8000", so
// the low byte becomes red. A missing colour (std::nullopt) writes no "Color" key at all. Without
// a picture the colour plugin is chosen, and FillMode is always "0" when a picture is used.
TEST(KdeDesktopSettings, TheComposedScreenStretchedWithTheColour) {
    const QString picture = QStringLiteral("/home/u/Documents/.ZOZ-7.bmp");
    const QString image = literal("file:///home/u/Documents/.ZOZ-7.bmp");
    const QString orange = literal("#ff8000");
    struct Case {
        Handed in;
        const char* plugin;
        General general;
    } const cases[] = {
        // The placement is in the composed picture already.
        {{"tiled", true, true, 0, 0x0080FF},
         "org.kde.image",
         {{"FillMode", "0"}, {"Color", orange}, {"Image", image}}},
        {{"centred", true, false, 0, 0x0080FF},
         "org.kde.image",
         {{"FillMode", "0"}, {"Color", orange}, {"Image", image}}},
        {{"black", true, false, 0, 0},
         "org.kde.image",
         {{"FillMode", "0"}, {"Color", literal("#000000")}, {"Image", image}}},
        {{"colour kept", true, false, 2, std::nullopt},
         "org.kde.image",
         {{"FillMode", "0"}, {"Image", image}}},
        {{"no picture", false, false, 0, 0xC0E0FF},
         "org.kde.color",
         {{"Color", literal("#ffe0c0")}}},
        {{"no picture, colour kept", false, true, 0, std::nullopt}, "org.kde.color", {}},
    };
    for (const Case& c : cases) {
        QList<KdeDesktop::ScreenPicture> pictures;
        // Only the cases that show a picture get a composed screen covering 1024 x 768 at the
        // origin; the others pass an empty list.
        if (c.in.shown)
            pictures.append({QRect(0, 0, 1024, 768), picture});
        const KdeDesktop::Settings s = KdeDesktop::settingsFor(
            c.in.values(QStringLiteral("/home/u/Documents/ZOZ.bmp")), pictures);
        EXPECT_EQ(s.plugin, QLatin1String(c.plugin)) << c.in.what;
        EXPECT_EQ(s.general, c.general) << c.in.what;
        EXPECT_TRUE(s.images.isEmpty()) << c.in.what;
    }
}

// General values are pasted into writeConfig verbatim, as JavaScript expressions. So "6" becomes
// the number 6, while the already quoted Image literal stays a string. The script throws when
// there are no desktops, so the caller sees an error instead of a silent no-op.
TEST(KdeDesktopSettings, ScriptSetsEveryDesktopAndPrintsNothing) {
    const KdeDesktop::Settings settings{
        QStringLiteral("org.kde.image"),
        {{QStringLiteral("FillMode"), QStringLiteral("6")},
         {QStringLiteral("Image"), literal("file:///tmp/a%20b.bmp")}},
        {}};
    EXPECT_EQ(KdeDesktop::scriptFor(settings),
              QStringLiteral("var plugin = \"org.kde.image\";\n"
                             "var all = desktops();\n"
                             "if (all.length == 0)\n"
                             "    throw new Error(\"there is no desktop to show it on\");\n"
                             "for (var i = 0; i < all.length; ++i) {\n"
                             "    var d = all[i];\n"
                             "    d.wallpaperPlugin = plugin;\n"
                             "    d.currentConfigGroup = [\"Wallpaper\", plugin, \"General\"];\n"
                             "    d.writeConfig(\"FillMode\", 6);\n"
                             "    d.writeConfig(\"Image\", \"file:///tmp/a%20b.bmp\");\n"
                             "}\n"));
}

// With two pictures, settingsFor keeps them as the image list, and the script picks one per
// desktop through imageOf(d.screen). imageOf first tries an exact geometry match, then a match on
// the top-left corner alone, and otherwise falls back to the first picture. A negative screen
// number gives a null geometry, so both loops are skipped and the first picture is used.
TEST(KdeDesktopSettings, EachScreensDesktopGetsThePictureOfTheScreenItIsOn) {
    const QList<KdeDesktop::ScreenPicture> pictures{
        {QRect(0, 0, 1024, 768), QStringLiteral("/tmp/.ZOZ-1.bmp")},
        {QRect(1024, 0, 800, 600), QStringLiteral("/tmp/.ZOZ-2.bmp")}};
    const KdeDesktop::Settings settings = KdeDesktop::settingsFor(
        {QStringLiteral("/tmp/ZOZ.bmp"), QStringLiteral("/tmp/ZOZ.bmp"), false, 0, 0x0080FF, {}},
        pictures);
    EXPECT_EQ(settings.images, pictures);
    EXPECT_EQ(KdeDesktop::scriptFor(settings),
              QStringLiteral("var plugin = \"org.kde.image\";\n"
                             "var images = [\n"
                             "    [0, 0, 1024, 768, \"file:///tmp/.ZOZ-1.bmp\"],\n"
                             "    [1024, 0, 800, 600, \"file:///tmp/.ZOZ-2.bmp\"],\n"
                             "];\n"
                             "function imageOf(screen) {\n"
                             "    var g = screen >= 0 ? screenGeometry(screen) : null;\n"
                             "    for (var j = 0; g && j < images.length; ++j) {\n"
                             "        var m = images[j];\n"
                             "        if (g.x == m[0] && g.y == m[1] && g.width == m[2] && "
                             "g.height == m[3])\n"
                             "            return m[4];\n"
                             "    }\n"
                             "    for (var k = 0; g && k < images.length; ++k) {\n"
                             "        if (g.x == images[k][0] && g.y == images[k][1])\n"
                             "            return images[k][4];\n"
                             "    }\n"
                             "    return images[0][4];\n"
                             "}\n"
                             "var all = desktops();\n"
                             "if (all.length == 0)\n"
                             "    throw new Error(\"there is no desktop to show it on\");\n"
                             "for (var i = 0; i < all.length; ++i) {\n"
                             "    var d = all[i];\n"
                             "    d.wallpaperPlugin = plugin;\n"
                             "    d.currentConfigGroup = [\"Wallpaper\", plugin, \"General\"];\n"
                             "    d.writeConfig(\"FillMode\", 0);\n"
                             "    d.writeConfig(\"Color\", \"#ff8000\");\n"
                             "    d.writeConfig(\"Image\", imageOf(d.screen));\n"
                             "}\n"));
}

// The script as the shell runs it, in a JavaScript engine, with the
// shell's own calls standing in: each desktop is given the picture of the
// screen it is on, found by the screen's geometry as the shell counts it.
TEST(KdeDesktopScript, EachDesktopGetsThePictureOfItsScreenAsTheShellCountsIt) {
    // The script is executed for real, so the test is skipped instead of failed when no JavaScript
    // engine is installed.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    const QList<KdeDesktop::ScreenPicture> pictures{
        {QRect(0, 0, 1024, 768), QStringLiteral("/tmp/.ZOZ-1.bmp")},
        {QRect(1024, 0, 800, 600), QStringLiteral("/tmp/.ZOZ-2.bmp")}};
    const QString script = KdeDesktop::scriptFor(KdeDesktop::settingsFor(
        {QStringLiteral("/tmp/ZOZ.bmp"), QStringLiteral("/tmp/ZOZ.bmp"), false, 0, 0x0080FF, {}},
        pictures));
    const QString first = QStringLiteral("file:///tmp/.ZOZ-1.bmp");
    const QString second = QStringLiteral("file:///tmp/.ZOZ-2.bmp");
    // screens is indexed by the shell's screen number, and desktopScreens gives each desktop's
    // screen number in order.
    struct Case {
        const char* what;
        const char* screens; // the shell's screens by number: x, y, width, height
        const char* desktopScreens;
        QStringList images; // what each desktop is given
    } const cases[] = {
        {"numbered as the program lists them",
         "[[0,0,1024,768],[1024,0,800,600]]",
         "[0,1]",
         {first, second}},
        // The primary moved to the right: the shell numbers it 0.
        {"numbered the other way", "[[1024,0,800,600],[0,0,1024,768]]", "[0,1]", {second, first}},
        {"a size the shell has not taken yet",
         "[[0,0,1024,768],[1024,0,640,480]]",
         "[1,0]",
         {second, first}},
        {"a screen the program does not know, or none",
         "[[0,0,1024,768],[3000,0,640,480]]",
         "[1,-1]",
         {first, first}},
    };
    // Third case traced: desktop 0 sits on shell screen 1 at (1024,0) sized 640 x 480. No exact
    // match exists, but the corner matches the second picture, so desktop 0 gets the second
    // picture and desktop 1 the first. Fourth case: (3000,0) matches nothing and screen -1 has no
    // geometry, so both desktops fall back to the first picture.
    for (const Case& c : cases) {
        const QString program =
            QStringLiteral("var shellScreens = %1;\n"
                           "function screenGeometry(id) {\n"
                           "    var s = shellScreens[id];\n"
                           "    return {x: s[0], y: s[1], width: s[2], height: s[3]};\n"
                           "}\n"
                           "var given = [];\n"
                           "function desktops() {\n"
                           "    return %2.map(function (screen, i) {\n"
                           "        return {screen: screen, writeConfig: function (key, value) {\n"
                           "            if (key == \"Image\") given[i] = value;\n"
                           "        }};\n"
                           "    });\n"
                           "}\n")
                .arg(QLatin1String(c.screens), QLatin1String(c.desktopScreens)) +
            script + QStringLiteral("console.log(given.join(\"\\n\"));\n");
        QProcess engine;
        // "-" makes node read the program from standard input.
        engine.start(node, {QStringLiteral("-")});
        ASSERT_TRUE(engine.waitForStarted(5000));
        engine.write(program.toUtf8());
        // Closing standard input marks the end of the program; node starts running it only after
        // that.
        engine.closeWriteChannel();
        ASSERT_TRUE(engine.waitForFinished(10000));
        EXPECT_EQ(engine.exitCode(), 0) << c.what << engine.readAllStandardError().toStdString();
        // Output is trimmed before splitting, so the trailing newline from console.log adds no
        // empty entry.
        EXPECT_EQ(QString::fromUtf8(engine.readAllStandardOutput()).trimmed().split(u'\n'),
                  c.images)
            << c.what;
    }
}

TEST(KdeDesktopSettings, StringLiteralsSurviveQuotesAndNonAscii) {
    EXPECT_EQ(javaScriptString(QStringLiteral("a\"b\\c")), QStringLiteral("\"a\\\"b\\\\c\""));
    EXPECT_EQ(javaScriptString(QString::fromUtf8("\xc3\xa9\n")),
              QStringLiteral("\"\\u00e9\\u000a\""));
}

class KdeDesktopTest : public WallpaperFixture {
protected:
    void SetUp() override {
        WallpaperFixture::SetUp();
        auto recording = std::make_unique<RecordingPlasmaScripting>();
        // The raw pointer is taken before ownership moves into KdeDesktop; it stays valid only
        // while desktop holds that object.
        shell = recording.get();
        desktop = std::make_unique<KdeDesktop>(std::move(recording),
                                               [] { return singleMonitor(screen()); });
    }
    // The file the last script handed to the shell.
    QString imageOfLastScript() const {
        const QString script = shell->scripts.last();
        // Only finds a file written directly as a string; when the image is chosen by
        // imageOf(...), or there is no image, this returns an empty string.
        const qsizetype at = script.indexOf(QStringLiteral("\"Image\", \""));
        if (at < 0)
            return {};
        // 10 is the length of the marker "Image", " so that from points at the first character of
        // the URL.
        const qsizetype from = at + 10;
        // toLocalFile undoes the file URL encoding, giving the path that the composed-picture
        // listing reports.
        return QUrl(script.mid(from, script.indexOf(u'"', from) - from)).toLocalFile();
    }

    // A 24 x 16 screen is small enough for exact pixel checks.
    static QSize screen() { return {24, 16}; }

    RecordingPlasmaScripting* shell = nullptr;
    std::unique_ptr<KdeDesktop> desktop;
};

// apply returns an empty string on success and the problem text otherwise.
TEST_F(KdeDesktopTest, TheShellGetsTheComposedScreenUnderANewNameEachTime) {
    ASSERT_EQ(desktop->apply(shown(true)), QString());
    ASSERT_EQ(shell->scripts.size(), 1);
    const QString first = imageOfLastScript();
    // The script must be exactly what the settings produce for a single picture covering the whole
    // screen, so apply adds nothing beyond settingsFor and scriptFor.
    EXPECT_EQ(shell->scripts.last(), KdeDesktop::scriptFor(KdeDesktop::settingsFor(
                                         shown(true), {{QRect(QPoint(0, 0), screen()), first}})));
    // Only the newest composed picture is left beside the bitmap.
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList{first});
    // Tiles start at the top-left corner.
    const QImage tiled(first);
    ASSERT_EQ(tiled.size(), screen());
    EXPECT_EQ(tiled.pixel(0, 0), qRgb(255, 0, 0));
    // Red at both far corners shows the tiles fill the whole screen with no margin.
    EXPECT_EQ(tiled.pixel(23, 15), qRgb(255, 0, 0));

    ASSERT_EQ(desktop->apply(shown()), QString());
    const QString second = imageOfLastScript();
    // The new name differs each time, so the shell does not keep showing a cached copy of an older
    // file with the same name.
    EXPECT_NE(second, first);
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList{second});
    // Orange at the corner shows the second picture is not tiled: the colour surrounds the bitmap.
    EXPECT_EQ(QImage(second).pixel(0, 0), qRgb(255, 128, 0));
}

TEST_F(KdeDesktopTest, TwoScreensEachGetThePictureComposedForThem) {
    Monitor left, right;
    // The script must use the logical rectangle, while the picture is composed at the device size.
    left.geometry = QRect(0, 0, 48, 32); // device pixels, at twice the scale
    left.logical = QRect(0, 0, 24, 16);  // as the shell counts them
    left.primary = true;
    right.geometry = right.logical = QRect(24, 0, 20, 10);
    auto recording = std::make_unique<RecordingPlasmaScripting>();
    RecordingPlasmaScripting* two = recording.get();
    // The monitors are listed right first, yet the picture list below starts with the primary. The
    // lambda captures by reference, so left and right must outlive backend.
    KdeDesktop backend(std::move(recording), [&] { return QList<Monitor>{right, left}; });

    ASSERT_EQ(backend.apply(shown()), QString());
    const QStringList pictures = ComposedWallpaper::picturesOf(bitmap);
    ASSERT_EQ(pictures.size(), 2);
    // The primary's first: a desktop on a screen the script does not know gets it.
    const auto uri = [](const QString& file) {
        // Rebuilds how the backend writes a file into the script: a fully encoded file URL quoted
        // as a JavaScript string.
        return javaScriptString(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    };
    const QString script = two->scripts.last();
    // The image list carries the logical 24 x 16 rectangle for the left screen, not its 48 x 32
    // device size.
    EXPECT_TRUE(script.contains(QStringLiteral("    [0, 0, 24, 16, %1],\n"
                                               "    [24, 0, 20, 10, %2],\n")
                                    .arg(uri(pictures[0]), uri(pictures[1]))))
        << script.toStdString();
    const QImage first(pictures[0]), second(pictures[1]);
    ASSERT_EQ(first.size(), QSize(48, 32));
    ASSERT_EQ(second.size(), QSize(20, 10));
    // The 8 x 6 bitmap centred in each, orange around it.
    EXPECT_EQ(first.pixel(20, 13), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(19, 13), qRgb(255, 128, 0));
    EXPECT_EQ(second.pixel(6, 2), qRgb(255, 0, 0));
    EXPECT_EQ(second.pixel(13, 7), qRgb(255, 0, 0));
    EXPECT_EQ(second.pixel(5, 2), qRgb(255, 128, 0));

    // The next change: new names for both, the old ones gone.
    ASSERT_EQ(backend.apply(shown()), QString());
    const QStringList next = ComposedWallpaper::picturesOf(bitmap);
    ASSERT_EQ(next.size(), 2);
    // Neither old name survives, so every screen gets a fresh file on each change.
    EXPECT_FALSE(next.contains(pictures[0]) || next.contains(pictures[1]));
}

TEST_F(KdeDesktopTest, ClearingShowsTheColourAndRemovesThePictures) {
    ASSERT_EQ(desktop->apply(shown()), QString());
    DesktopValues none;
    // A value with no picture and a black background; everything else is left at its default.
    none.background = 0;
    ASSERT_EQ(desktop->apply(none), QString());
    EXPECT_TRUE(shell->scripts.last().contains(QStringLiteral("\"org.kde.color\"")));
    EXPECT_TRUE(shell->scripts.last().contains(QStringLiteral("\"Color\", \"#000000\"")));
    // Clearing deletes every composed picture, not just the last one.
    EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList());
}

// A composed-looking file left beside the bitmap by an earlier run must be removed even when the
// first apply of this run shows no picture.
TEST_F(KdeDesktopTest, ClearingFirstInARunRemovesAnEarlierRunsPictures) {
    const QString left = dir.path() + QStringLiteral("/.ZOZ-4.bmp");
    ASSERT_TRUE(QFile::copy(bitmap, left));
    ASSERT_EQ(desktop->apply(cleared(0)), QString());
    EXPECT_TRUE(shell->scripts.last().contains(QStringLiteral("\"org.kde.color\"")));
    EXPECT_FALSE(QFile::exists(left));
}

// Each failure is returned as text rather than reported as success. A shell that answers Done with
// an "Error:" text counts as a failure too.
TEST_F(KdeDesktopTest, RefusalsAreReportedNotPassedOff) {
    struct Case {
        PlasmaScripting::Reply reply;
        const char* told;
    } const cases[] = {
        {{Outcome::Refused, {}, QStringLiteral("Widgets are locked")}, "Widgets are locked"},
        {{Outcome::Refused, {}, QStringLiteral("plasmashell is not running")}, "not running"},
        // Shells that answer a failed script with its error text.
        {{Outcome::Done, QStringLiteral("Error: desktops is not defined at line 2\n"), {}},
         "desktops is not defined"},
        {{Outcome::NoAnswer, {}, QStringLiteral("plasmashell did not answer in time")},
         "did not answer"},
    };
    for (const Case& c : cases) {
        // Running SetUp again gives each case a fresh desktop and recording shell, so earlier
        // cases leave no scripts or files behind.
        SetUp();
        ASSERT_EQ(desktop->apply(shown()), QString());
        const QString shownCopy = imageOfLastScript();
        // The reply is set only after a first successful apply, so a shown picture exists to check
        // that it survives the failure.
        shell->reply = c.reply;
        const QString problem = desktop->apply(shown());
        EXPECT_TRUE(problem.contains(QLatin1String(c.told))) << problem.toStdString();
        const QString refused = imageOfLastScript();
        EXPECT_NE(refused, shownCopy);
        // The picture on the desktop stays; the refused one is removed,
        // unless the shell may still be reading it.
        EXPECT_TRUE(QFile::exists(shownCopy));
        // Only with no answer is the new picture kept, since the shell may still load it later.
        EXPECT_EQ(QFile::exists(refused), c.reply.outcome == Outcome::NoAnswer) << c.told;
        shell->reply = {Outcome::Done, {}, {}};
        // Once the shell accepts again, the next picture gets a new name. It is the only one left,
        // so both the earlier shown copy and any kept refused copy are cleaned up.
        ASSERT_EQ(desktop->apply(shown()), QString());
        const QString next = imageOfLastScript();
        EXPECT_NE(next, refused) << c.told;
        EXPECT_EQ(ComposedWallpaper::picturesOf(bitmap), QStringList{next}) << c.told;
    }
}

TEST(DBusPlasmaScripting, CallsTheShellAndTellsItsRefusals) {
    PrivateBus bus;
    // Without a dbus-daemon no private bus can be started, so the test is skipped.
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());
    DBusPlasmaScripting scripting(client, 5000);

    // Before anything owns the shell's service name, the call is reported as a refusal with a
    // fixed message rather than a bus error.
    const PlasmaScripting::Reply absent = scripting.evaluateScript(QStringLiteral("print(1)"));
    EXPECT_EQ(absent.outcome, Outcome::Refused);
    EXPECT_EQ(absent.error, QStringLiteral("plasmashell is not running"));

    PlasmaShellStandIn shell;
    const ServedObject served(bus.address(), QStringLiteral("org.kde.plasmashell"),
                              QStringLiteral("/PlasmaShell"), &shell,
                              QDBusConnection::ExportAllSlots);
    ASSERT_TRUE(served.ok());

    const PlasmaScripting::Reply done = scripting.evaluateScript(QStringLiteral("var x = 1;"));
    EXPECT_EQ(done.outcome, Outcome::Done) << done.error.toStdString();
    EXPECT_EQ(shell.scripts(), QStringList{QStringLiteral("var x = 1;")});

    shell.refuseWith(QStringLiteral("Widgets are locked"));
    const PlasmaScripting::Reply locked = scripting.evaluateScript(QStringLiteral("var x = 2;"));
    EXPECT_EQ(locked.outcome, Outcome::Refused);
    EXPECT_EQ(locked.error, QStringLiteral("Widgets are locked"));

    // Releases the named connection once the test is done with it.
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

// A connection to an address where no bus exists never connects; evaluating a script then gives a
// refusal instead of a hang or crash.
TEST(DBusPlasmaScripting, NoBusIsARefusal) {
    DBusPlasmaScripting scripting(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
    const PlasmaScripting::Reply reply = scripting.evaluateScript(QStringLiteral("var x;"));
    EXPECT_EQ(reply.outcome, Outcome::Refused);
    EXPECT_TRUE(reply.error.contains(QStringLiteral("no D-Bus session bus")))
        << reply.error.toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

} // namespace
