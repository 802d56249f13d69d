#pragma once

#include "platform/Desktop.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

// A desktop whose backend needs its shell on the session bus (Plasma's
// plasmashell). At a login this program may start before the shell: values
// handed over while the shell's name has no owner are kept, and applied as
// soon as it has one, for a bounded time; nothing blocks meanwhile. A shell
// that has just come may not have set up its desktops yet, so a refusal is
// tried again, once a second, until the bound; when the bound is reached,
// the values are applied once more and the backend's answer is the outcome.
class WaitsForShell final : public Desktop {
public:
    WaitsForShell(std::unique_ptr<Desktop> desktop, QString busName, QDBusConnection bus,
                  std::chrono::milliseconds bound = std::chrono::minutes(1));
    ~WaitsForShell() override;

    QString name() const override { return desktop_->name(); }
    // At once, shell or not.
    QString apply(const DesktopValues& values) override { return desktop_->apply(values); }
    Handed handOver(const DesktopValues& values, Settled settled) override;
    std::optional<QSize> primaryMonitorPixels() const override {
        return desktop_->primaryMonitorPixels();
    }

    // How long a refused attempt waits for the next one, once the shell is there.
    static constexpr std::chrono::milliseconds kRetry{1000};

private:
    bool shellIsThere() const;
    // Applies the kept values when the shell is there, or anyway when the
    // time is up.
    void attempt(bool timeIsUp);

    std::unique_ptr<Desktop> desktop_;
    QString busName_;
    QDBusConnection bus_;
    std::chrono::milliseconds bound_;
    QDBusServiceWatcher watcher_;
    QTimer deadline_;
    QTimer retry_;
    std::optional<DesktopValues> kept_;
    Settled settled_;
};
