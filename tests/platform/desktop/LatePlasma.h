#pragma once

#include "platform/desktop/ComposedWallpaper.h"
#include "platform/desktop/KdeDesktop.h"
#include "platform/desktop/PlasmaScripting.h"
#include "platform/desktop/WaitsForShell.h"
#include "tests/common/PlasmaShellStandIn.h"
#include "tests/platform/PrivateBus.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Plasma as at a login: a session bus of the test's own, on which
// plasmashell's stand-in takes its name when the test says, and Plasma's
// backend as the program has it, waiting for the shell on that bus.
class LatePlasma {
public:
    LatePlasma() : name_(QStringLiteral("late-plasma-%1").arg(++instances())) {
        if (!bus_.address().isEmpty())
            client_ = QDBusConnection::connectToBus(bus_.address(), name_);
    }
    ~LatePlasma() {
        served_.reset();
        client_.reset();
        QDBusConnection::disconnectFromBus(name_);
    }
    LatePlasma(const LatePlasma&) = delete;
    LatePlasma& operator=(const LatePlasma&) = delete;

    // False when no bus could be started.
    bool ok() const { return client_ && client_->isConnected(); }

    // The backend; without `layout`, one screen of 24 x 16.
    std::unique_ptr<WaitsForShell> desktop(std::chrono::milliseconds bound,
                                           ComposedWallpaper::Layout layout = {}) {
        if (!layout)
            layout = [] {
                Monitor screen;
                screen.geometry = screen.logical = QRect(0, 0, 24, 16);
                screen.primary = true;
                return QList<Monitor>{screen};
            };
        return std::make_unique<WaitsForShell>(
            std::make_unique<KdeDesktop>(std::make_unique<DBusPlasmaScripting>(*client_, 5000),
                                         std::move(layout)),
            kShellName, *client_, bound);
    }

    // The shell takes its name after `delay`; nothing has reached it before.
    void shellComesAfter(std::chrono::milliseconds delay) {
        QTimer::singleShot(delay, [this] {
            EXPECT_TRUE(shell.scripts().isEmpty());
            served_.emplace(bus_.address(), kShellName, QStringLiteral("/PlasmaShell"), &shell,
                            QDBusConnection::ExportAllSlots);
            EXPECT_TRUE(served_->ok());
        });
    }
    bool shellCame() const { return served_.has_value(); }

    // Serves events until `done` or `ms` have passed.
    static void serveUntil(const std::function<bool()>& done, int ms) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < ms)
            QEventLoop().processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    PlasmaShellStandIn shell;

private:
    static inline const QString kShellName = QStringLiteral("org.kde.plasmashell");
    static int& instances() {
        static int count = 0;
        return count;
    }

    PrivateBus bus_;
    QString name_;
    std::optional<QDBusConnection> client_;
    std::optional<ServedObject> served_;
};
