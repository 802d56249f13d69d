#pragma once

class QWidget;

// The forms place their controls by hand, in sizes drawn for a small font;
// at a desktop's larger font a text can be cut off at the edge of its
// control or run into the control beside it, and a drop-down list can be
// too narrow for its longest item. fitTextsToRoom gives each such control
// room before the window shows, its text staying as it is:
// - it widens away from the side its text keeps to, and the controls after
//   it on its row move along while their box has room; else, unless that
//   takes it out of line with its column, it moves into the room before it;
// - a label of several words that still lacks more than a little breaks
//   into lines, as wide as it can be, and grows down; anything else takes
//   the room it needs and the box around it grows;
// - whatever grows or moves pushes what lies after it along its row or down
//   its column, with the controls lined up with it; a box (a frame, a page)
//   that no longer holds its controls grows, and so on up to the window,
//   which grows as far as the screen's work area allows; the controls at a
//   box's right and bottom edges (a window's buttons) move with them.
// A text on a painted box (a colour swatch) keeps clear of its edges. A box
// laid out by a layout is given at least what its layout needs. A control
// the window hides is left alone, but pages shown one at a time in one
// place all count. A window whose texts fit is left exactly as it is.
// Returns whether the window's size changed.
bool fitTextsToRoom(QWidget* window);
