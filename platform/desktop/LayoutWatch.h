#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

// Tells when the monitor layout has changed and the changes have settled:
// a monitor plugged in, unplugged, resized, moved, turned or scaled, or
// another one made primary. Monitors change several at a time, and the
// desktops follow at their own pace, so the reaction comes once no change
// has been seen for the settle time. It listens to the toolkit's screens;
// on X11 also to the X server's RandR notices (the toolkit learns of some
// changes late and of the server's own monitors never); and to GNOME's
// compositor, whose change of a monitor's scale the toolkit may not see.
class LayoutWatch final : public QObject {
    Q_OBJECT
public:
    // `x11Display`: the X server to listen to, none when empty. `bus`: where
    // GNOME's compositor may announce its changes, none when unset.
    explicit LayoutWatch(const QString& x11Display = {},
                         std::optional<QDBusConnection> bus = std::nullopt, int settleMs = 1000,
                         QObject* parent = nullptr);
    ~LayoutWatch() override;

    // What to do once the changes have settled. It answers false when it
    // can't act now; it is then asked again a settle time later.
    void setReaction(std::function<bool()> react);

public slots:
    // A change, from any source.
    void noteChange();

private:
    class RandrEvents;
    void watchScreens();

    QTimer settle_;
    std::function<bool()> react_;
    std::unique_ptr<RandrEvents> randr_;
};
