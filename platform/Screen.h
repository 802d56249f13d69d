#pragma once

#include <QRect>
#include <QSize>

class QScreen;

// The screen as the program measures it, in two units. Windows are placed
// and sized in their own (logical) units: twips convert through the logical
// resolution (1440 twips to the logical inch), and a screen's geometry and
// work area are given in the same units. Pictures for the desktop are
// rendered in the screen's real (device) pixels, which differ from window
// units on a screen that scales (a device pixel ratio other than 1).
class Screen {
public:
    virtual ~Screen() = default;
    // The primary screen's size in device pixels.
    virtual int widthPixels() const = 0;
    virtual int heightPixels() const = 0;
    // Twips per window unit.
    virtual int twipsPerPixelX() const = 0;
    virtual int twipsPerPixelY() const = 0;
    virtual int bitsPerPixel() const = 0;
    // The screen `on` (the primary one when null) in window units, its
    // origin included: where a window on it can be placed.
    virtual QRect geometry(const QScreen* on) const = 0;
    // The part of that screen a maximized window covers (without panels
    // and docks), in window units; the whole screen unless told otherwise.
    virtual QRect workArea(const QScreen* on) const { return geometry(on); }
    // Whether the program's own window positions are taken. Under Wayland
    // the desktop places every window (a window can only be tied to the
    // one it belongs to, to be placed over it).
    virtual bool placesOwnWindows() const { return true; }

    QRect geometry() const { return geometry(nullptr); }
    QRect workArea() const { return workArea(nullptr); }
    // The primary screen's size in twips.
    int widthTwips() const { return geometry().width() * twipsPerPixelX(); }
    int heightTwips() const { return geometry().height() * twipsPerPixelY(); }
};

class QtScreen final : public Screen {
public:
    using Screen::geometry;
    using Screen::workArea;
    int widthPixels() const override;
    int heightPixels() const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    int bitsPerPixel() const override;
    QRect geometry(const QScreen* on) const override;
    QRect workArea(const QScreen* on) const override;
    bool placesOwnWindows() const override;
};

// One screen of a fixed size: `width` x `height` device pixels, shown at
// `ratio` device pixels to a window unit.
class FixedScreen final : public Screen {
public:
    FixedScreen(int width = 1024, int height = 768, int twips = 15, int bits = 32)
        : width(width), height(height), twips(twips), bits(bits) {}
    using Screen::geometry;
    using Screen::workArea;
    int widthPixels() const override { return width; }
    int heightPixels() const override { return height; }
    int twipsPerPixelX() const override { return twips; }
    int twipsPerPixelY() const override { return twips; }
    int bitsPerPixel() const override { return bits; }
    QRect geometry(const QScreen* on) const override;
    QRect workArea(const QScreen* on) const override { return work.isNull() ? geometry(on) : work; }
    bool placesOwnWindows() const override { return placesWindows; }

    int width, height, twips, bits;
    double ratio = 1.0;
    bool placesWindows = true;
    QRect work; // in window units; null: the whole screen
};

// The primary screen in device pixels; empty when there is none (no
// application with a screen).
QSize primaryScreenSize();
