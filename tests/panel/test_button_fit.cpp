/*
 * Checks the button-widening helpers in two ways. widenedRow is run on one fixed row of three
 * rectangles, and each case gives the left edges and widths it must return. neededWidth is checked
 * against every captioned push button of seventeen windows, each built fresh at 9, 10 and 11
 * point. The same pass checks that no two visible sibling buttons overlap. The application font is
 * changed for each pass and set back to the desktop's at the end.
 */
#include "editors/frmColors.h"
#include "editors/frmCrop.h"
#include "editors/frmOptions.h"
#include "editors/frmSchedule.h"
#include "editors/frmSetFixedWidth.h"
#include "gui/ButtonFit.h"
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

#include <QApplication>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The row spans 220 to 460 with gaps of 3 and 6. In the 476-wide container, a middle button
// needing 94 grows by 17 to the left. It keeps its right edge 377, so its left becomes 283, and
// the first button moves to 203 to keep the gap of 3. In the 1000-wide container the first button
// grows to 94 from its left edge 220. The others then move to 317 and 400, keeping both gaps.
TEST(ButtonFit, ARowWidensTowardsTheSideItIsNotAnchoredTo) {
    // Buttons 77 wide with gaps of 3 and 6, as the update window has them.
    const QList<QRect> row = {QRect(220, 333, 77, 25), QRect(300, 333, 77, 25),
                              QRect(383, 333, 77, 25)};
    // One case: the width each button needs, the container's width, the left edges and widths
    // expected back, and a label for failures.
    const struct Case {
        QList<int> needed;
        int containerWidth;
        QList<int> lefts, widths;
        const char* what;
    } cases[] = {
        {{60, 60, 60}, 476, {220, 300, 383}, {77, 77, 77}, "everything fits: nothing moves"},
        {{60, 94, 60}, 476, {203, 283, 383}, {77, 94, 77}, "right half: keeps its right edge"},
        {{94, 60, 60}, 1000, {220, 317, 400}, {94, 77, 77}, "left half: keeps its left edge"},
        {{200, 200, 200}, 476, {0, 203, 409}, {200, 200, 200}, "too wide: back to the left edge"},
    };
    for (const Case& c : cases) {
        // Three wanted widths of 200 plus gaps of 3 and 6 take 609, more than 476, so the row
        // starts again at 0. It lands at 0, 203 and 409.
        const QList<QRect> out = widenedRow(row, c.needed, c.containerWidth);
        ASSERT_EQ(out.size(), 3) << c.what;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out[i].left(), c.lefts[i]) << c.what << " " << i;
            EXPECT_EQ(out[i].width(), c.widths[i]) << c.what << " " << i;
            // Widening only moves and stretches buttons sideways, so every top stays at 333.
            EXPECT_EQ(out[i].top(), 333) << c.what;
        }
    }
}

// Every button of every window shows its caption whole, at the font a
// desktop may give (Qt's own, and the larger ones of KDE and GNOME); no two
// buttons of a row overlap after widening.
TEST(ButtonFit, EveryButtonOfEveryWindowIsWideEnoughForItsCaption) {
    TestEnvironment env;
    const QFont desktopFont = QApplication::font();
    // Factories rather than windows, so each pass builds every window after the font for that pass
    // has been set.
    const std::function<QWidget*()> windows[] = {
        [] { return new frmError(false); },  [] { return new frmError(true); },
        [] { return new frmEndProg; },       [] { return new frmMagicPanel; },
        [] { return new frmCrop; },          [] { return new frmSetFixedWidth; },
        [] { return new frmColors; },        [] { return new frmSchedule; },
        [] { return new frmOptions; },       [] { return new frmupdate; },
        [] { return new frmBadConnection; }, [] { return new frmNoFiles; },
        [] { return new frmRename; },        [] { return new frmListName; },
        [] { return new frmPickMList; },     [] { return new frmOverview; },
        [] { return new frmAbout; },
    };
    // Sizes a desktop may give, per the comment above the test; each is set application-wide
    // before any window of the pass is made.
    for (const qreal points : {9.0, 10.0, 11.0}) {
        QFont font = desktopFont;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        for (const auto& make : windows) {
            const std::unique_ptr<QWidget> window(make());
            // Made non-modal so that showing it does not block input to the other windows while
            // the test inspects it.
            window->setWindowModality(Qt::NonModal);
            // Showing it makes isVisible true for its buttons, which the overlap check below
            // needs.
            window->show();
            const std::string what =
                window->objectName().toStdString() + " at " + std::to_string(int(points)) + " pt";
            const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
            for (const QPushButton* b : buttons) {
                // Buttons without a caption have no text to fit and are skipped.
                if (b->text().isEmpty())
                    continue;
                EXPECT_GE(b->width(), neededWidth(b)) << what << ": " << b->text().toStdString();
                for (const QPushButton* other : buttons) {
                    // Geometries are in parent coordinates, so only buttons with the same parent
                    // can be compared, and hidden ones are left out.
                    if (other == b || other->parentWidget() != b->parentWidget() ||
                        !other->isVisible() || !b->isVisible())
                        continue;
                    EXPECT_FALSE(other->geometry().intersects(b->geometry()))
                        << what << ": " << b->text().toStdString() << " and "
                        << other->text().toStdString();
                }
            }
            window->hide();
        }
    }
    // The desktop font is restored so tests that run later see the font they started with.
    QApplication::setFont(desktopFont);
}

} // namespace
