#pragma once

#include <QChar>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

class QScreen;
class QWidget;
class QLineEdit;

// Mode 1 centres the window, its frame included, on the screen it opens
// on, and keeps it inside that screen's work area; any other mode leaves it.
void CenterForm(QWidget* form, int16_t mode);
// Where a window whose frame is `frame` goes, centred on `screen` and then
// moved, as little as it takes, into `work`; a window larger than the work
// area keeps its top-left corner (its title bar) inside it. All in window
// units.
QPoint centredPosition(QSize frame, const QRect& screen, const QRect& work);
// Moves a window so that its frame (`frame`, as windowFrame gives it)
// has its top-left corner at `at`.
void moveFrameTo(QWidget* form, QPoint at, const QMargins& frame);
// The screen a window opens on: its parent's, else the primary screen.
const QScreen* openingScreen(const QWidget* form);
// The frame the window manager puts around a window: its own once it is
// known, else that of another of the program's windows, else a likely one.
QMargins windowFrame(const QWidget* form);
// The largest size a window's inside may have for the window, its frame
// included, to fit into the work area of the screen it opens on.
QSize largestClientSize(const QWidget* form);
// Readies a window each time it is shown: buttons whose captions do not fit
// them at the desktop's font are widened, its texts get room (TextFit.h),
// and a fixed size is kept exact on a screen that scales by a fraction (see
// the .cpp). Safe to call more than once.
void fitWhenShown(QWidget* window);
// For a window that gives its texts room itself: one whose load steps set
// its texts and place its controls calls fitLoadedWindow once they ran;
// the error window sizes itself to its texts. The texts are then not
// fitted as it starts to show.
void leaveTextsToWindow(QWidget* window);
// Fits the texts of a window whose load steps ran; a window that grew is
// centred again when it was centred at `centredAt`, else it stays where its
// steps put it as far as it stays on the work area.
void fitLoadedWindow(QWidget* window, QPoint centredAt);
// Fixes a window's size, exactly also where the screen scales by a fraction:
// for a size set while the window is being shown.
void setFixedWindowSize(QWidget* window, QSize size);
// Decides whether a key typed into a numeric text box is kept: returns the
// key, or 0 when refused. A limit of -1 means any number of digits.
int16_t FilterNumericKey(QLineEdit* textBox, int16_t& keyAscii, int16_t maxIntegerDigits,
                         int16_t maxDecimalDigits);
// The decimal separator of the user's locale, "." or ",".
QChar decimalSeparator();
// Shortens text with an ellipsis in the middle of the path so that it fits
// the control; the full text goes to the tooltip when it was shortened.
QString FitTextToControl(QWidget* control, const QString& text);
