/*
 * Widens push buttons whose captions do not fit them. fitButtonsToText groups a window's captioned
 * buttons into rows by parent widget, top and height. It measures each button with neededWidth.
 * Only for a row where some button is too narrow does it pass the row's geometries and widths to
 * widenedRow, then apply the returned rectangles in the same left-to-right order.
 */
#include "gui/ButtonFit.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <map>

QList<QRect> widenedRow(const QList<QRect>& row, const QList<int>& needed, int containerWidth) {
    if (row.isEmpty())
        return row;
    QList<QRect> out;
    int x = row.first().left();
    // Worked example: a container 400 wide holds buttons at 300..349 and 360..399, and they need
    // 70 and 40. They become 300..369 and 380..419, so grown is 20. The row ends in the right half
    // (400 > 200), so the shift is -20, which the right-edge clamp (399 - 419) also allows. The
    // result is 280..349 and 360..399.
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0)
            x += row[i].left() - row[i - 1].right() - 1; // the gap as it was
        QRect r = row[i];
        r.moveLeft(x);
        // needed.value(i) gives 0 past the end of needed, so a button without a measured width
        // keeps its own width.
        r.setWidth(std::max(row[i].width(), needed.value(i)));
        out << r;
        x = r.right() + 1;
    }
    const int grown = out.last().right() - row.last().right();
    const bool rightAligned = row.last().right() + 1 > containerWidth / 2;
    int shift = rightAligned ? -grown : 0;
    // Inside the container: the right edge first, then the left one.
    shift = std::min(shift, containerWidth - 1 - out.last().right());
    // The left clamp comes after the right one, so a row wider than its container ends up flush
    // with the left edge.
    shift = std::max(shift, -out.first().left());
    for (QRect& r : out)
        r.translate(shift, 0);
    return out;
}

int neededWidth(const QPushButton* button) {
    QString caption = button->text();
    // An ampersand marks a mnemonic and is not drawn, while a doubled one shows as a literal &.
    // The placeholder keeps doubled ones out of the removal.
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&');
    caption.replace(u'\x01', u'&');
    int content = button->fontMetrics().horizontalAdvance(caption);
    if (!button->icon().isNull())
        content += button->iconSize().width() + 4;
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle* style = button->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    return content + 2 * margin + 2 * frame;
}

void fitButtonsToText(QWidget* window) {
    // Rows: buttons of one container whose tops and heights agree.
    std::map<std::pair<QWidget*, std::pair<int, int>>, QList<QPushButton*>> rows;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        // Windows, parentless buttons and buttons without a caption are never resized.
        if (b->text().isEmpty() || b->isWindow() || !b->parentWidget())
            continue;
        rows[{b->parentWidget(), {b->y(), b->height()}}] << b;
    }
    for (auto& [key, buttons] : rows) {
        std::sort(buttons.begin(), buttons.end(),
                  [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
        QList<QRect> places;
        QList<int> needed;
        bool tooNarrow = false;
        for (const QPushButton* b : buttons) {
            places << b->geometry();
            needed << neededWidth(b);
            tooNarrow |= needed.last() > b->width();
        }
        if (!tooNarrow)
            continue;
        const QList<QRect> widened = widenedRow(places, needed, key.first->width());
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setGeometry(widened[i]);
    }
}
