#pragma once

#include <QList>
#include <QRect>

class QPushButton;
class QWidget;

// A row of buttons side by side, left to right, widened to the widths
// their captions need (a button never narrows): the gaps between them stay.
// A row that ends in the right half of its container keeps its right edge,
// another its left edge; a row pushed past an edge of the container is
// moved back inside as far as it can go.
QList<QRect> widenedRow(const QList<QRect>& row, const QList<int>& needed, int containerWidth);

// The width a button needs to show its caption (and picture) whole in the
// style and font it has.
int neededWidth(const QPushButton* button);

// Widens the buttons of a window whose captions do not fit them at the
// desktop's font, row by row; buttons that fit are left as they are.
void fitButtonsToText(QWidget* window);
