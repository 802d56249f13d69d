/*
 * Checks that LayoutWatch waits for a burst of noted changes to settle before running its reaction
 * once, asks a reaction that returned false again later, and treats a MonitorsChanged signal sent
 * under the compositor's bus name as a change. The tests never call exec(), so serveFor drives the
 * Qt event loop by hand, and every timer and bus message is handled inside it.
 */
#include "platform/desktop/LayoutWatch.h"
#include "tests/platform/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Serves events for a while.
void serveFor(int ms) {
    // Runs queued events in slices of at most 10 ms, with a 2 ms sleep between slices, until ms
    // milliseconds have passed. Timers and bus messages fire only while this runs.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

TEST(LayoutWatch, ABurstOfChangesIsOneReactionOnceItHasSettled) {
    // The settle time is 400 ms. Changes 20 ms apart keep restarting the wait, so nothing runs
    // until the burst ends.
    LayoutWatch watch({}, std::nullopt, 400);
    int reactions = 0;
    watch.setReaction([&] {
        ++reactions;
        return true;
    });
    for (int i = 0; i < 4; ++i) {
        watch.noteChange();
        serveFor(20); // each change well within the settle time of the one before
    }
    // After four changes and about 80 ms no reaction has run. A second later exactly one has.
    EXPECT_EQ(reactions, 0);
    serveFor(1000);
    EXPECT_EQ(reactions, 1);
}

TEST(LayoutWatch, AReactionThatCantActNowIsAskedAgainLater) {
    LayoutWatch watch({}, std::nullopt, 50);
    int asked = 0;
    // Returns false on the first and second asks and true on the third.
    watch.setReaction([&] { return ++asked >= 3; });
    watch.noteChange();
    QElapsedTimer waited;
    waited.start();
    while (asked < 3 && waited.elapsed() < 5000)
        serveFor(20);
    // The extra 200 ms shows that no fourth ask follows once the reaction has returned true.
    serveFor(200);
    EXPECT_EQ(asked, 3);
}

TEST(LayoutWatch, GnomesCompositorAnnouncesItsChanges) {
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client"));
    QDBusConnection compositor =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("compositor"));
    // Named connections outlive the test unless they are removed. Disconnecting both lets a later
    // test that connects under the same names get fresh connections to its own bus.
    const auto disconnect = qScopeGuard([] {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("compositor"));
    });
    ASSERT_TRUE(compositor.registerService(QStringLiteral("org.gnome.Mutter.DisplayConfig")));
    LayoutWatch watch({}, client, 50);
    int reactions = 0;
    watch.setReaction([&] {
        ++reactions;
        return true;
    });
    // Gives the watch time on the event loop before the signal goes out.
    serveFor(100);
    ASSERT_TRUE(compositor.send(QDBusMessage::createSignal(
        QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
        QStringLiteral("org.gnome.Mutter.DisplayConfig"), QStringLiteral("MonitorsChanged"))));
    QElapsedTimer waited;
    waited.start();
    while (reactions == 0 && waited.elapsed() < 5000)
        serveFor(20);
    EXPECT_EQ(reactions, 1);
}

} // namespace
