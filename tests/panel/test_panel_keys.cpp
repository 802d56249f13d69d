// The control panel by keyboard: the palette's wells, the move buttons and
// where Tab stops.

#include "panel/PaletteGeometry.h"
#include "panel/PanelWidgets.h"
#include "tests/panel/PanelTestKit.h"

#include <QTest>

namespace {

class PanelKeysTest : public PanelTest {
protected:
    // Gives the palette the focus as Tab does, on its first well.
    PaletteCanvas* focusPalette() {
        PaletteCanvas* palette = panel->picBGColors;
        palette->setCurrentWell(0);
        palette->setFocus(Qt::TabFocusReason);
        settle();
        return palette;
    }
};

TEST_F(PanelKeysTest, TheArrowsMoveFromWellToWellAndTheSpaceBarColoursTheSelection) {
    makeList(4, 0);
    openPanel();
    selectRows({1, 3});
    const struct {
        const char* what;
        QList<Qt::Key> keys;
        int well;
    } cases[] = {
        {"none", {}, 0},
        {"across and down", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}, 6},
        {"back", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}, 0},
        {"left edge", {Qt::Key_Left}, 0},
        {"top edge", {Qt::Key_Up}, 0},
        {"right edge", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, 3},
        {"bottom edge",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
          Qt::Key_Down},
         20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaletteCanvas* palette = focusPalette();
        for (Qt::Key key : c.keys)
            QTest::keyClick(palette, key);
        EXPECT_EQ(palette->currentWell(), c.well);
        QTest::keyClick(palette, Qt::Key_Space);
        const int32_t colour = BackgroundColors.GetColor(static_cast<int16_t>(c.well));
        for (int16_t i = 0; i < 4; ++i)
            EXPECT_EQ(ActiveMagicList.GetEntryBackgroundColor(i),
                      i == 1 || i == 3 ? colour : 0x102030)
                << i;
    }
}

TEST_F(PanelKeysTest, TheWellWithTheFocusIsRingedAndScrolledIntoSight) {
    makeList(1);
    openPanel();
    PaletteCanvas* palette = focusPalette();
    QTest::keyClick(palette, Qt::Key_Down);
    // The palette scrolled to its end leaves its first row partly above
    // the holder; moving up to it brings it back.
    panel->vsbBackgroundColors->setValue(panel->vsbBackgroundColors->maximum());
    ASSERT_LT(palette->y() + palette->wellRect(0).top(), 0);
    QTest::keyClick(palette, Qt::Key_Up);
    EXPECT_EQ(palette->currentWell(), 0);
    EXPECT_GE(palette->y() + palette->wellRect(0).top(), 0);

    // The ring stands on the well's edge, where the bevel is otherwise.
    const QRect well = palette->wellRect(0);
    const QPoint edge(well.left(), well.center().y());
    const QColor ring = palette->palette().color(QPalette::Highlight);
    EXPECT_EQ(palette->grab().toImage().pixelColor(edge), ring);
    panel->cmdClose->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_NE(palette->grab().toImage().pixelColor(edge), ring);
}

TEST_F(PanelKeysTest, EveryTabStopIsAControlTheUserCanSee) {
    makeList(3);
    openPanel();
    panel->cmbName->setFocus(Qt::TabFocusReason);
    const PaletteCanvas* palette = panel->picBGColors;
    const QStringList names = tabThrough(panel, [&](QWidget* stop) {
        // The palette is taller than its holder: the well with the focus is
        // what has to be in sight.
        const bool inSight =
            stop == palette
                ? panel->picBGHoler->rect().contains(
                      palette->wellRect(palette->currentWell()).translated(palette->pos()))
                : wholeInSight(stop);
        EXPECT_TRUE(inSight) << "Tab stops on " << stop->objectName().toStdString()
                             << ", out of sight";
    });
    // The palette and its button are on the way.
    EXPECT_TRUE(names.contains(QStringLiteral("picBGColors"))) << names.join(u' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("cmdCustom"))) << names.join(u' ').toStdString();
}

TEST_F(PanelKeysTest, TheSpaceBarOnAMoveButtonMovesTheSelectionOneStep) {
    makeList(3, 0);
    openPanel();
    selectRows({0});
    panel->cmdEntryDown->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->cmdEntryDown, Qt::Key_Space);
    settle();
    EXPECT_EQ(entryNames(),
              (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    panel->cmdEntryUp->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->cmdEntryUp, Qt::Key_Space);
    settle();
    EXPECT_EQ(entryNames(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

} // namespace
