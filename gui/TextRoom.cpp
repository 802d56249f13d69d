#include "gui/TextRoom.h"

#include <algorithm>
#include <numeric>

namespace {

// Controls this close to the outermost edge count as standing on it.
constexpr int kEdgeTolerance = 3;

// The two axes as the push sees them: along (the way controls are pushed)
// and across.
struct Axis {
    bool vertical;
    int start(const QRect& r) const { return vertical ? r.top() : r.left(); }
    int end(const QRect& r) const { return vertical ? r.bottom() : r.right(); }
    int middle(const QRect& r) const { return vertical ? r.center().y() : r.center().x(); }
    bool overlapAcross(const QRect& a, const QRect& b) const {
        return vertical ? a.left() <= b.right() && b.left() <= a.right()
                        : a.top() <= b.bottom() && b.top() <= a.bottom();
    }
};

// Whether two controls stood in one line across the push, on one row when
// pushed down, in one column when pushed along: their middles each within
// the other's extent, neither much larger than the other (a frame beside a
// row is not on it), and neither holding the other. By their boxes, which
// line up where their texts may not (an option button's mark and a label's
// two lines).
bool linedUpOn(const Axis& axis, const PlacedControl& a, const PlacedControl& b) {
    const QRect& x = a.boxBefore;
    const QRect& y = b.boxBefore;
    const auto within = [&](const QRect& r, int at) {
        return axis.start(r) <= at && at <= axis.end(r);
    };
    const auto length = [&](const QRect& r) { return axis.end(r) - axis.start(r) + 1; };
    const int low = std::min(length(x), length(y));
    const int high = std::max(length(x), length(y));
    return 2 * high <= 5 * low && within(x, axis.middle(y)) && within(y, axis.middle(x)) &&
           !x.contains(y) && !y.contains(x);
}

} // namespace

bool linedUp(const PlacedControl& a, const PlacedControl& b, Qt::Orientation along) {
    return linedUpOn(Axis{along == Qt::Vertical}, a, b);
}

void PlacedControl::moveBy(int dx, int dy) {
    box.translate(dx, dy);
    taken.translate(dx, dy);
    if (dx != 0 || dy != 0)
        changed = true;
}

void pushAlong(QList<PlacedControl>& controls, Qt::Orientation orientation, int keepGap) {
    const Axis axis{orientation == Qt::Vertical};
    QList<qsizetype> order(controls.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return axis.start(controls[a].takenBefore) < axis.start(controls[b].takenBefore);
    });
    // Until nothing moves: a push moves what lies after, and a control
    // pushed takes the ones lined up with it along.
    for (bool moved = true; moved;) {
        moved = false;
        for (const qsizetype s : order) {
            PlacedControl& after = controls[s];
            int shift = 0;
            for (const qsizetype p : order) {
                const PlacedControl& before = controls[p];
                if (p == s || !before.changed ||
                    axis.middle(before.takenBefore) >= axis.start(after.takenBefore) ||
                    !axis.overlapAcross(before.taken, after.taken) ||
                    before.boxBefore.contains(after.boxBefore))
                    continue;
                const int gap = axis.start(after.takenBefore) - axis.end(before.takenBefore) - 1;
                // Apart before: as far apart now, up to the gap kept.
                // Overlapping before (a caption on a frame's edge): as they
                // overlapped.
                const int wanted =
                    gap >= 0 ? axis.end(before.taken) + 1 + std::min(gap, keepGap)
                             : axis.start(after.takenBefore) +
                                   (axis.end(before.taken) - axis.end(before.takenBefore));
                shift = std::max(shift, wanted - axis.start(after.taken));
            }
            // Pushed as far as the ones lined up with it were pushed.
            const int already = axis.start(after.taken) - axis.start(after.takenBefore);
            for (const qsizetype m : order) {
                const PlacedControl& mate = controls[m];
                const int pushed = axis.start(mate.taken) - axis.start(mate.takenBefore);
                if (m != s && pushed > 0 && linedUpOn(axis, mate, after))
                    shift = std::max(shift, pushed - already);
            }
            if (shift > 0) {
                after.moveBy(axis.vertical ? 0 : shift, axis.vertical ? shift : 0);
                moved = true;
            }
        }
    }
}

