/*
 * Computes the palette's geometry in twips: its rows, its layout and scroll range, each well's
 * rectangle, the well under a click, the offset for a scroll value, the keyboard neighbour and the
 * scroll value that brings a range into view. All are pure functions of the colour count and
 * sizes; the scrolls and scrollMax that paletteLayout returns drive paletteTop and
 * paletteValueShowing, which must be given the same holder height.
 */
#include "panel/PaletteGeometry.h"

#include "runtime/Conversions.h"

#include <algorithm>

int paletteRows(int colours) {
    if (colours <= 0)
        return 0;
    // Division rounded up: 9 colours give 2 + 1 = 3 rows, 8 give exactly 2.
    return colours / 4 + (colours % 4 != 0 ? 1 : 0);
}

PaletteLayout paletteLayout(int colours, int width, int holderHeight, int customHeight) {
    PaletteLayout out;
    out.rows = paletteRows(colours);
    // The width less 50, never below zero, is split into four columns. Example: width 2050 gives
    // cells of 500.
    out.cell = std::max(0, width - 50) / 4;
    // The button starts 25 below the last row: 3 rows of 500 put it at 1525.
    out.customTop = out.rows * out.cell + 25;
    out.customWidth = 4 * out.cell;
    out.height = out.customTop + customHeight;
    const int overflow = out.height - holderHeight;
    // A palette that fits sits at the top and has nothing to scroll; one
    // that is taller by less than half a unit still gets one unit, so its
    // top can be reached.
    out.scrolls = overflow > 0;
    if (out.scrolls)
        out.scrollMax = std::max(1, static_cast<int>(roundHalfEven(overflow / 100.0)));
    return out;
}

QRect paletteWell(int index, int cell) {
    // Example with cell 500: index 5 is column 1, row 1, from (525, 525) to (1000, 1000); the 25
    // at each cell's top left makes the margin and the gap.
    const int c = index % 4;
    const int r = index / 4;
    return QRect(QPoint(c * cell + 25, r * cell + 25), QPoint(c * cell + cell, r * cell + cell));
}

int paletteHit(int colours, double x, double y, int width, int height, int customHeight) {
    const int rows = paletteRows(colours);
    if (rows == 0)
        return -1;
    // Example: width 2000, height 2000, button 500 and 3 rows give columns and rows of 500; a
    // click at (1100, 600) is column 3, row 2, so k = 8 + 3 - 4 = 7, index 6.
    const int columnWidth = static_cast<int>(roundHalfEven(width / 4.0));
    const int rowHeight = static_cast<int>(roundHalfEven((height - customHeight) / double(rows)));
    // A zero width, or a button as tall as the palette, would divide by zero below.
    if (columnWidth <= 0 || rowHeight <= 0)
        return -1;
    const int column = static_cast<int>(roundHalfEven(x)) / columnWidth + 1;
    const int row = static_cast<int>(roundHalfEven(y)) / rowHeight + 1;
    const int k = row * 4 + column - 4;
    // k counts from 1; a click on a blank place of the last row or below the last row gives -1.
    return k >= 1 && k <= colours ? k - 1 : -1;
}

int paletteTop(int value, const PaletteLayout& layout, int holderHeight) {
    if (!layout.scrolls)
        return 0;
    // From scrollMax on, the palette's bottom sits on the holder's bottom. Example: holder 1000,
    // height 2240, scrollMax 12: value 11 gives -1100, value 12 gives -1240.
    if (value > layout.scrollMax - 1)
        return holderHeight - layout.height;
    return -(value * 100);
}

int paletteNeighbour(int index, int colours, PaletteMove move) {
    // An index outside the palette, such as -1 without wells, comes back unchanged.
    if (index < 0 || index >= colours)
        return index;
    int next = index;
    switch (move) {
    case PaletteMove::Left:
        // Left and right stop at the row's edge instead of wrapping to the next row.
        next = index % 4 > 0 ? index - 1 : index;
        break;
    case PaletteMove::Right:
        next = index % 4 < 3 ? index + 1 : index;
        break;
    case PaletteMove::Up:
        next = index - 4;
        break;
    case PaletteMove::Down:
        next = index + 4;
        break;
    }
    // Example: 10 colours, Down from 7 gives 11, past the last well, so the focus stays on 7.
    return next >= 0 && next < colours ? next : index;
}

int paletteValueShowing(int value, const PaletteLayout& layout, int holderHeight, int top,
                        int bottom) {
    if (!layout.scrolls)
        return value;
    // The distance the current value has scrolled the palette's top out of view.
    const int shownTop = -paletteTop(value, layout, holderHeight);
    int wanted = value;
    // Going up takes the unit at or above top; going down rounds up so the bottom shows fully.
    // Example: holder 1000 and bottom 1350 give (350 + 99) / 100 = 4.
    if (top < shownTop)
        wanted = std::max(0, top) / 100;
    else if (bottom > shownTop + holderHeight)
        wanted = (bottom - holderHeight + 99) / 100;
    // Past the last full unit only the end shows the bottom flush.
    return std::clamp(wanted, 0, layout.scrollMax);
}
