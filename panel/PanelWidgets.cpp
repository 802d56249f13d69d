/*
 * Implements the preview, the divider line and the palette of colour wells as widgets that paint
 * themselves. PreviewImage keeps the picture scaled once to the device pixels of its display
 * rectangle, so painting only draws it. PaletteCanvas takes its colours and twip layout from
 * setPalette, turns each well into pixels through wellRect, sends mouse presses out in twips and
 * moves between wells with paletteNeighbour. Keys and a screen reader's press both go through
 * setCurrentWell and chooseWell, which repaint, emit showWell and wellChosen and announce the
 * well.
 */
#include "panel/PanelWidgets.h"

#include "gui/forms/FormKit.h"
#include "panel/PaletteAccessible.h"
#include "panel/PanelColors.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent) {}

void PreviewImage::setBackColor(const QColor& colour) {
    back_ = colour;
    update();
}

void PreviewImage::setPicture(const QImage& rendered, const QRectF& display, const QRect& clip) {
    display_ = display;
    clip_ = clip;
    const qreal ratio = devicePixelRatioF();
    // Sized to the display rectangle's device pixels, rounded up and at least 1. Example: 200.5 by
    // 150 at ratio 2 gives 401 by 300.
    const QSize size(std::max(1, int(std::ceil(display.width() * ratio))),
                     std::max(1, int(std::ceil(display.height() * ratio))));
    // A rendered image already of that size is kept without scaling.
    picture_ = rendered.size() == size
                   ? rendered
                   : rendered.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With the ratio set, the image's logical size matches the display rectangle.
    picture_.setDevicePixelRatio(ratio);
    update();
}

void PreviewImage::clearPicture() {
    picture_ = QImage();
    display_ = QRectF();
    update();
}

void PreviewImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without a colour of its own the preview shows the button colour.
    p.fillRect(rect(), back_.isValid() ? back_ : palette().color(QPalette::Button));
    if (picture_.isNull())
        return;
    // The clip is held inside the widget, so a display rectangle larger than the widget is cut
    // there.
    p.setClipRect(clip_.intersected(rect()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(display_, picture_);
}

DividerLine::DividerLine(QWidget* parent, const char* name, const QColor& colour)
    : QWidget(parent), colour_(colour) {
    setObjectName(QString::fromLatin1(name));
}

void DividerLine::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colour_);
}

PaletteCanvas::PaletteCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    installPaletteAccessibility();
}

void PaletteCanvas::setPalette(const QList<int32_t>& colours, const PaletteLayout& layout,
                               const QColor& blank) {
    colours_ = colours;
    layout_ = layout;
    blank_ = blank;
    // The current well carries over where it can, clamped to the new last well; -1 becomes 0 on a
    // first palette with colours. No signal or announcement goes out for this.
    current_ = colours_.isEmpty() ? -1 : std::clamp(current_, 0, wellCount() - 1);
    update();
}

int32_t PaletteCanvas::wellColor(int index) const {
    // An index out of range gives 0 rather than failing.
    return index >= 0 && index < wellCount() ? colours_[index] : 0;
}

QRect PaletteCanvas::wellRect(int index) const {
    const QRect tw = paletteWell(index, layout_.cell);
    // The twip rectangle's corners are converted on their own axes.
    return QRect(QPoint(kit::px(tw.left()), kit::pxY(tw.top())),
                 QPoint(kit::px(tw.right()), kit::pxY(tw.bottom())));
}

void PaletteCanvas::setCurrentWell(int index) {
    // An index out of range or already current is ignored, so no repaint, signal or announcement
    // repeats.
    if (index < 0 || index >= wellCount() || index == current_)
        return;
    current_ = index;
    update();
    emit showWell(index);
    // A screen reader hears the move only while the palette has the focus.
    if (hasFocus())
        announceCurrentWell();
}

void PaletteCanvas::chooseWell(int index) {
    if (index < 0 || index >= wellCount())
        return;
    // The well becomes current first, so the holder shows it and a reader hears it before
    // wellChosen goes out.
    setCurrentWell(index);
    emit wellChosen(index);
}

void PaletteCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), blank_);
    // A default-constructed palette is used for the well colours, not the widget's.
    const auto rgb = [](int32_t c) { return paintColor(c, QPalette()); };
    const int n = wellCount();
    // Every place of the full rows is visited, so places past the last colour are blanked.
    for (int i = 0; i < layout_.rows * 4; ++i) {
        const QRect well = wellRect(i);
        const int x0 = well.left(), y0 = well.top();
        const int x1 = well.right(), y1 = well.bottom();
        if (i >= n) {
            // No colour here: the place shows no well.
            p.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1 - 1)), blank_);
            continue;
        }
        // A sunken well: dark above and to the left, light below and right.
        p.setPen(rgb(0x808080));
        p.drawLine(x0, y0, x1, y0);
        p.drawLine(x0, y0, x0, y1);
        p.setPen(rgb(0x303030));
        p.drawLine(x0 + 1, y0 + 1, x1 - 1, y0 + 1);
        p.drawLine(x0 + 1, y0 + 1, x0 + 1, y1 - 1);
        p.setPen(rgb(0xE8E8E8));
        p.drawLine(x0, y1, x1, y1);
        p.drawLine(x1, y0, x1, y1);
        p.setPen(rgb(0xF0F0F0));
        p.drawLine(x0 + 1, y1 - 1, x1 - 1, y1 - 1);
        p.drawLine(x1 - 1, y0 + 1, x1 - 1, y1 - 1);
        // The colour fills the inside of the two-pixel bevel.
        p.fillRect(QRect(QPoint(x0 + 2, y0 + 2), QPoint(x1 - 2, y1 - 2)), rgb(colours_[i]));
    }
    if (hasFocus() && current_ >= 0) {
        // The focus: a ring in the selection colour over the well's bevel,
        // with a light line inside it that parts it from any colour.
        const QRect well = wellRect(current_);
        const auto ring = [](const QRect& outer, int width) {
            QPainterPath path;
            path.addRect(outer);
            path.addRect(outer.adjusted(width, width, -width, -width));
            return path;
        };
        // The two-pixel ring covers the bevel and the one-pixel ring lies just inside it.
        p.fillPath(ring(well, 2), palette().color(QPalette::Highlight));
        p.fillPath(ring(well.adjusted(2, 2, -2, -2), 1),
                   palette().color(QPalette::HighlightedText));
    }
}

void PaletteCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Pixels become twips through one pixel's worth of twips on each axis, matching the units
    // paletteHit takes.
    emit mouseDown(event->button(), at.x() * kit::twipsX(1), at.y() * kit::twipsY(1));
}

void PaletteCanvas::keyPressEvent(QKeyEvent* event) {
    // Without wells, or with any modifier but the keypad's, the key goes on to QWidget.
    if (current_ < 0 || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::optional<PaletteMove> move;
    switch (event->key()) {
    case Qt::Key_Left:
        move = PaletteMove::Left;
        break;
    case Qt::Key_Right:
        move = PaletteMove::Right;
        break;
    case Qt::Key_Up:
        move = PaletteMove::Up;
        break;
    case Qt::Key_Down:
        move = PaletteMove::Down;
        break;
    case Qt::Key_Space:
        chooseWell(current_);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // An edge or a blank place gives back the same index, which setCurrentWell ignores.
    setCurrentWell(paletteNeighbour(current_, wellCount(), *move));
}

void PaletteCanvas::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
    // The palette itself has the focus now; which of its wells has it is
    // told once that has been announced.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The focus may have gone again before the queued call runs, so it is checked once
            // more.
            if (hasFocus())
                announceCurrentWell();
        },
        Qt::QueuedConnection);
    // Coming into focus asks the holder to bring the current well into view.
    if (current_ >= 0)
        emit showWell(current_);
}

void PaletteCanvas::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void PaletteCanvas::announceCurrentWell() {
    // Nothing is sent without a current well or while no accessibility client is active.
    if (current_ < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child index is the well's index, matching PaletteAccessible, where the wells come first.
    focus.setChild(current_);
    QAccessible::updateAccessibility(&focus);
}
