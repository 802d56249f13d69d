#include "gui/TextFit.h"

#include "gui/FormHelpers.h"
#include "gui/TextRoom.h"
#include "gui/forms/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The room a text that was short of room gets beyond its bare need, so that
// the small differences in how desktops render a font don't cut it again.
constexpr int kSpare = 2;
// How far past its present size a control is tried.
constexpr int kFarthest = 4096;

enum class Kind { Other, Label, Check, Option, Choice };

// Only the plain classes: a control that lays out its own text
// (WrappingLabel, WrappedOption) is sized by its window.
Kind kindOf(const QWidget* w) {
    const QMetaObject* type = w->metaObject();
    if (type == &QLabel::staticMetaObject) {
        const auto* label = static_cast<const QLabel*>(w);
        const bool rich =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        return label->text().isEmpty() || !label->pixmap().isNull() || rich ? Kind::Other
                                                                            : Kind::Label;
    }
    if (type == &QComboBox::staticMetaObject)
        return static_cast<const QComboBox*>(w)->count() > 0 ? Kind::Choice : Kind::Other;
    if (type == &QCheckBox::staticMetaObject || type == &QRadioButton::staticMetaObject) {
        if (static_cast<const QAbstractButton*>(w)->text().isEmpty())
            return Kind::Other;
        return type == &QCheckBox::staticMetaObject ? Kind::Check : Kind::Option;
    }
    return Kind::Other;
}

// A box of controls placed by hand or by a layout: a plain widget, frame
// or group box that holds controls. A control made of parts (a list, a
// drop-down list, a tab strip) sizes its own parts.
bool isBox(const QWidget* w) {
    const QMetaObject* type = w->metaObject();
    if (type != &QWidget::staticMetaObject && type != &QFrame::staticMetaObject &&
        type != &QGroupBox::staticMetaObject)
        return false;
    for (const QObject* child : w->children()) {
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow())
            return true;
    }
    return false;
}

QString shownText(QString text, bool mnemonic) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (mnemonic)
        text = kit::withoutAccessKeys(text);
    return text;
}

// Where text drawn into `r` with the flags of QPainter::drawText puts ink:
// down, the glyphs' outlines; across, at least each line's advance.
QRect drawnText(const QFont& font, const QRect& r, int flags, const QString& text) {
    const QFontMetrics metrics(font);
    const bool wrap = flags & Qt::TextWordWrap;
    QStringList lines;
    for (const QString& paragraph : shownText(text, flags & Qt::TextShowMnemonic).split(u'\n')) {
        if (!wrap || paragraph.isEmpty()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(0, r.width()));
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    const int lineHeight = metrics.ascent() + metrics.descent();
    const int step = lineHeight + metrics.leading();
    const int block = int(lines.size()) * step - metrics.leading();
    int top = r.top();
    if (flags & Qt::AlignBottom)
        top = r.bottom() + 1 - block;
    else if (flags & Qt::AlignVCenter)
        top = r.top() + int(std::floor((r.height() - block) / 2.0));
    QRect ink;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = wrap ? lines[i].trimmed() : lines[i];
        const QRect glyphs = metrics.tightBoundingRect(line);
        if (glyphs.isEmpty())
            continue;
        const int width = metrics.horizontalAdvance(line);
        int x = r.left();
        if (flags & Qt::AlignRight)
            x = r.right() + 1 - width;
        else if (flags & Qt::AlignHCenter)
            x = r.left() + int(std::floor((r.width() - width) / 2.0));
        // Across, the whole advance as well: how far a glyph's pixels
        // reach past its outline depends on the desktop's hinting.
        const QRect drawn = glyphs.translated(x, top + i * step + metrics.ascent());
        ink |= drawn | QRect(x, drawn.top(), width, drawn.height());
    }
    return ink;
}

