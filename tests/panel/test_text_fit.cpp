// Every text of every window is shown whole at the fonts desktops give:
// nothing cut off at the edge of its control or of the box around it, and
// nothing running into another control. The texts are read from the pixels
// the controls draw, not from the arithmetic that made room for them.

#include "editors/frmColors.h"
#include "editors/frmCrop.h"
#include "editors/frmOptions.h"
#include "editors/frmSchedule.h"
#include "editors/frmSetFixedWidth.h"
#include "gui/TextRoom.h"
#include "gui/forms/WrappingLabel.h"
#include "gui/forms/frmEndProg.h"
#include "gui/forms/frmError.h"
#include "panel/frmAbout.h"
#include "panel/frmListName.h"
#include "panel/frmMagicPanel.h"
#include "panel/frmNoFiles.h"
#include "panel/frmOverview.h"
#include "panel/frmPickMList.h"
#include "panel/frmRename.h"
#include "tests/common/TestEnvironment.h"
#include "update/frmBadConnection.h"
#include "update/frmupdate.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// A label showing plain text, a check box or an option button.
bool showsText(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() && label->pixmap().isNull() &&
               label->textFormat() != Qt::RichText;
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return !static_cast<const QAbstractButton*>(w)->text().isEmpty();
    return false;
}

QString textOf(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    return static_cast<const QAbstractButton*>(w)->text();
}

bool isBox(const QWidget* w) {
    return qobject_cast<const QGroupBox*>(w) ||
           (qobject_cast<const QFrame*>(w) && !qobject_cast<const QLabel*>(w) &&
            !qobject_cast<const QAbstractScrollArea*>(w)) ||
           w->metaObject() == &QWidget::staticMetaObject;
}

