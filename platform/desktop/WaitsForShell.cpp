/*
 * Holds values handed over while the shell's bus name has no owner, and applies them later without
 * blocking. handOver replaces any kept values and callback, and starts the deadline only when it
 * isn't already running, so the bound counts from the first kept hand-over. The watcher, the retry
 * timer and the deadline all call attempt, which clears every piece of kept state before the
 * callback is told.
 */
#include "platform/desktop/WaitsForShell.h"

#include <QDBusConnectionInterface>

WaitsForShell::WaitsForShell(std::unique_ptr<Desktop> desktop, QString busName, QDBusConnection bus,
                             std::chrono::milliseconds bound)
    : desktop_(std::move(desktop)), busName_(std::move(busName)), bus_(std::move(bus)),
      bound_(bound), watcher_(busName_, bus_, QDBusServiceWatcher::WatchForRegistration) {
    deadline_.setSingleShot(true);
    // Not a moment before the bound.
    deadline_.setTimerType(Qt::PreciseTimer);
    retry_.setSingleShot(true);
    // The watcher is a member and serves as the receiver, so these lambdas can't run after this
    // object is gone.
    QObject::connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, &watcher_,
                     [this] { attempt(false); });
    QObject::connect(&retry_, &QTimer::timeout, &watcher_, [this] { attempt(false); });
    QObject::connect(&deadline_, &QTimer::timeout, &watcher_, [this] { attempt(true); });
}

WaitsForShell::~WaitsForShell() = default;

bool WaitsForShell::shellIsThere() const {
    // Without a bus there is nothing to wait for: the backend says what is wrong.
    const QDBusConnectionInterface* names = bus_.isConnected() ? bus_.interface() : nullptr;
    return !names || names->isServiceRegistered(busName_).value();
}

Desktop::Handed WaitsForShell::handOver(const DesktopValues& values, Settled settled) {
    if (!kept_ && shellIsThere())
        return {false, desktop_->apply(values)};
    kept_ = values;
    settled_ = std::move(settled);
    if (!deadline_.isActive())
        deadline_.start(bound_);
    return {true, {}};
}

void WaitsForShell::attempt(bool timeIsUp) {
    if (!kept_ || (!timeIsUp && !shellIsThere()))
        return;
    const QString problem = desktop_->apply(*kept_);
    // Before the deadline a refusal is retried after kRetry; at the deadline the backend's answer
    // stands, success or not.
    if (!problem.isEmpty() && !timeIsUp) {
        retry_.start(kRetry);
        return;
    }
    kept_.reset();
    deadline_.stop();
    retry_.stop();
    // Whoever is told may hand over new values at once.
    const Settled settled = std::move(settled_);
    settled_ = nullptr;
    if (settled)
        settled(problem);
}