QRect labelExtent(const QLabel* label, QSize size, bool wrap) {
    QRect r = QRect(QPoint(0, 0), size).marginsRemoved(label->contentsMargins());
    const int margin = label->margin();
    r.adjust(margin, margin, -margin, -margin);
    const Qt::Alignment align =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = QFontMetrics(label->font()).horizontalAdvance(u'x') / 2 - margin;
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            r.setLeft(r.left() + indent);
        if (align & Qt::AlignRight)
            r.setRight(r.right() - indent);
        if (align & Qt::AlignTop)
            r.setTop(r.top() + indent);
        if (align & Qt::AlignBottom)
            r.setBottom(r.bottom() - indent);
    }
    int flags = int(align);
    if (wrap)
        flags |= Qt::TextWordWrap;
    if (label->buddy())
        flags |= Qt::TextShowMnemonic;
    return drawnText(label->font(), r, flags, label->text());
}

QRect buttonExtent(const QAbstractButton* button, QSize size, bool check) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = QRect(QPoint(0, 0), size);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle* style = button->style();
    const QRect contents = style->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    const QRect indicator = style->subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
    const int flags =
        int(QStyle::visualAlignment(button->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)) |
        Qt::TextShowMnemonic;
    return drawnText(button->font(), contents, flags, button->text()) | indicator;
}

// A drop-down list shows any of its items in its field: it needs a field as
// wide as the widest, which its box reaches past when it is too narrow.
QRect choiceExtent(const QComboBox* choice, QSize size) {
    QStyleOptionComboBox option;
    option.initFrom(choice);
    option.rect = QRect(QPoint(0, 0), size);
    option.editable = choice->isEditable();
    option.frame = choice->hasFrame();
    const QRect field = choice->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, choice);
    const QFontMetrics metrics(choice->font());
    int widest = 0;
    for (int i = 0; i < choice->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(choice->itemText(i)));
    // The styles keep a pixel free at each end of the field.
    const int short_ = std::max(0, widest + 2 - field.width());
    return QRect(0, 0, size.width() + short_, size.height());
}

QRect extentOf(const QWidget* w, QSize size, bool wrap) {
    switch (kindOf(w)) {
    case Kind::Label:
        return labelExtent(static_cast<const QLabel*>(w), size, wrap);
    case Kind::Check:
        return buttonExtent(static_cast<const QAbstractButton*>(w), size, true);
    case Kind::Option:
        return buttonExtent(static_cast<const QAbstractButton*>(w), size, false);
    case Kind::Choice:
        return choiceExtent(static_cast<const QComboBox*>(w), size);
    case Kind::Other:
        break;
    }
    return {};
}

bool wraps(const QWidget* w) {
    return kindOf(w) == Kind::Label && static_cast<const QLabel*>(w)->wordWrap();
}

// The smallest length from `from` on at which `fits` holds, if any.
template <class Fits> std::optional<int> smallest(int from, Fits fits) {
    if (fits(from))
        return from;
    int low = from, high = from + kFarthest;
    if (!fits(high))
        return std::nullopt;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? high : low) = middle;
    }
    return high;
}

// A label painted on a box of its own or filling a painted box (a colour
// swatch): the box's edges show.
bool onPaintedBox(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return kindOf(w) == Kind::Label &&
           (w->autoFillBackground() ||
            (parent && parent->autoFillBackground() && w->geometry() == parent->rect()));
}

// A text on a painted box keeps clear of its edges: a text that touches
// them looks cut off.
int paddingOf(const QWidget* w) {
    return onPaintedBox(w) ? kSpare : 0;
}

int widthFor(const QWidget* w, QSize size, bool wrap) {
    const int pad = paddingOf(w);
    const auto fits = [&](int width) {
        const QRect e = extentOf(w, QSize(width, size.height()), wrap);
        return e.isEmpty() || (e.left() >= pad && e.right() < width - pad);
    };
    return smallest(size.width(), fits).value_or(size.width());
}

int heightFor(const QWidget* w, QSize size, bool wrap) {
    const auto fits = [&](int height) {
        const QRect e = extentOf(w, QSize(size.width(), height), wrap);
        return e.isEmpty() || (e.top() >= 0 && e.bottom() < height);
    };
    return smallest(size.height(), fits).value_or(size.height());
}

