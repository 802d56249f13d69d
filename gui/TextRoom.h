#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The arithmetic of making room in a box of controls placed by hand: when
// some of them grow or move, the ones after them on their row or in their
// column move along, and the box says how much larger it has to become.
// All rectangles are in the box's coordinates.

struct PlacedControl {
    // Where the control is, and the part of it that must stay clear of the
    // others and inside the box: its text where it shows one, else all of it.
    QRect box;
    QRect taken;
    // Both as they were before anything changed.
    QRect boxBefore;
    QRect takenBefore;
    // Whether it grew or moved; only a control that changed pushes others.
    bool changed = false;
    // A box of controls (a frame): at an edge of the box around it that
    // grows, it grows along instead of moving.
    bool stretches = false;

    static PlacedControl at(const QRect& box, const QRect& taken) {
        return {box, taken, box, taken, false, false};
    }
    void moveBy(int dx, int dy);
};

// Whether two controls stood in one line across `along`: on one row for
// Qt::Vertical, in one column for Qt::Horizontal. Their middles lie each
// within the other's extent along it, neither is much larger than the other
// (a frame beside a row is not on it), and neither holds the other; judged
// by their boxes before anything changed.
bool linedUp(const PlacedControl& a, const PlacedControl& b, Qt::Orientation along);

// Moves the controls after each changed one (to its right for
// Qt::Horizontal, below it for Qt::Vertical) along as far as it now
// reaches, keeping the gap they had up to `keepGap`. A control is after
// another when it starts past the other's middle and their extents across
// overlap; a control lying wholly on another (a caption on a frame) is not
// pushed by it. A pushed control pushes the ones after it in turn, and takes
// the ones lined up with it along.
void pushAlong(QList<PlacedControl>& controls, Qt::Orientation orientation, int keepGap);

// Moves the controls after control `t` (starting past its middle along
// `orientation`, overlapping it across) clear of where it reaches now,
// `gap` apart; a control lying wholly on it is not moved.
void moveClearOf(QList<PlacedControl>& controls, qsizetype t, Qt::Orientation orientation, int gap);

// How much the box must grow, across and down, to hold what its controls
// take now inside `inside` (its area within its frame), keeping the margin
// they had at its right and bottom edges up to `keepMargin`; a control that
// reached past an edge before may reach as far as it did.
QSize growthNeeded(const QList<PlacedControl>& controls, const QRect& inside, int keepMargin);

// Follows a box that grew by `growth`: the controls that were not changed
// and ended at its right edge (bottom edge), with the ones on their row
// (column) in the far half, move along with it; those that also started at
// its left edge (top edge), reaching across the whole box, and boxes of
// controls grow with it instead.
void followGrownBox(QList<PlacedControl>& controls, QSize growth);