// The pixels a text control inks, in its own coordinates, as it draws them
// with room all round: it is drawn once in a box grown away from the sides
// its text keeps to, and the drawn pixels are measured. Its own frame and
// background are left out.
QRect inkOf(QWidget* w) {
    constexpr int kRoom = 60;
    auto* label = qobject_cast<QLabel*>(w);
    // Texts that wrap keep their width; a wrapping label of the program's
    // own and a wrapping option button write from the top left.
    const bool wraps = label ? label->wordWrap() : w->hasHeightForWidth();
    Qt::Alignment align = label ? label->alignment() : Qt::AlignLeft | Qt::AlignVCenter;
    if ((wraps && !label) || qobject_cast<WrappingLabel*>(w))
        align = Qt::AlignLeft | Qt::AlignTop;
    QMargins grow;
    if (!wraps) {
        if (align & Qt::AlignRight)
            grow.setLeft(kRoom);
        else if (align & Qt::AlignHCenter)
            grow = QMargins(kRoom, 0, kRoom, 0);
        else
            grow.setRight(kRoom);
    }
    if (align & Qt::AlignTop) {
        grow.setBottom(kRoom);
    } else if (align & Qt::AlignBottom) {
        grow.setTop(kRoom);
    } else {
        grow.setTop(kRoom);
        grow.setBottom(kRoom);
    }
    const QRect was = w->geometry();
    const bool filled = w->autoFillBackground();
    w->setAutoFillBackground(false);
    w->setGeometry(was.marginsAdded(grow));
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    w->setGeometry(was);
    w->setAutoFillBackground(filled);
    const int frame = label ? label->frameWidth() : 0;
    QRect ink;
    for (int y = frame; y < image.height() - frame; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = frame; x < image.width() - frame; ++x) {
            if (qAlpha(row[x]) >= 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink.translated(-grow.left(), -grow.top());
}

QRect inWindow(const QWidget* w, const QRect& r, const QWidget* window) {
    return QRect(w->mapTo(window, r.topLeft()), r.size());
}

// Whether `over` is drawn above `under`: of their two ancestors that share
// a parent, the one later in its parent's children.
bool drawnAbove(const QWidget* over, const QWidget* under) {
    for (const QWidget* a = over; a; a = a->parentWidget()) {
        for (const QWidget* b = under; b; b = b->parentWidget()) {
            if (a != b && a->parentWidget() && a->parentWidget() == b->parentWidget()) {
                const QObjectList& children = a->parentWidget()->children();
                return children.indexOf(a) > children.indexOf(b);
            }
        }
    }
    return false;
}

// Whether a drop-down list cuts off one of its items: each is drawn in the
// list made much wider, and its text must end inside the field the list
// has at its own width.
bool cutsAnItem(QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    const QSignalBlocker quiet(list);
    const int current = list->currentIndex();
    const QRect was = list->geometry();
    list->setGeometry(was.adjusted(0, 0, 300, 0));
    const auto drawn = [list] {
        QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        list->render(&image);
        return image;
    };
    list->setCurrentIndex(-1);
    const QImage empty = drawn();
    bool cut = false;
    for (int i = 0; i < list->count() && !cut; ++i) {
        list->setCurrentIndex(i);
        const QImage image = drawn();
        // Past the end of the field it has at its own width, the item's
        // text is all that differs from the empty list.
        for (int y = field.top(); y <= field.bottom() && !cut; ++y) {
            for (int x = field.right() + 1; x < field.right() + 200 && !cut; ++x)
                cut = std::abs(qGray(image.pixel(x, y)) - qGray(empty.pixel(x, y))) > 40;
        }
    }
    list->setGeometry(was);
    list->setCurrentIndex(current);
    return cut;
}

// What is wrong with the texts of a window as it is shown now: one line per
// text that is cut off or runs into something.
QStringList textFaults(QWidget* window) {
    std::map<QWidget*, QRect> inks;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window) && showsText(w))
            inks[w] = inkOf(w);
    }
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    // Covered whole by a box drawn above it: hidden on purpose (a page's
    // "Checking" box over its results), neither shown nor in the way.
    const auto covered = [&](QWidget* w, const QRect& ink) {
        for (QWidget* o : all) {
            if (o->isVisibleTo(window) && o->autoFillBackground() && !o->isAncestorOf(w) &&
                o != w && drawnAbove(o, w) &&
                QRect(o->mapTo(window, QPoint()), o->size()).contains(inWindow(w, ink, window)))
                return true;
        }
        return false;
    };
    QStringList faults;
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        if (list->isVisibleTo(window) && cutsAnItem(list))
            faults << list->objectName() + QStringLiteral(": an item cut off");
    }
    for (auto& [w, ink] : inks) {
        if (ink.isEmpty() || covered(w, ink))
            continue;
        QStringList why;
        // On a painted box (a colour swatch) the edges show: a text that
        // touches them looks cut off.
        const QWidget* parent = w->parentWidget();
        const bool painted = w->autoFillBackground() ||
                             (parent->autoFillBackground() && w->geometry() == parent->rect());
        if (!w->rect().adjusted(painted, 0, -int(painted), 0).contains(ink))
            why << QStringLiteral("cut at its edge");
        for (const QWidget* p = w->parentWidget(); p;
             p = p == window ? nullptr : p->parentWidget()) {
            // Inside a scrolling area the text scrolls into sight.
            if (qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
                break;
            if (!p->rect().contains(QRect(w->mapTo(p, ink.topLeft()), ink.size()))) {
                why << QStringLiteral("cut by ") + p->objectName();
                break;
            }
        }
        const QRect mine = inWindow(w, ink, window);
        for (QWidget* o : all) {
            if (o == w || !o->isVisibleTo(window) || o->isAncestorOf(w) || w->isAncestorOf(o))
                continue;
            const bool sibling = o->parentWidget() == w->parentWidget();
            if (inks.count(o)) {
                if (!covered(o, inks[o]) && inWindow(o, inks[o], window).intersects(mine))
                    why << QStringLiteral("runs into ") + o->objectName();
                continue;
            }
            const QRect theirs(o->mapTo(window, QPoint()), o->size());
            if (!theirs.intersects(mine))
                continue;
            if (isBox(o)) {
                // A box beside the text, not around it: its edge crosses it.
                if (sibling && !theirs.contains(mine))
                    why << QStringLiteral("crosses ") + o->objectName();
                continue;
            }
            if (const auto* label = qobject_cast<const QLabel*>(o);
                label && label->text().isEmpty() && label->pixmap().isNull())
                continue;
            if (sibling || drawnAbove(o, w))
                why << QStringLiteral("under ") + o->objectName();
        }
        if (!why.isEmpty())
            faults << QStringLiteral("%1 \"%2\": %3")
                          .arg(w->objectName(), textOf(w).left(40), why.join(QStringLiteral(", ")));
    }
    return faults;
}

struct Window {
    const char* name;
    std::function<QWidget*()> make;
};

