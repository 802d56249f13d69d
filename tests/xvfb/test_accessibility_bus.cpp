// Every window as a screen reader hears it: read from the accessibility
// bus by a process of its own, while the window is on an X display.

#include "editors/frmColors.h"
#include "editors/frmCrop.h"
#include "editors/frmOptions.h"
#include "editors/frmSchedule.h"
#include "editors/frmSetFixedWidth.h"
#include "engine/ListIndex.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "gui/forms/frmEndProg.h"
#include "gui/forms/frmError.h"
#include "panel/OverviewResources.h"
#include "panel/PanelResources.h"
#include "panel/PanelWidgets.h"
#include "panel/frmAbout.h"
#include "panel/frmListName.h"
#include "panel/frmMagicPanel.h"
#include "panel/frmNoFiles.h"
#include "panel/frmOverview.h"
#include "panel/frmPickMList.h"
#include "panel/frmRename.h"
#include "tests/common/PictureKit.h"
#include "tests/common/RerunTest.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/gui/FormTestKit.h"
#include "tests/xvfb/AccessibilityBus.h"
#include "tests/xvfb/RootWindowProbe.h"
#include "update/frmBadConnection.h"
#include "update/frmupdate.h"

#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the case once more on the X display, with the program's windows on
// an accessibility bus of the test's own; skips where there is no display
// or the bus can't start.
#define RUN_AGAIN_ON_THE_ACCESSIBILITY_BUS()                                                       \
    std::unique_ptr<AccessibilityBus> bus;                                                         \
    if (!isRerun()) {                                                                              \
        if (!RootWindowProbe().connected())                                                        \
            GTEST_SKIP() << "no X display";                                                        \
        bus = std::make_unique<AccessibilityBus>();                                                \
        if (bus->sessionAddress().isEmpty())                                                       \
            GTEST_SKIP() << bus->why().toStdString();                                              \
        const RerunResult again = rerunThisTest(                                                   \
            {}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},                       \
                 {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->sessionAddress()},              \
                 {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")}});      \
        if (again.skipped)                                                                         \
            GTEST_SKIP() << again.output.toStdString();                                            \
        EXPECT_TRUE(again.passed) << again.output.toStdString();                                   \
        return;                                                                                    \
    }

// The roles of what a user acts on, or reads as an item of a list.
const QSet<QString> kControls = {
    QStringLiteral("push button"),   QStringLiteral("toggle button"), QStringLiteral("check box"),
    QStringLiteral("radio button"),  QStringLiteral("text"),          QStringLiteral("combo box"),
    QStringLiteral("list"),          QStringLiteral("list item"),     QStringLiteral("tree"),
    QStringLiteral("tree item"),     QStringLiteral("table"),         QStringLiteral("page tab"),
    QStringLiteral("page tab list"), QStringLiteral("scroll bar"),    QStringLiteral("slider"),
    QStringLiteral("spin button"),   QStringLiteral("menu item"),
};

// A control as it is heard: its AT-SPI role name and its spoken name. Equality compares both,
// which the expected lists and heard.contains() rely on.
struct Heard {
    QString role;
    QString name;
    bool operator==(const Heard&) const = default;
};

// Lets gtest print a Heard in failure messages, such as: push button "OK".
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.role.toStdString() << " \"" << h.name.toStdString() << "\"";
}

// The controls of a window on the screen, as a screen reader names them.
// An object is on the screen only when everything that holds it is: the
// rows of a closed drop-down list say they show.
QList<Heard> heardControls(const QList<AccessibleObject>& objects) {
    // shownAbove[d] holds whether the latest object at depth d is shown. Because objects come in
    // walk order, that object is the parent of the next object at depth d + 1.
    QList<Heard> heard;
    QList<bool> shownAbove;
    for (const AccessibleObject& o : objects) {
        // Resizing to depth + 1 drops entries left over from deeper branches: after depths 0, 1
        // and 2, an object at depth 1 keeps only entries 0 and 1.
        shownAbove.resize(o.depth + 1);
        // A window at depth 0 counts on its own state alone. A list item at depth 3 that says
        // "showing", under a combo box at depth 2 that does not, is not heard.
        const bool shown = o.has("showing") && (o.depth == 0 || shownAbove[o.depth - 1]);
        shownAbove[o.depth] = shown;
        // Only the roles in kControls are kept. Names are trimmed, so a trailing space does not
        // make two otherwise equal names differ.
        if (shown && kControls.contains(o.role))
            heard.append({o.role, o.spokenName().trimmed()});
    }
    return heard;
}

// One window to check: a label for the trace, a factory that returns a new top-level window which
// the loop owns, and the controls it must have.
struct Window {
    const char* what;
    std::function<QWidget*()> make;
    // Controls that must be heard so, among all the others.
    QList<Heard> expected;
};

Heard button(const char* name) {
    return {QStringLiteral("push button"), QString::fromUtf8(name)};
}
Heard text(const char* name) {
    return {QStringLiteral("text"), QString::fromUtf8(name)};
}
// The combo-box role, not the "list" role.
Heard list(const char* name) {
    return {QStringLiteral("combo box"), QString::fromUtf8(name)};
}

// The two schedule factories differ only in the option set on ActiveMagicList before the form is
// built; each window's expected controls belong to that option.
frmSchedule* scheduleOnTimer() {
    ActiveMagicList.SetSchUpdateOption(0);
    ActiveMagicList.SetSchUpdateOnHours(true);
    return new frmSchedule;
}

frmSchedule* scheduleAtTheHour() {
    ActiveMagicList.SetSchUpdateOption(1);
    return new frmSchedule;
}

// Both labels are filled, so that the dialog the test reads has text in its error and question
// lines; the test expects its Yes and No buttons.
frmError* question() {
    auto* form = new frmError(true);
    form->lblError->setText(QStringLiteral("Invalid Format"));
    form->lblQuestion->setText(QStringLiteral("Do you want to remove this file?"));
    return form;
}

// Opens each window in turn and checks three things: every control on the screen has a name, no
// two controls share both role and name, and every expected control is among them.
TEST(AccessibilityBus, EveryControlOfEveryWindowIsHeardByANameOfItsOwn) {
    // On the first run this starts the bus, runs this test again in a child process with xcb and
    // accessibility forced on, reports the child's result and returns; the lines below run only in
    // the child.
    RUN_AGAIN_ON_THE_ACCESSIBILITY_BUS();
    TestEnvironment env;
    initPanelResources();
    initOverviewResources();
    QDir().mkpath(Options.PrivateMagicListPath);
    ActiveMagicList.SetListName(QStringLiteral("Holiday"));
    // Three 64 x 48 images in a list called Holiday, so the panel's tree and list pickers have
    // entries to speak.
    for (const char* name : {"Harbour", "Meadow", "Canyon"})
        ActiveMagicList.AddItem(writeImage(env, QStringLiteral("%1.png").arg(name), 64, 48),
                                int32_t(0), int16_t(2));
    ActiveMagicList.SetActiveEntry(0);
    ASSERT_TRUE(ActiveMagicList.Save());
    // Built after Save, before any window is made.
    BuildMagicListIndex();
    Options.ShowOverviewDialog = false;

    // Windows with an empty expected list still go through the checks for names and for
    // duplicates.
    const Window windows[] = {
        {"control panel",
         [] { return new frmMagicPanel; },
         {button("Add images to your list"),
          button("Remove entires from your list"),
          button("Move entries up"),
          button("Move Entries Down"),
          button("Activate current selection"),
          button("Schedule Automatic Changes"),
          button("Rotate the current selection 90 degrees"),
          button("Choose an area of the selected wallpaper"),
          list("Magic List:"),
          {QStringLiteral("tree"), QStringLiteral("Wallpaper Images")},
          {QStringLiteral("list"), QStringLiteral("Background Colors")},
          {QStringLiteral("list item"), QStringLiteral("White")},
          {QStringLiteral("list item"), QStringLiteral("Teal")},
          {QStringLiteral("scroll bar"), QStringLiteral("Background Colors")},
          button("Custom")}},
        {"colour picker",
         [] { return new frmColors; },
         {text("Red:"), text("Green:"), text("Blue:"), button("OK"), button("Cancel")}},
        {"schedule on a timer",
         scheduleOnTimer,
         {text("Update Every:"), list("Update Every:"), list("Start:"), list("End:")}},
        {"schedule at the hour", scheduleAtTheHour, {list("Update Wallpaper")}},
        {"options", [] { return new frmOptions; }, {text("Wallpaper Border:")}},
        {"crop dialog",
         [] {
             auto* form = new frmCrop;
             form->setFileName(ActiveMagicList.GetEntryPath(0));
             return form;
         },
         {button("Decrease the selected area"), button("Increase the selected area")}},
        {"fixed crop size", [] { return new frmSetFixedWidth; }, {text("Width:"), text("Height:")}},
        {"list name",
         [] { return new frmListName; },
         {text("What is the name of this Tapestrel Magic list?")}},
        {"rename", [] { return new frmRename; }, {text("What would you like to name this image?")}},
        {"list picker", [] { return new frmPickMList; }, {list("Magic List:")}},
        {"empty list", [] { return new frmNoFiles; }, {}},
        {"overview", [] { return new frmOverview; }, {}},
        {"about box", [] { return new frmAbout; }, {}},
        {"no connection", [] { return new frmBadConnection; }, {}},
        {"update window", [] { return new frmupdate; }, {}},
        {"error question", question, {button("Yes"), button("No")}},
        {"exit", [] { return new frmEndProg; }, {}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.what);
        // The unique_ptr deletes each window at the end of its turn, after it has been hidden.
        std::unique_ptr<QWidget> window(w.make());
        // Opened non-modal, so that a dialog does not block the windows shown after it.
        window->setWindowModality(Qt::NonModal);
        window->show();
        // Waits until the window is on the display before asking the bus for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QString problem;
        // The window is picked out on the bus by its title.
        const QList<AccessibleObject> objects = readWindowFromBus(window->windowTitle(), &problem);
        ASSERT_FALSE(objects.isEmpty()) << problem.toStdString();
        const QList<Heard> heard = heardControls(objects);
        QSet<QString> names;
        for (const Heard& h : heard) {
            EXPECT_FALSE(h.name.isEmpty()) << "a " << h.role.toStdString() << " without a name";
            // Controls that sound alike can't be told apart by ear: three
            // boxes all heard as their frame's caption.
            const QString key = h.role + u'|' + h.name;
            EXPECT_FALSE(names.contains(key)) << "heard twice: " << h;
            names.insert(key);
        }
        // Every expected control must be heard; other controls may be heard as well.
        for (const Heard& e : w.expected)
            EXPECT_TRUE(heard.contains(e)) << "not heard: " << e;
        window->hide();
    }
}

// Moves the focus through the colour palette with the keyboard, then checks that the bus reports
// exactly one focused colour, with the expected name.
TEST(AccessibilityBus, ThePaletteTellsWhichColourHasTheFocus) {
    RUN_AGAIN_ON_THE_ACCESSIBILITY_BUS();
    TestEnvironment env;
    initPanelResources();
    Options.ShowOverviewDialog = false;
    QDir().mkpath(Options.PrivateMagicListPath);
    ActiveMagicList.AddItem(writeImage(env, QStringLiteral("a.png"), 64, 48), int32_t(0),
                            int16_t(2));
    ActiveMagicList.SetActiveEntry(0);
    ASSERT_TRUE(ActiveMagicList.Save());
    BuildMagicListIndex();
    frmMagicPanel panel;
    panel.show();
    panel.activateWindow();
    // The panel must be the active window, or the focus and the key clicks below do not reach the
    // palette.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.picBGColors->setFocus(Qt::TabFocusReason);
    // The keys go to the palette widget itself, which holds the focus.
    QTest::keyClick(panel.picBGColors, Qt::Key_Down);
    QTest::keyClick(panel.picBGColors, Qt::Key_Right);

    QString problem;
    const QList<AccessibleObject> objects = readWindowFromBus(panel.windowTitle(), &problem);
    ASSERT_FALSE(objects.isEmpty()) << problem.toStdString();
    QStringList focused;
    // Every list item with the focused state is collected, so a focus left behind on another
    // colour shows up as a second entry.
    for (const AccessibleObject& o : objects)
        if (o.role == QLatin1String("list item") && o.has("focused"))
            focused << o.name;
    // A row down from white, then one to the right.
    EXPECT_EQ(focused, QStringList{QStringLiteral("Maroon")});
}

} // namespace
