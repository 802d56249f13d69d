#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>

// One monitor of the session's layout.
struct Monitor {
    // Where its part lies on a picture of the whole layout, in that
    // picture's pixels: its own pixels, except where a desktop spans one
    // picture over monitors of different scales.
    QRect geometry;
    QRect logical; // as the toolkit and the desktop shells count it
    // The pixels it shows its part in; empty: the size of its geometry.
    QSize pixels;
    QStringList names; // what it is known by: its own name first, then its outputs'
    bool primary = false;

    QSize pixelSize() const { return pixels.isEmpty() ? geometry.size() : pixels; }
};

// The application's screens in device pixels, the primary first; none
// without an application that has screens.
QList<Monitor> qtMonitors();
// A layout of one monitor of that size.
QList<Monitor> singleMonitor(QSize size);
// The rectangle every monitor lies in.
QRect layoutBounds(const QList<Monitor>& monitors);
// What a desktop that spans one picture stretches it over: from the origin
// of the layout's coordinates to the farthest corner of a monitor (the
// whole X screen), or the bounds where a monitor lies left of or above the
// origin.
QRect spannedBounds(const QList<Monitor>& monitors);
// The primary monitor, else the first; none when there is none.
const Monitor* primaryMonitor(const QList<Monitor>& monitors);