template <class Form> QWidget* shown(Form* form) {
    form->setWindowModality(Qt::NonModal);
    form->show();
    return form;
}

QWidget* updatePage(int page) {
    auto* form = new frmupdate;
    shown(form);
    form->arrangePage(int16_t(page));
    return form;
}

QWidget* overviewTopic(int topic) {
    auto* form = new frmOverview;
    shown(form);
    while (form->currentTopic() < topic)
        form->cmdNext_Click();
    return form;
}

QWidget* noFilesWay(int way) {
    auto* form = new frmNoFiles;
    shown(form);
    if (way >= 0) {
        form->optFileType[way]->setChecked(true);
        form->cmdOK_Click();
    }
    return form;
}

// Every window, in each state that shows other texts.
const std::vector<Window>& windows() {
    static const std::vector<Window> all = {
        {"error message", [] { return new frmError(false); }},
        {"error question", [] { return new frmError(true); }},
        {"end", [] { return new frmEndProg; }},
        {"control panel", [] { return new frmMagicPanel; }},
        {"crop", [] { return new frmCrop; }},
        {"crop size", [] { return new frmSetFixedWidth; }},
        {"colour picker", [] { return new frmColors; }},
        {"colour picker from a colour",
         [] {
             auto* form = new frmColors;
             form->UseOriginalColor = true;
             return form;
         }},
        {"schedule", [] { return new frmSchedule; }},
        {"options", [] { return new frmOptions; }},
        {"update 1", [] { return updatePage(1); }},
        {"update 2", [] { return updatePage(2); }},
        {"update 3", [] { return updatePage(3); }},
        {"update 4", [] { return updatePage(4); }},
        {"update 5", [] { return updatePage(5); }},
        {"update 6", [] { return updatePage(6); }},
        {"no connection", [] { return new frmBadConnection; }},
        {"empty list", [] { return noFilesWay(-1); }},
        {"empty list, browse", [] { return noFilesWay(0); }},
        {"empty list, drag", [] { return noFilesWay(1); }},
        {"empty list, drop window", [] { return noFilesWay(2); }},
        {"empty list, samples", [] { return noFilesWay(3); }},
        {"rename", [] { return new frmRename; }},
        {"list name", [] { return new frmListName; }},
        {"list picker", [] { return new frmPickMList; }},
        {"overview 1", [] { return overviewTopic(1); }},
        {"overview 2", [] { return overviewTopic(2); }},
        {"overview 3", [] { return overviewTopic(3); }},
        {"overview 4", [] { return overviewTopic(4); }},
        {"overview 5", [] { return overviewTopic(5); }},
        {"overview 6", [] { return overviewTopic(6); }},
        {"overview 7", [] { return overviewTopic(7); }},
        {"overview 8", [] { return overviewTopic(8); }},
        {"about", [] { return new frmAbout; }},
    };
    return all;
}

// The desktop's own family at the sizes desktops default to, and GNOME's
// font where it is installed.
std::vector<QFont> desktopFonts(const QFont& desktop) {
    std::vector<QFont> fonts;
    for (const qreal points : {9.0, 10.0, 11.0}) {
        QFont font = desktop;
        font.setPointSizeF(points);
        fonts.push_back(font);
    }
    if (QFontDatabase::families().contains(QStringLiteral("Cantarell")))
        fonts.emplace_back(QStringLiteral("Cantarell"), 11);
    return fonts;
}

// A box of controls placed by hand: the name of each and its box; each
// takes its whole box.
QList<PlacedControl> placed(std::initializer_list<QRect> boxes) {
    QList<PlacedControl> controls;
    for (const QRect& box : boxes)
        controls << PlacedControl::at(box, box);
    return controls;
}

void grow(PlacedControl& c, QMargins by) {
    c.box = c.box.marginsAdded(by);
    c.taken = c.box;
    c.changed = true;
}