void moveClearOf(QList<PlacedControl>& controls, qsizetype t, Qt::Orientation orientation,
                 int gap) {
    const Axis axis{orientation == Qt::Vertical};
    const PlacedControl reaching = controls[t];
    for (qsizetype j = 0; j < controls.size(); ++j) {
        PlacedControl& other = controls[j];
        if (j == t || axis.start(other.takenBefore) <= axis.middle(reaching.takenBefore) ||
            !axis.overlapAcross(other.taken, reaching.taken) ||
            other.boxBefore.contains(reaching.boxBefore))
            continue;
        const int shift = axis.end(reaching.taken) + 1 + gap - axis.start(other.taken);
        if (shift > 0)
            other.moveBy(axis.vertical ? 0 : shift, axis.vertical ? shift : 0);
    }
}

QSize growthNeeded(const QList<PlacedControl>& controls, const QRect& inside, int keepMargin) {
    int rightBefore = inside.left() - 1, bottomBefore = inside.top() - 1;
    int right = rightBefore, bottom = bottomBefore;
    // Before, by the controls' boxes: a text cut off at its box's edge
    // reached no further.
    for (const PlacedControl& c : controls) {
        rightBefore = std::max(rightBefore, c.boxBefore.right());
        bottomBefore = std::max(bottomBefore, c.boxBefore.bottom());
        right = std::max(right, c.taken.right());
        bottom = std::max(bottom, c.taken.bottom());
    }
    // What reached past the edge already (a control the box shows in part
    // by design) may reach as far as it did.
    const auto grow = [keepMargin](int reach, int reachBefore, int edge) {
        const int allowed =
            reachBefore >= edge ? reachBefore : edge - std::min(edge - reachBefore, keepMargin);
        return std::max(0, reach - allowed);
    };
    return {grow(right, rightBefore, inside.right()), grow(bottom, bottomBefore, inside.bottom())};
}

void followGrownBox(QList<PlacedControl>& controls, QSize growth) {
    if (controls.isEmpty())
        return;
    QRect extent;
    for (const PlacedControl& c : controls)
        extent |= c.takenBefore;
    const auto follow = [&](const Axis& axis, int by) {
        if (by <= 0)
            return;
        const Axis across{!axis.vertical};
        // At the edge: the controls ending there, and the ones lined up
        // with them in the far half (the buttons of a row kept to the right).
        QList<bool> atEdge(controls.size(), false);
        for (qsizetype i = 0; i < controls.size(); ++i)
            atEdge[i] = axis.end(controls[i].takenBefore) >= axis.end(extent) - kEdgeTolerance;
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = 0; j < controls.size() && !atEdge[i]; ++j) {
                atEdge[i] =
                    j != i &&
                    axis.end(controls[j].takenBefore) >= axis.end(extent) - kEdgeTolerance &&
                    axis.start(controls[i].takenBefore) > axis.middle(extent) &&
                    linedUpOn(across, controls[i], controls[j]);
            }
        }
        for (qsizetype i = 0; i < controls.size(); ++i) {
            PlacedControl& c = controls[i];
            if (c.changed || !atEdge[i])
                continue;
            // Reaching across the whole box, or a box itself: it grows with it.
            if (c.stretches || axis.start(c.takenBefore) <= axis.start(extent) + kEdgeTolerance) {
                (axis.vertical ? c.box.setBottom(c.box.bottom() + by)
                               : c.box.setRight(c.box.right() + by));
                (axis.vertical ? c.taken.setBottom(c.taken.bottom() + by)
                               : c.taken.setRight(c.taken.right() + by));
                c.changed = true;
            } else {
                c.moveBy(axis.vertical ? 0 : by, axis.vertical ? by : 0);
            }
        }
    };
    follow(Axis{false}, growth.width());
    follow(Axis{true}, growth.height());
}
