#include "platform/desktop/X11Desktop.h"
#include "tests/xvfb/DummyXorg.h"

#include <gtest/gtest.h>

namespace {

// The monitors as the X server tells them, on real outputs that are
// plugged in, moved, made primary and unplugged.
TEST(X11Outputs, TheMonitorsFollowTheOutputsAsTheyChange) {
    const DummyXorg xorg({QSize(1024, 768), QSize(800, 600)});
    if (xorg.display().isEmpty())
        GTEST_SKIP() << xorg.why().toStdString();
    QList<Monitor> monitors = X11Desktop::monitors(xorg.display());
    ASSERT_EQ(monitors.size(), 2);
    EXPECT_EQ(monitors[0].geometry, QRect(0, 0, 1024, 768));
    EXPECT_EQ(monitors[0].names, QStringList{QStringLiteral("DUMMY0")});
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[1].geometry, QRect(1024, 0, 800, 600));
    EXPECT_FALSE(monitors[1].primary);

    // A size the server has no mode for, moved below, and made primary.
    ASSERT_EQ(xorg.place(1, QSize(600, 500), QPoint(0, 768), true), QString());
    monitors = X11Desktop::monitors(xorg.display());
    ASSERT_EQ(monitors.size(), 2);
    EXPECT_EQ(monitors[0].names, QStringList{QStringLiteral("DUMMY1")}); // the primary first
    EXPECT_EQ(monitors[0].geometry, QRect(0, 768, 600, 500));
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_FALSE(monitors[1].primary);

    ASSERT_EQ(xorg.switchOff(0), QString());
    monitors = X11Desktop::monitors(xorg.display());
    ASSERT_EQ(monitors.size(), 1);
    EXPECT_EQ(monitors[0].names, QStringList{QStringLiteral("DUMMY1")});
}

} // namespace