// What a control takes in its box: its text (and what it paints behind it),
// or the whole of it for any other control.
QRect takenAt(const QWidget* w, const QRect& box, bool wrap) {
    const QRect e = extentOf(w, box.size(), wrap);
    if (e.isEmpty())
        return box;
    const QRect text = e.translated(box.topLeft());
    return w->autoFillBackground() || onPaintedBox(w) || kindOf(w) == Kind::Choice ? text | box
                                                                                   : text;
}

struct Spacing {
    // The gaps kept between controls that move along (and before the
    // control beside a text), and the margin kept at a box's edges.
    int gapAcross;
    int gapDown;
    int margin;
};

struct Row {
    QList<QWidget*> widgets;
    QList<PlacedControl> placed;
    QRect inside;
    Spacing spacing;
};

bool overlapDown(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Moves the controls beside a text clear of its end, then what lies after
// them.
void clearBeside(Row& row, qsizetype t) {
    moveClearOf(row.placed, t, Qt::Horizontal, row.spacing.gapAcross);
    pushAlong(row.placed, Qt::Horizontal, row.spacing.gapAcross);
}

// The text's box set to `box`; what lies beside it moves clear. Returns how
// far the controls then reach past the right edge of the box they are in.
int trySpan(Row& row, qsizetype t, const QRect& box, bool wrap) {
    PlacedControl& text = row.placed[t];
    const QRect before = text.box;
    text.box = box;
    text.taken = takenAt(row.widgets[t], box, wrap);
    text.changed = text.changed || box != before;
    clearBeside(row, t);
    return growthNeeded(row.placed, row.inside, row.spacing.margin).width();
}

// The room a text has on its left: up to the control before it on its row,
// or the edge of its box.
int roomBefore(const Row& row, qsizetype t) {
    const PlacedControl& text = row.placed[t];
    int edge = row.inside.left();
    for (qsizetype j = 0; j < row.placed.size(); ++j) {
        const PlacedControl& other = row.placed[j];
        if (j == t || other.taken.right() >= text.taken.left() ||
            !overlapDown(other.taken, text.taken) || other.box.contains(text.box))
            continue;
        edge = std::max(edge, other.taken.right() + 1 + row.spacing.gapAcross);
    }
    return std::max(0, text.taken.left() - edge);
}

// The right end of the room a text can take without moving anything.
int freeEnd(const Row& row, qsizetype t) {
    const PlacedControl& text = row.placed[t];
    int end = row.inside.right();
    for (qsizetype j = 0; j < row.placed.size(); ++j) {
        const PlacedControl& other = row.placed[j];
        if (j == t || other.takenBefore.left() <= text.takenBefore.center().x() ||
            !overlapDown(other.taken, text.taken) || other.boxBefore.contains(text.boxBefore))
            continue;
        end = std::min(end, other.taken.left() - 1 - row.spacing.gapAcross);
    }
    return end;
}

void fitAcross(Row& row, qsizetype t) {
    QWidget* w = row.widgets[t];
    const PlacedControl start = row.placed[t];
    const bool wrap = wraps(w);
    const QRect box = start.box;
    const int needed = widthFor(w, box.size(), wrap);
    const QRect beside = takenAt(w, box, wrap);
    const int end = freeEnd(row, t);
    bool blocked = false;
    for (qsizetype j = 0; j < row.placed.size(); ++j) {
        const PlacedControl& other = row.placed[j];
        if (j != t && other.takenBefore.left() > start.takenBefore.center().x() &&
            overlapDown(other.taken, start.taken) && !other.boxBefore.contains(start.boxBefore) &&
            other.taken.left() <= beside.right() + 1)
            blocked = true;
    }
    if (needed <= box.width() && !blocked)
        return;
    const Qt::Alignment align = kindOf(w) == Kind::Label
                                    ? static_cast<const QLabel*>(w)->alignment()
                                    : Qt::Alignment(Qt::AlignLeft);
    // The box widened on the side its text is not anchored to.
    const int more = std::max(0, needed - box.width()) + kSpare;
    QRect wide = box;
    if (align & Qt::AlignRight)
        wide.setLeft(box.left() - more);
    else if (align & Qt::AlignHCenter)
        wide.adjust(-(more / 2), 0, more - more / 2, 0);
    else
        wide.setRight(box.right() + more);
    // A box grows to the right and down only.
    if (wide.left() < std::min(box.left(), row.inside.left()))
        wide.moveLeft(std::min(box.left(), row.inside.left()));
    Row tried = row;
    const int over = trySpan(tried, t, wide, wrap);
    if (over == 0) {
        row = tried;
        return;
    }
    // Then moved into the room before it, unless that takes it out of line
    // with the column it stands in.
    bool inColumn = false;
    for (qsizetype j = 0; j < row.placed.size() && !inColumn; ++j)
        inColumn = j != t && linedUp(row.placed[j], start, Qt::Horizontal);
    const int before = inColumn ? 0 : roomBefore(row, t);
    const int back = std::min(before, over + kSpare);
    Row shifted = row;
    if (back > 0 && trySpan(shifted, t, wide.translated(-back, 0), wrap) == 0) {
        row = shifted;
        return;
    }
    // A label of several words that lacks more than a little breaks into
    // lines, as wide as it can be without moving anything, and grows down.
    if (kindOf(w) == Kind::Label && over > row.spacing.gapAcross &&
        static_cast<const QLabel*>(w)->text().trimmed().contains(u' ')) {
        QRect broad = box;
        broad.setRight(std::max(end, broad.left()));
        if (widthFor(w, broad.size(), true) <= broad.width()) {
            const int tall = heightFor(w, broad.size(), true);
            broad.setHeight(std::max(box.height(), tall + kSpare));
            static_cast<QLabel*>(w)->setWordWrap(true);
            PlacedControl& text = row.placed[t];
            text.box = broad;
            text.taken = takenAt(w, broad, true);
            text.changed = true;
            return;
        }
    }
    // Else its box takes the room it needs, and the box it is in grows.
    if (back > 0)
        row = shifted;
    else
        row = tried;
}

void fitDown(Row& row, qsizetype t) {
    QWidget* w = row.widgets[t];
    PlacedControl& text = row.placed[t];
    const bool wrap = wraps(w);
    const int needed = heightFor(w, text.box.size(), wrap);
    if (needed > text.box.height()) {
        const int more = needed - text.box.height() + kSpare;
        const Qt::Alignment align = kindOf(w) == Kind::Label
                                        ? static_cast<const QLabel*>(w)->alignment()
                                        : Qt::Alignment(Qt::AlignVCenter);
        QRect tall = text.box;
        tall.setBottom(tall.bottom() + more);
        if (align & Qt::AlignVCenter) {
            // Grown both ways the text stays where it is, unless that takes
            // it into what lies above.
            QRect both = text.box.adjusted(0, -(more / 2), 0, more - more / 2);
            const QRect taken = takenAt(w, both, wrap);
            bool free = taken.top() >= row.inside.top();
            for (qsizetype j = 0; j < row.placed.size() && free; ++j) {
                const PlacedControl& other = row.placed[j];
                // What lies below is pushed down anyway.
                if (j == t || other.boxBefore.contains(text.boxBefore) ||
                    other.takenBefore.top() > text.takenBefore.center().y())
                    continue;
                free = !other.taken.intersects(taken);
            }
            if (free)
                tall = both;
        }
        text.box = tall;
        text.taken = takenAt(w, tall, wrap);
        text.changed = true;
    }
    if (text.changed)
        moveClearOf(row.placed, t, Qt::Vertical, row.spacing.gapDown);
}

void setBox(QWidget* w, const QRect& box) {
    if (w->geometry() == box)
        return;
    if (w->minimumSize() == w->maximumSize())
        w->setFixedSize(box.size());
    w->setGeometry(box);
}

// A control the window hides once its load steps ran is out of use: it
// takes no room. So is a hidden box where others show (its place taken by
// other controls), unless it stands in the very place of one of them, as
// the pages of a window that shows one at a time.
bool outOfUse(const QWidget* w, const QList<QWidget*>& siblings) {
    if (!w->isHidden())
        return false;
    if (!isBox(w))
        return true;
    bool overlaps = false;
    for (const QWidget* other : siblings) {
        if (other == w || other->isHidden() || !other->geometry().intersects(w->geometry()))
            continue;
        if ((other->pos() - w->pos()).manhattanLength() <= 2)
            return false;
        overlaps = true;
    }
    return overlaps;
}

// Fits the texts in one box and the boxes in it; returns how much larger
// the box has to be, at most `most`.
QSize fitBox(QWidget* box, QSize most, const Spacing& spacing) {
    QList<QWidget*> all;
    for (QObject* o : box->children()) {
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow())
            all << static_cast<QWidget*>(o);
    }
    QList<QWidget*> children;
    for (QWidget* w : all) {
        if (!outOfUse(w, all))
            children << w;
    }
    // A layout places what it holds once it runs: before then (a page not
    // shown yet) their places mean nothing.
    if (QLayout* layout = box->layout())
        layout->activate();
    QHash<QWidget*, QSize> grown;
    for (QWidget* w : children) {
        if (!isBox(w))
            continue;
        const QSize growth = fitBox(w, QSize(kFarthest, kFarthest), spacing);
        if (!growth.isNull())
            grown.insert(w, growth);
    }
    if (QLayout* layout = box->layout()) {
        // A layout gives a box no less than its least size; it may well
        // give it less than it needs (it asks a box of a fixed width for
        // its height at another width).
        for (auto it = grown.cbegin(); it != grown.cend(); ++it)
            it.key()->setMinimumSize(
                it.key()->minimumSize().expandedTo(it.key()->size() + it.value()));
        layout->invalidate();
        const QSize least = layout->totalMinimumSize();
        const int height = layout->hasHeightForWidth()
                               ? std::max(least.height(), layout->totalHeightForWidth(box->width()))
                               : least.height();
        return QSize(std::max(0, least.width() - box->width()), std::max(0, height - box->height()))
            .boundedTo(most);
    }
    Row row;
    row.widgets = children;
    row.spacing = spacing;
    row.inside = box->contentsRect();
    for (QWidget* w : children) {
        QRect r = w->geometry();
        PlacedControl placed = PlacedControl::at(r, takenAt(w, r, wraps(w)));
        placed.stretches = isBox(w);
        if (grown.contains(w)) {
            r.setSize(r.size() + grown.value(w));
            placed.box = placed.taken = r;
            placed.changed = true;
        }
        row.placed << placed;
    }
    // Boxes that grew push what lies beside them.
    pushAlong(row.placed, Qt::Horizontal, spacing.gapAcross);
    for (qsizetype t = 0; t < children.size(); ++t) {
        if (kindOf(children[t]) != Kind::Other)
            fitAcross(row, t);
    }
    for (qsizetype t = 0; t < children.size(); ++t) {
        if (kindOf(children[t]) != Kind::Other)
            fitDown(row, t);
    }
    pushAlong(row.placed, Qt::Vertical, spacing.gapDown);
    const QSize growth = growthNeeded(row.placed, row.inside, spacing.margin).boundedTo(most);
    followGrownBox(row.placed, growth);
    for (qsizetype i = 0; i < children.size(); ++i)
        setBox(children[i], row.placed[i].box);
    return growth;
}

} // namespace

bool fitTextsToRoom(QWidget* window) {
    const QFontMetrics metrics(window->font());
    const Spacing spacing{metrics.averageCharWidth(), metrics.height() / 3, metrics.height() / 2};
    const QSize room = largestClientSize(window);
    const QSize most(std::max(0, room.width() - window->width()),
                     std::max(0, room.height() - window->height()));
    const QSize growth = fitBox(window, most, spacing);
    if (growth.isNull())
        return false;
    const QSize size = window->size() + growth;
    if (window->minimumSize() == window->maximumSize())
        setFixedWindowSize(window, size);
    else
        window->resize(size);
    return true;
}
