// Every dialog by keyboard alone: the control it opens with, what Enter
// and Escape press there, Enter on a button that has the focus, and that
// Tab stops only on controls the user can see.

#include "editors/frmColors.h"
#include "editors/frmCrop.h"
#include "editors/frmOptions.h"
#include "editors/frmSchedule.h"
#include "editors/frmSetFixedWidth.h"
#include "engine/ListIndex.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "gui/forms/frmEndProg.h"
#include "panel/OverviewResources.h"
#include "panel/PanelResources.h"
#include "panel/frmAbout.h"
#include "panel/frmListName.h"
#include "panel/frmNoFiles.h"
#include "panel/frmOverview.h"
#include "panel/frmPickMList.h"
#include "panel/frmRename.h"
#include "tests/common/PictureKit.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/gui/FormTestKit.h"
#include "update/frmBadConnection.h"
#include "update/frmupdate.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        initPanelResources();
        initOverviewResources();
        QDir().mkpath(Options.PrivateMagicListPath);
        ActiveMagicList.SetListName(QStringLiteral("Holiday"));
        ActiveMagicList.AddItem(writeImage(env, QStringLiteral("harbour.png"), 640, 480),
                                int32_t(0), int16_t(2));
        ActiveMagicList.SetActiveEntry(0);
        ASSERT_TRUE(ActiveMagicList.Save());
        BuildMagicListIndex();
    }

    TestEnvironment env;
    ModalAnswerer answers;
};

struct Dialog {
    const char* what;
    std::function<QDialog*()> make;
    // The control with the focus as it opens.
    const char* first;
    // The button Enter presses there; empty: none, the dialog stays;
    // nullptr: not tried here.
    const char* enter;
    // The button Escape presses; empty: the dialog closes without one.
    const char* escape;
};

frmCrop* cropDialog() {
    auto* form = new frmCrop;
    form->setFileName(ActiveMagicList.GetEntryPath(0));
    return form;
}

frmSchedule* scheduleOn(int16_t option) {
    ActiveMagicList.SetSchUpdateOption(option);
    return new frmSchedule;
}

const std::vector<Dialog>& dialogs() {
    static const std::vector<Dialog> all = {
        {"crop", cropDialog, "cmbCropType", "cmdOK", "cmdCancel"},
        {"fixed crop size", [] { return new frmSetFixedWidth; }, "txtWidth", "cmdOK", "cmdCancel"},
        {"colour picker", [] { return new frmColors; }, "txtRed", "cmdOK", "cmdCancel"},
        // No button is the schedule's default.
        {"schedule on a timer", [] { return scheduleOn(0); }, "optType(0)", "", "cmdCancel"},
        {"schedule on manual", [] { return scheduleOn(3); }, "optType(0)", "", "cmdCancel"},
        // The list's kind has no button here: the first offered one starts.
        {"schedule at the hour", [] { return scheduleOn(1); }, "optType(0)", "", "cmdCancel"},
        {"options", [] { return new frmOptions; }, "txtBorder", "cmdClose", ""},
        {"list name", [] { return new frmListName; }, "txtListName", "cmdOK", "cmdCancel"},
        {"rename",
         [] {
             auto* form = new frmRename;
             form->ImagePath = QStringLiteral("/pictures/harbour.png");
             return form;
         },
         "txtName", "cmdOK", "cmdCancel"},
        {"list picker", [] { return new frmPickMList; }, "cmbName", "cmdOK", "cmdClose"},
        {"empty list", [] { return new frmNoFiles; }, "optFileType(3)", "cmdOK", "cmdCancel"},
        // The overview goes on with Next, which has the focus, until the last page.
        {"overview", [] { return new frmOverview; }, "cmdNext", "cmdNext", ""},
        {"about box", [] { return new frmAbout; }, "cmdOK", "cmdOK", "cmdOK"},
        {"no connection", [] { return new frmBadConnection; }, "cmdOK", "cmdOK", "cmdCancel"},
        // Continue goes to the network; Enter on a focused button is tried below.
        {"update window", [] { return new frmupdate; }, "cmdContinue", nullptr, "cmdCancel"},
        {"exit", [] { return new frmEndProg; }, "Check1", "cmdOK", "cmdCancel"},
    };
    return all;
}

