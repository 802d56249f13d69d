#pragma once

#include "panel/PaletteGeometry.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QWidget>
#include <cstdint>

// The control panel's own drawn controls.

// The preview: the rendered wallpaper scaled into a display rectangle and
// clipped, on the selection's colour. It keeps only the picture at the
// size shown, never the rendered wallpaper.
class PreviewImage final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewImage(QWidget* parent = nullptr);

    void setBackColor(const QColor& colour);
    QColor backColor() const { return back_; }
    // Shows `rendered` in the rectangle `display` (this widget's pixels,
    // fractions allowed, larger than the widget allowed), painting only
    // inside `clip`.
    void setPicture(const QImage& rendered, const QRectF& display, const QRect& clip);
    void clearPicture();
    bool hasPicture() const { return !picture_.isNull(); }
    // The picture as it is shown, and where.
    const QImage& picture() const { return picture_; }
    QRectF displayRect() const { return display_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor back_;
    QImage picture_;
    QRectF display_;
    QRect clip_;
};

// A divider line of one colour, one pixel wide or high.
class DividerLine final : public QWidget {
    Q_OBJECT
public:
    DividerLine(QWidget* parent, const char* name, const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// The palette of colour wells, drawn from its layout in twips. The keys
// reach the wells too: the arrows move the focus from well to well and the
// space bar chooses the well with the focus, which a ring shows. A screen
// reader finds it as a list whose items are the wells, named by colour.
class PaletteCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit PaletteCanvas(QWidget* parent = nullptr);

    // The colours (&H00BBGGRR), the layout and the colour of the places
    // without a well.
    void setPalette(const QList<int32_t>& colours, const PaletteLayout& layout,
                    const QColor& blank);

    int wellCount() const { return static_cast<int>(colours_.size()); }
    int32_t wellColor(int index) const;
    // A well's place, in this widget's pixels.
    QRect wellRect(int index) const;
    // The well the keys act on; -1 without wells.
    int currentWell() const { return current_; }
    void setCurrentWell(int index);
    // Chooses a well as the space bar does.
    void chooseWell(int index);

signals:
    // Any mouse button, at a position in twips.
    void mouseDown(Qt::MouseButton button, double x, double y);
    // The space bar, or a screen reader's press, on a well.
    void wellChosen(int index);
    // The well with the focus moved, or the focus came: the palette's
    // holder should show it.
    void showWell(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Tells a screen reader which well has the focus.
    void announceCurrentWell();

    QList<int32_t> colours_;
    PaletteLayout layout_;
    QColor blank_;
    int current_ = -1;
};
