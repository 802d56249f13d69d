/*
 * Asks for the width and height in pixels of a fixed crop area. Form_Load fills both boxes from
 * the saved options. OK checks them against the current image's size through checkFixedCropSize
 * and, when they are accepted, stores them as the crop area size. Cancel only raises the Cancelled
 * flag, and both buttons hide the dialog rather than close it.
 */
#include "editors/frmSetFixedWidth.h"

#include "editors/CropGeometry.h"
#include "engine/ErrorWindow.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "gui/forms/TextBoxEvents.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmSetFixedWidth::frmSetFixedWidth(QWidget* parent) : FormDialog(parent) {
    kit::initForm(this, "frmSetFixedWidth", QStringLiteral("Set Fixed Crop Area"));
    setFixedSize(kit::twipsSize(3900, 2370));

    Frame1 = kit::frame(this, "Frame1");
    Frame1->setGeometry(kit::twipsRect(120, 60, 3660, 1635));
    Label1 = kit::wrappedLabel(Frame1, "Label1",
                               QStringLiteral("Enter the size (in pixels) of your crop area."));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(kit::twipsRect(180, 180, 3300, 480));
    Label2 = kit::label(Frame1, "Label2", QStringLiteral("Width:"));
    Label2->setGeometry(kit::twipsRect(360, 780, 900, 255));
    txtWidth = kit::textBox(Frame1, "txtWidth");
    txtWidth->setGeometry(kit::twipsRect(1320, 735, 1200, 330));
    Label3 = kit::label(Frame1, "Label3", QStringLiteral("Height:"));
    Label3->setGeometry(kit::twipsRect(360, 1200, 900, 255));
    txtHeight = kit::textBox(Frame1, "txtHeight");
    txtHeight->setGeometry(kit::twipsRect(1320, 1155, 1200, 330));
    Label2->setBuddy(txtWidth);
    Label3->setBuddy(txtHeight);

    cmdOK = kit::button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setGeometry(kit::twipsRect(1380, 1830, 1110, 405));
    cmdCancel = kit::button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdCancel->setGeometry(kit::twipsRect(2670, 1830, 1110, 405));
    cmdCancel->setAutoDefault(false);
    // OK is the default, so Enter submits; Cancel has auto-default off, so focusing it does not
    // take Enter away from OK.
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);

    kit::on(cmdOK, &QPushButton::clicked, this, &frmSetFixedWidth::cmdOK_Click);
    kit::on(cmdCancel, &QPushButton::clicked, this, &frmSetFixedWidth::cmdCancel_Click);
    // The focus selects a box's whole text, so typing replaces it.
    new kit::TextBoxEvents(txtWidth);
    new kit::TextBoxEvents(txtHeight);
}

void frmSetFixedWidth::Form_Load() {
    txtWidth->setText(QString::number(Options.FixedCropWidth));
    txtHeight->setText(QString::number(Options.FixedCropHeight));
}

void frmSetFixedWidth::cmdOK_Click() {
    const FixedSizeCheck check =
        checkFixedCropSize(txtWidth->text(), txtHeight->text(), ImageWidth, ImageHeight);
    // On rejection the dialog stays open, shows the check's message and moves focus to whichever
    // box the check blamed.
    if (!check.accepted) {
        ShowErrorMessage(check.message, check.buttons, QString());
        (check.heightAtFault ? txtHeight : txtWidth)->setFocus();
        return;
    }
    // Only an accepted check writes the crop size, using the check's parsed values rather than the
    // raw text.
    CropAreaWidth = check.width;
    CropAreaHeight = check.height;
    hide();
}

void frmSetFixedWidth::cmdCancel_Click() {
    // Lets the caller tell that the dialog was dismissed; OK does not touch this flag.
    Cancelled = true;
    hide();
}
