/*
 * Asks the user for a magic list's name and whether the list is public, and checks the name before
 * accepting it. The caller sets ListName, ListIsPublic and RenamedListPath, shows the dialog, and
 * reads Cancelled and ListName once it hides. Form_Load sets Cancelled first, so any way out other
 * than an accepted OK reads as cancelled. listNameProblem checks the name against the list index.
 * layOut places the controls for either the tall form, which has the public check box, or the
 * short form without it.
 */
#include "panel/frmListName.h"

#include "engine/ErrorWindow.h"
#include "engine/FileRoutines.h"
#include "engine/MagicListCodec.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "gui/FormHelpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Sizes are in twips and turned into pixels by kit::twipsRect, kit::px and kit::pxY. Each short
// value is its tall one less 480 twips, the room the hidden check box frees: 3225 - 2745, 2700 -
// 2220 and 1980 - 1500 all come to 480.
constexpr int kFormWidth = 6150;
constexpr int kFormHeight = 3225;
constexpr int kShortFormHeight = 2745;
constexpr int kFrameHeight = 2700;
constexpr int kShortFrameHeight = 2220;
constexpr int kButtonsTop = 1980;
constexpr int kShortButtonsTop = 1500;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
// The window heights above count the title bar and frame, which the
// window manager draws outside the window here.
constexpr int kTitleBarHeight = 405;

} // namespace

// Returns 0 for a usable name, 1 for an empty one, 3 when listfile::fitsInFile rejects it, and 2
// when another index entry already bears it. The checks run in that order, so a name of only
// spaces is reported as missing rather than too long.
int listNameProblem(const QString& name, const QString& renamedListPath) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return 1;
    if (!listfile::fitsInFile(wanted))
        return 3;
    // ListIndexEntries is indexed from 1 to ListIndexCount. The list being renamed is skipped by
    // its path, so keeping a list's own name, or only changing its case, is not a clash. With an
    // empty path every entry counts.
    for (int16_t i = 1; i <= ListIndexCount; ++i) {
        const ListIndexEntry& row = ListIndexEntries[i];
        if (!renamedListPath.isEmpty() && row.ListPath == renamedListPath)
            continue;
        // Both sides are trimmed and compared without case, so "Our Vacation" clashes with a
        // stored " our vacation ".
        if (row.ListName.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return 2;
    }
    return 0;
}

frmListName::frmListName(QWidget* parent) : FormDialog(parent) {
    kit::initForm(this, "frmListName", QStringLiteral("Magic List Name"));
    Frame1 = kit::frame(this, "Frame1");
    lblQuestion = kit::label(Frame1, "lblQuestion",
                             QStringLiteral("What is the name of this Tapestrel Magic list?"));
    lblExample = kit::label(Frame1, "lblExample", QStringLiteral("Example:  Our Vacation"));
    txtListName = kit::textBox(Frame1, "txtListName");
    lblQuestion->setBuddy(txtListName);
    chkPublic =
        kit::checkBox(Frame1, "chkPublic",
                      QStringLiteral("Make this list available to other users on this computer"));
    cmdOK = kit::button(Frame1, "cmdOK", QStringLiteral("OK"));
    cmdCancel = kit::button(Frame1, "cmdCancel", QStringLiteral("Cancel"));
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);

    // These four controls never move; layOut changes only the frame, the buttons and the window.
    lblQuestion->setGeometry(kit::twipsRect(240, 300, kFormWidth - 720, 255));
    lblExample->setGeometry(kit::twipsRect(240, 600, kFormWidth - 720, 255));
    txtListName->setGeometry(kit::twipsRect(240, 930, kFormWidth - 720, 330));
    chkPublic->setGeometry(kit::twipsRect(240, 1440, kFormWidth - 720, 300));
    // Starts in the tall layout; Form_Load switches to the short one when it hides the check box.
    layOut(true);

    kit::on(chkPublic, &QCheckBox::clicked, this, &frmListName::chkPublic_Click);
    kit::on(cmdOK, &QPushButton::clicked, this, &frmListName::cmdOK_Click);
    kit::on(cmdCancel, &QPushButton::clicked, this, &frmListName::cmdCancel_Click);
}

// The buttons share one row, right-aligned: Cancel starts at 6150 - 480 - 1215 = 4455 twips and OK
// at 6150 - 600 - 2430 = 3120, which leaves 120 twips between them.
void frmListName::layOut(bool withPublic) {
    const int buttonsTop = withPublic ? kButtonsTop : kShortButtonsTop;
    Frame1->setGeometry(
        kit::twipsRect(120, 60, kFormWidth - 240, withPublic ? kFrameHeight : kShortFrameHeight));
    cmdCancel->setGeometry(
        kit::twipsRect(kFormWidth - 480 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight));
    cmdOK->setGeometry(kit::twipsRect(kFormWidth - 600 - 2 * kButtonWidth, buttonsTop, kButtonWidth,
                                      kButtonHeight));
    setFixedSize(kit::px(kFormWidth),
                 kit::pxY((withPublic ? kFormHeight : kShortFormHeight) - kTitleBarHeight));
}

void frmListName::Form_Load() {
    // Set before anything else, so closing the window by its frame counts as a cancel.
    Cancelled = true;
    txtListName->setText(ListName);
    chkPublic->setChecked(ListIsPublic);
    // Only a user who may write beside the program can make a list public.
    if (!HasWriteAccess() || !Options.IsNTPlatform) {
        chkPublic->hide();
        layOut(false);
        CenterForm(this, 1);
    }
    txtListName->setFocus();
}

// ListIsPublic follows the box at once; neither OK nor Cancel reads or restores it afterwards.
void frmListName::chkPublic_Click() {
    ListIsPublic = chkPublic->isChecked();
}

void frmListName::cmdOK_Click() {
    // Stored untrimmed although the checks use the trimmed form. After a rejected name, ListName
    // still holds the rejected text while the dialog stays open.
    ListName = txtListName->text();
    switch (listNameProblem(ListName, RenamedListPath)) {
    case 1:
        ShowErrorMessage(QStringLiteral("You must provide a name for the Magic List."), 64,
                         QStringLiteral("Missing Name"));
        txtListName->setFocus();
        return;
    case 2:
        ShowErrorMessage(QStringLiteral("Sorry, but a Magic List with that name already exists.  "
                                        "Please select a different name."),
                         64, QStringLiteral("Name already in use"));
        txtListName->setFocus();
        return;
    case 3:
        ShowErrorMessage(listfile::tooLongMessage(ListName.trimmed()), 64, QString());
        txtListName->setFocus();
        return;
    default:
        break;
    }
    // Only a name that passes every check clears Cancelled. hide() leaves the dialog in place for
    // the caller to read.
    Cancelled = false;
    hide();
}

void frmListName::cmdCancel_Click() {
    Cancelled = true;
    hide();
}
