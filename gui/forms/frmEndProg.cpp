/*
 * Asks before the program ends and lets the user turn automatic restart on or off. The constructor
 * builds the named controls, lays them out and connects each command through kit::on, so handlers
 * run guarded. OK and Cancel set Cancelled and hide the window; the caller then reads Cancelled.
 * The check box writes Options.AutoRestart as soon as it is clicked, so the choice stays even when
 * the dialog is cancelled.
 */
#include "gui/forms/frmEndProg.h"

#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "gui/FormHelpers.h"
#include "gui/forms/FormKit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmEndProg::frmEndProg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmEndProg"));
    setWindowTitle(QStringLiteral("Tapestrel"));
    setWindowIcon(programIcon());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(programIcon().pixmap(64, 64));
    Check1 = new QCheckBox(QStringLiteral("Automatically restart on reboot"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* right = new QVBoxLayout;
    right->addWidget(Check1);
    right->addStretch();
    right->addLayout(buttons);
    auto* row = new QHBoxLayout(this);
    row->addWidget(Image1, 0, Qt::AlignTop);
    row->addLayout(right);

    kit::on(cmdOK, &QPushButton::clicked, this, &frmEndProg::cmdOK_Click);
    kit::on(cmdCancel, &QPushButton::clicked, this, &frmEndProg::cmdCancel_Click);
    kit::on(Check1, &QCheckBox::clicked, this, &frmEndProg::Check1_Click);

    Cancelled = true;
    // setChecked does not emit clicked, so showing the stored option here does not run
    // Check1_Click.
    Check1->setChecked(Options.AutoRestart);
    adjustSize();
    // Freezes the window at the size its layout asks for, so it can't be resized.
    setFixedSize(size());
    fitWhenShown(this);
    CenterForm(this, 1);
    kit::focusFirstControl(this);
}

void frmEndProg::cmdOK_Click() {
    Cancelled = false;
    hide();
}

void frmEndProg::cmdCancel_Click() {
    Cancelled = true;
    hide();
}

void frmEndProg::Check1_Click() {
    Options.AutoRestart = Check1->isChecked();
}

void frmEndProg::keyPressEvent(QKeyEvent* event) {
    // Enter on Cancel cancels: only elsewhere does OK, the default, take it.
    if (kit::enterPressesFocusedButton(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void frmEndProg::reject() {
    // Runs Cancel's handler through its connection, then QDialog::reject ends the dialog as
    // rejected.
    cmdCancel->click();
    QDialog::reject();
}
