/*
 * Gathers notices of layout changes from three sources, the toolkit's screens, RandR events on an
 * X connection of its own and the compositor's MonitorsChanged signal on the bus, and sends each
 * to noteChange. noteChange restarts one single-shot settle timer, so a burst of notices ends in
 * one reaction once no notice has come for the settle time. A reaction that answers false starts
 * the timer again. The watch owns the RandR connection and closes it when it is destroyed.
 */
#include "platform/desktop/LayoutWatch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <utility>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// A connection of its own to the X server that asks for RandR's notices of
// the screen, its outputs and their controllers.
class LayoutWatch::RandrEvents {
public:
    // A display of its own keeps these events out of the toolkit's queue; without the display or
    // the RandR extension no notifier is made and X notices are simply not heard.
    RandrEvents(const QString& displayName, LayoutWatch* watch) {
        const QByteArray name = displayName.toLocal8Bit();
        display_ = XOpenDisplay(name.constData());
        int event = 0, error = 0;
        if (!display_ || !XRRQueryExtension(display_, &event, &error))
            return;
        XRRSelectInput(display_, DefaultRootWindow(display_),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask |
                           RROutputChangeNotifyMask);
        // The selection must reach the server before anything waits on the socket, or no notice
        // would ever arrive.
        XFlush(display_);
        notifier_ =
            std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, watch, [this, watch] {
            bool changed = false;
            // Every queued event is drained, so one wakeup with several notices gives a single
            // noteChange.
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                changed = true; // only RandR's notices were asked for
            }
            if (changed)
                watch->noteChange();
        });
    }
    ~RandrEvents() {
        // The notifier goes first so it never watches the descriptor of a closed display.
        notifier_.reset();
        if (display_)
            XCloseDisplay(display_);
    }
    RandrEvents(const RandrEvents&) = delete;
    RandrEvents& operator=(const RandrEvents&) = delete;

private:
    Display* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

LayoutWatch::LayoutWatch(const QString& x11Display, std::optional<QDBusConnection> bus,
                         int settleMs, QObject* parent)
    : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    // The timer only runs out after a quiet settle time; a reaction answering false is asked again
    // one settle time later.
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (react_ && !react_())
            settle_.start();
    });
    watchScreens();
    if (!x11Display.isEmpty())
        randr_ = std::make_unique<RandrEvents>(x11Display, this);
    if (bus && bus->isConnected())
        bus->connect(QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                     QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                     QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                     QStringLiteral("MonitorsChanged"), this, SLOT(noteChange()));
}

LayoutWatch::~LayoutWatch() = default;

void LayoutWatch::setReaction(std::function<bool()> react) {
    react_ = std::move(react);
}

void LayoutWatch::noteChange() {
    settle_.start();
}

void LayoutWatch::watchScreens() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &LayoutWatch::noteChange);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    // A newly added screen is connected too, so its later geometry changes are also heard.
    connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        noteChange();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &LayoutWatch::noteChange);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &LayoutWatch::noteChange);
}
