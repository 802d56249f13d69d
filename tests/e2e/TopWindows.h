#pragma once

#include <QRect>
#include <QString>

// The program's top-level windows on an X display, found by their captions,
// with or without a window manager. A window manager that frames windows
// puts each into a frame window of its own, a child of the root window.
class TopWindows {
public:
    // An empty name means $DISPLAY.
    explicit TopWindows(const QString& display = {});
    ~TopWindows();
    TopWindows(const TopWindows&) = delete;
    TopWindows& operator=(const TopWindows&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Whether a window manager runs on the display (it says so on the root
    // window: _NET_SUPPORTING_WM_CHECK).
    bool managed() const;
    // Whether a window with that caption is on the screen.
    bool shown(const QString& caption) const;
    // Asks the window with that caption to close, as its close box does;
    // false when there is none on the screen.
    bool close(const QString& caption) const;
    // Where the window with that caption is on the screen; empty when there
    // is none.
    QRect geometry(const QString& caption) const;
    // The same with the window manager's frame around it: the window's
    // outermost ancestor below the root, as the X server has it.
    QRect frameGeometry(const QString& caption) const;
    // The size the window with that caption asks to be kept at (its
    // smallest size, when that is also its largest); empty when it has none.
    QSize fixedSize(const QString& caption) const;
    // The part of the screen a maximized window covers, as the window
    // manager publishes it (_NET_WORKAREA); the whole screen without one.
    QRect workArea() const;

private:
    // The window on the screen with that caption, or 0.
    unsigned long find(const QString& caption) const;
    void* display_ = nullptr;
};