TEST(TextRoom, WhatGrowsPushesWhatLiesAfterItAndItsRow) {
    const struct Case {
        const char* what;
        Qt::Orientation orientation;
        QMargins growth;
        QList<QPoint> expected;
    } cases[] = {
        // 0: a text that grows down; 1 and 2 below it; 3 on their row,
        // away to the right; 4 a frame holding 0; 5 beside 0, not below.
        {"down by 16, the gap of 10 kept up to 6",
         Qt::Vertical,
         QMargins(0, 0, 0, 16),
         {{10, 10}, {10, 52}, {80, 52}, {200, 52}, {0, 0}, {150, 10}}},
        {"down by 2, within the gap",
         Qt::Vertical,
         QMargins(0, 0, 0, 2),
         {{10, 10}, {10, 40}, {80, 40}, {200, 40}, {0, 0}, {150, 10}}},
        {"across by 60: what is beside it moves, not the rows below",
         Qt::Horizontal,
         QMargins(0, 0, 60, 0),
         {{10, 10}, {10, 40}, {80, 40}, {200, 40}, {0, 0}, {176, 10}}},
    };
    for (const Case& c : cases) {
        QList<PlacedControl> controls =
            placed({QRect(10, 10, 100, 20), QRect(10, 40, 60, 20), QRect(80, 40, 100, 20),
                    QRect(200, 40, 50, 20), QRect(0, 0, 300, 100), QRect(150, 10, 40, 20)});
        grow(controls[0], c.growth);
        pushAlong(controls, c.orientation, 6);
        for (qsizetype i = 0; i < controls.size(); ++i)
            EXPECT_EQ(controls[i].box.topLeft(), c.expected[i]) << c.what << ": control " << i;
    }
}

TEST(TextRoom, ABoxGrowsByWhatReachesPastItsInsideAndItsEdgesFollow) {
    // Inside 200 x 100; a frame across the top, a text, buttons at the
    // bottom right; 10 free at the right, 8 at the bottom.
    QList<PlacedControl> controls = placed({QRect(0, 0, 190, 40), QRect(10, 50, 80, 20),
                                            QRect(110, 72, 40, 20), QRect(150, 72, 40, 20)});
    const QRect inside(0, 0, 200, 100);
    EXPECT_EQ(growthNeeded(controls, inside, 6), QSize(0, 0)) << "nothing grew";
    grow(controls[1], QMargins(0, 0, 125, 0));
    // Reaches 214 where 193 keeps the margin of 6.
    const QSize growth = growthNeeded(controls, inside, 6);
    EXPECT_EQ(growth, QSize(21, 0));
    followGrownBox(controls, growth);
    EXPECT_EQ(controls[0].box, QRect(0, 0, 211, 40)) << "the frame across the box grows";
    EXPECT_EQ(controls[2].box.topLeft(), QPoint(131, 72)) << "the buttons move along";
    EXPECT_EQ(controls[3].box.topLeft(), QPoint(171, 72));

    // At the bottom edge a frame grows with the box, where a button moves.
    QList<PlacedControl> columns = placed({QRect(0, 0, 90, 100), QRect(100, 30, 90, 70),
                                           QRect(100, 0, 40, 20), QRect(150, 0, 40, 20)});
    columns[1].stretches = true;
    columns[3] = PlacedControl::at(QRect(150, 80, 40, 20), QRect(150, 80, 40, 20));
    grow(columns[0], QMargins(0, 0, 0, 20));
    const QSize taller = growthNeeded(columns, inside, 6);
    EXPECT_EQ(taller, QSize(0, 20));
    followGrownBox(columns, taller);
    EXPECT_EQ(columns[1].box, QRect(100, 30, 90, 90)) << "the frame grows";
    EXPECT_EQ(columns[2].box, QRect(100, 0, 40, 20)) << "what is at the top stays";
    EXPECT_EQ(columns[3].box, QRect(150, 100, 40, 20)) << "the button moves down";

    // A control the box showed in part reaches no less far than before.
    QList<PlacedControl> partly = placed({QRect(150, 10, 100, 20), QRect(10, 40, 80, 20)});
    grow(partly[1], QMargins(0, 0, 40, 0));
    EXPECT_EQ(growthNeeded(partly, inside, 6), QSize(0, 0));
}

TEST(TextFit, EveryTextOfEveryWindowIsWholeAtTheDesktopsFont) {
    TestEnvironment env;
    const QFont desktop = QApplication::font();
    for (const QFont& font : desktopFonts(desktop)) {
        QApplication::setFont(font);
        for (const Window& made : windows()) {
            const std::unique_ptr<QWidget> window(made.make());
            shown(window.get());
            QApplication::processEvents();
            for (const QString& fault : textFaults(window.get()))
                ADD_FAILURE() << made.name << " in " << font.family().toStdString() << " "
                              << font.pointSizeF() << " pt: " << fault.toStdString();
            window->hide();
        }
    }
    QApplication::setFont(desktop);
}

} // namespace
