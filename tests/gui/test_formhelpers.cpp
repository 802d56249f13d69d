/*
 * Tests the helpers that place a form on the screen, the key filter for numeric text boxes, and
 * the preset background colour table. CenterForm moves a form only in mode 1, using the test
 * environment's screen size and scale. centredPosition works on plain sizes and rectangles, so its
 * edge cases can be checked in one table without a window. FilterNumericKey returns the key to let
 * through, or 0 to drop it, judged against the text box's text and selection and the limits on
 * integer and decimal digits.
 */
#include "engine/BackgroundColors.h"
#include "gui/FormHelpers.h"
#include "tests/common/TestEnvironment.h"

#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

// Mode 0 leaves the form where it was. Mode 1 centres it on the environment's default screen:
// (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
TEST(FormHelpers, centreFormOnlyInModeOne) {
    TestEnvironment env;
    QWidget form;
    form.resize(200, 100);
    form.move(3, 4);
    CenterForm(&form, 0);
    EXPECT_EQ(form.pos(), QPoint(3, 4));
    CenterForm(&form, 1);
    EXPECT_EQ(form.pos(), QPoint((1024 - 200) / 2, (768 - 100) / 2));
}

TEST(FormHelpers, AWindowIsCentredInWindowUnitsOnAScaledScreen) {
    // 2560 x 1600 real pixels at twice the size: windows see 1280 x 800.
    TestEnvironment env;
    env.screen.width = 2560;
    env.screen.height = 1600;
    // A ratio of 2 halves the screen for placement: (1280 - 600) / 2 = 340 and (800 - 400) / 2 =
    // 200.
    env.screen.ratio = 2;
    QWidget form;
    form.resize(600, 400);
    CenterForm(&form, 1);
    EXPECT_EQ(form.pos(), QPoint(340, 200));
    EXPECT_EQ(env.screen.geometry(), QRect(0, 0, 1280, 800));
    // The wallpaper's pixels stay the real ones.
    EXPECT_EQ(env.screen.widthPixels(), 2560);
}

// The frame is centred on the whole screen and then pushed into the work area. Under a top panel,
// (800 - 700) / 2 = 50 already lies inside 32..800. With a height of 760 it gives 20, which is
// raised to 32. For a frame larger than the area, x -60 becomes 0 and y becomes the work area's
// top.
TEST(FormHelpers, CentredPositionsKeepTheFrameInsideTheWorkArea) {
    const QRect screen(0, 0, 1280, 800);
    const struct Case {
        QSize frame;
        QRect screen, work;
        QPoint at;
        const char* what;
    } cases[] = {
        {{600, 400}, screen, screen, {340, 200}, "centred"},
        {{601, 401}, screen, screen, {339, 199}, "an odd size rounds towards the top-left"},
        {{600, 400}, {1280, 0, 1024, 768}, {1280, 0, 1024, 768}, {1492, 184}, "a second screen"},
        {{600, 700}, screen, {0, 32, 1280, 768}, {340, 50}, "centred, under a top panel"},
        {{600, 760}, screen, {0, 32, 1280, 768}, {340, 32}, "pushed below a top panel"},
        {{600, 740}, screen, {0, 0, 1280, 760}, {340, 20}, "pushed above a bottom panel"},
        {{1400, 900}, screen, {0, 32, 1280, 768}, {0, 32}, "larger: its title bar on screen"},
        {{600, 400}, {0, 0, 683, 512}, {0, 0, 683, 512}, {41, 56}, "1024 x 768 at 1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredPosition(c.frame, c.screen, c.work), c.at) << c.what;
}

namespace {

struct KeyCase {
    const char* text;
    int selStart;
    int selLength;
    int key;
    int maxInt;
    int maxDec;
    int expected;
};

// Builds a real line edit with the case's text and selection. The key is passed by reference
// because the filter may change it as well as return a result, as the Enter check below shows.
int16_t filter(const KeyCase& c, int16_t& key) {
    QLineEdit box;
    box.setText(QString::fromLatin1(c.text));
    // A zero length sets only the cursor, so selStart is then a caret position.
    if (c.selLength > 0)
        box.setSelection(c.selStart, c.selLength);
    else
        box.setCursorPosition(c.selStart);
    key = static_cast<int16_t>(c.key);
    return FilterNumericKey(&box, key, static_cast<int16_t>(c.maxInt),
                            static_cast<int16_t>(c.maxDec));
}

} // namespace

TEST(FormHelpers, numericKeyFilter) {
    // The C locale fixes the separator as '.'. The last line of the test puts the system locale
    // back for later tests.
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(decimalSeparator(), QChar(u'.'));
    const KeyCase cases[] = {
        {"123", 3, 0, '4', 3, 0, 0},    // a fourth digit
        {"123", 3, 0, 8, 3, 0, 8},      // Backspace
        {"", 0, 0, 8, 3, 0, 8},         // Backspace at the start
        {"123", 1, 1, '9', 3, 0, '9'},  // typed over a selected digit
        {"12", 2, 0, '.', 3, 0, 0},     // no decimals allowed
        {"12", 2, 0, 'a', 3, 0, 0},     // a letter
        {"12", 2, 0, '-', 3, 0, 0},     // punctuation
        {"12", 2, 0, 9, 3, 0, 9},       // Tab passes unchanged
        {"1.25", 4, 0, '7', 3, 2, 0},   // a third decimal
        {"1.25", 4, 0, '.', 3, 2, 0},   // a second separator
        {"1.25", 0, 2, '.', 3, 2, '.'}, // a separator over the selected one
        {"1.2", 3, 0, '5', 3, 2, '5'},
        {"1.2", 3, 0, '5', 3, -1, '5'},
        {"1.23456", 7, 0, '7', 3, -1, '7'}, // -1: any number of decimals
        {"12", 2, 0, '.', 3, -1, '.'},
        {"123456", 6, 0, '7', -1, 0, '7'},
        {"12", 0, 0, ' ', 3, 0, ' '},
    };
    for (const KeyCase& c : cases) {
        int16_t key = 0;
        EXPECT_EQ(filter(c, key), c.expected)
            << "text " << c.text << " key " << c.key << " limits " << c.maxInt << "/" << c.maxDec;
    }
    int16_t key = 0;
    // Enter (13) is rejected, and the key variable itself is cleared to 0.
    EXPECT_EQ(filter({"12", 2, 0, 13, 3, 0, 0}, key), 0);
    EXPECT_EQ(key, 0); // Enter is swallowed
    QLocale::setDefault(QLocale::system());
}

// Indices outside 0..23 give 0. Adding 0x808080 leaves the count at 24, which shows that a colour
// already in the table is not added twice. A new colour is appended at index 24.
TEST(BackgroundColors, presetTable) {
    clsBackGroundColors colors;
    ASSERT_EQ(colors.GetCount(), 24);
    EXPECT_EQ(colors.GetColor(0), 0xFFFFFF);
    EXPECT_EQ(colors.GetColor(2), 0x0);
    EXPECT_EQ(colors.GetColor(9), 0xFF00);
    EXPECT_EQ(colors.GetColor(23), 0x808000);
    EXPECT_EQ(colors.GetColor(24), 0);
    EXPECT_EQ(colors.GetColor(-1), 0);
    colors.AddBackgroundColor(0x808080);
    EXPECT_EQ(colors.GetCount(), 24);
    colors.AddBackgroundColor(0x123456);
    EXPECT_EQ(colors.GetCount(), 25);
    EXPECT_EQ(colors.GetColor(24), 0x123456);
}