// Shows a dialog modally, as its caller does.
void runModal(QDialog* dialog) {
    if (auto* form = qobject_cast<FormDialog*>(dialog))
        form->showModal();
    else
        dialog->exec();
}

// The buttons a key pressed, by name, while the dialog was open; the
// dialog is put away afterwards whatever the key did.
QStringList pressedBy(QDialog* dialog, ModalAnswerer& answers, int key, QString* firstFocus) {
    auto pressed = std::make_shared<QStringList>();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, [pressed, b] { *pressed << b->objectName(); });
    answers.next([=](QWidget* w) {
        QWidget* focus = w->focusWidget();
        *firstFocus = focus ? focus->objectName() : QString();
        QTest::keyClick(focus ? focus : w, Qt::Key(key));
        // An animated press lands a moment later.
        waitFor([&] { return !w->isVisible(); }, 400);
        if (w->isVisible())
            w->hide();
    });
    runModal(dialog);
    return *pressed;
}

TEST_F(DialogKeysTest, EachDialogOpensOnItsFirstControlAndAnswersEnterAndEscape) {
    for (const Dialog& d : dialogs()) {
        SCOPED_TRACE(d.what);
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
            if (key == Qt::Key_Return && !d.enter)
                continue;
            std::unique_ptr<QDialog> dialog(d.make());
            QString first;
            const QStringList pressed = pressedBy(dialog.get(), answers, key, &first);
            EXPECT_EQ(first, QString::fromLatin1(d.first));
            const char* expected = key == Qt::Key_Return ? d.enter : d.escape;
            const QStringList wanted =
                *expected ? QStringList{QString::fromLatin1(expected)} : QStringList{};
            EXPECT_EQ(pressed, wanted) << (key == Qt::Key_Return ? "Enter" : "Escape");
            // Escape without a cancel button closes as the close box does.
            if (key == Qt::Key_Escape && !*expected) {
                EXPECT_FALSE(dialog->isVisible());
            }
        }
    }
}

TEST_F(DialogKeysTest, EnterPressesTheButtonThatHasTheFocusNotTheDefault) {
    const struct {
        const char* what;
        std::function<QDialog*()> make;
        const char* focused;
    } cases[] = {
        {"crop", cropDialog, "cmdCancel"},
        {"fixed crop size", [] { return new frmSetFixedWidth; }, "cmdCancel"},
        {"exit", [] { return new frmEndProg; }, "cmdCancel"},
        {"schedule", [] { return scheduleOn(0); }, "cmdApply"},
        {"about box", [] { return new frmAbout; }, "cmdSysInfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QDialog> dialog(c.make());
        auto pressed = std::make_shared<QStringList>();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked,
                             [pressed, b] { *pressed << b->objectName(); });
        const QString name = QString::fromLatin1(c.focused);
        answers.next([&](QWidget* w) {
            auto* button = w->findChild<QPushButton*>(name);
            ASSERT_NE(button, nullptr);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
            waitFor([&] { return !pressed->isEmpty(); }, 400);
            if (w->isVisible())
                w->hide();
        });
        runModal(dialog.get());
        EXPECT_EQ(*pressed, QStringList{name});
    }
}

TEST_F(DialogKeysTest, EveryTabStopIsAControlTheUserCanSee) {
    for (const Dialog& d : dialogs()) {
        SCOPED_TRACE(d.what);
        std::unique_ptr<QDialog> dialog(d.make());
        answers.next([](QWidget* w) {
            const QStringList stops = tabThrough(w, [](QWidget* stop) {
                EXPECT_TRUE(wholeInSight(stop))
                    << "Tab stops on " << stop->objectName().toStdString() << ", out of sight";
            });
            // The chain comes round to where it started.
            EXPECT_FALSE(stops.isEmpty());
            EXPECT_LT(stops.size(), 80) << stops.join(u' ').toStdString();
            w->hide();
        });
        runModal(dialog.get());
    }
}

} // namespace
