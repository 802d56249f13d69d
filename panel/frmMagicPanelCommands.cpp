// The control panel's commands on the selected entries and its window
// commands: activate, crop, colour, move, rename, rotate, remove, schedule,
// options, overview, about, close and exit.

#include "editors/frmOptions.h"
#include "engine/BusyPointer.h"
#include "engine/EntryCommands.h"
#include "engine/ErrorWindow.h"
#include "engine/MagicList.h"
#include "engine/ProgramBusy.h"
#include "engine/ProgramState.h"
#include "engine/Windows.h"
#include "gui/StartUp.h"
#include "gui/forms/FormKit.h"
#include "panel/EntryMoves.h"
#include "panel/PanelWidgets.h"
#include "panel/SelectionMapping.h"
#include "panel/frmMagicPanel.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeView>

// Routes three kinds of events before the watched widgets see them: drags over the entry list's
// viewport, presses, releases and the space key on the two move buttons, and focus arriving on
// cmdCustom. Drag events return true so the tree view never runs its own drag handling. Every
// other event, including those of the move buttons and cmdCustom, still goes on to
// QMainWindow::eventFilter.
bool frmMagicPanel::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lvEntries->viewport()) {
        // Drops are the panel's own: the view never takes its items' drags.
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
            // `take` stays false unless lvEntries_OLEDragOver returns true inside the guarded
            // call.
            auto* drag = static_cast<QDragMoveEvent*>(e);
            bool take = false;
            kit::guarded([&] { take = lvEntries_OLEDragOver(drag->mimeData()); });
            if (take)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        // A leaving drag is swallowed too, so the view never sees any part of a drag.
        case QEvent::DragLeave:
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(e);
            bool take = false;
            // The drop checks again whether the files are acceptable, because the program may have
            // become busy since the last DragMove. Only then are the files added in front of the
            // entry under the drop point.
            kit::guarded([&] {
                take = lvEntries_OLEDragOver(drop->mimeData());
                if (take)
                    lvEntries_OLEDragDrop(drop->mimeData(), drop->position().toPoint());
            });
            if (take)
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            break;
        }
    } else if ((watched == cmdEntryUp || watched == cmdEntryDown) && !ProgramIsBusy()) {
        const bool up = watched == cmdEntryUp;
        if (e->type() == QEvent::MouseButtonPress) {
            // A press starts the repeating mover and a release stops it, so an entry keeps moving
            // for as long as the button is held.
            kit::guarded([this, up] { up ? cmdEntryUp_MouseDown() : cmdEntryDown_MouseDown(); });
        } else if (e->type() == QEvent::MouseButtonRelease) {
            kit::guarded([this, up] { up ? cmdEntryUp_MouseUp() : cmdEntryDown_MouseUp(); });
        } else if (e->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
            // The space bar moves one step, as the menu's command does; a
            // held key repeats it.
            kit::guarded([this, up] { up ? mnuListMoveUp_Click() : mnuListMoveDown_Click(); });
        }
    } else if (watched == cmdCustom && e->type() == QEvent::FocusIn) {
        // Focus on the Custom button scrolls the palette from customTop down to its full height,
        // so the custom part is in view.
        showPalettePart(palette_.customTop, palette_.height);
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMagicPanel::cmdActivate_Click() {
    ActivateSelectedEntry();
}

void frmMagicPanel::mnuListActive_Click() {
    ActivateSelectedEntry();
}

void frmMagicPanel::cmdClose_Click() {
    // A preview still waiting for the idle queue is rendered before the list is saved and the
    // picture is cleared.
    finishPendingPreview();
    ActiveMagicList.Save();
    // A changed active entry becomes the wallpaper as the panel closes: the
    // active entry itself, whatever the preview showed last.
    if (ActiveMagicList.HasActiveEntryChanged())
        activateEntry(ActiveMagicList.GetActiveEntry());
    picImage->clearPicture();
    close();
}

void frmMagicPanel::mnuFileClose_Click() {
    close();
}

void frmMagicPanel::mnuFileExit_Click() {
    EndProgram(true);
}

void frmMagicPanel::cmdCrop_Click() {
    // Cropping acts on the view's current row, not on the Selected flags. A row at or beyond the
    // list's count counts as no selection.
    const QModelIndex current = lvEntries->currentIndex();
    if (!current.isValid() || current.row() >= ActiveMagicList.GetCount()) {
        ShowErrorMessage(QStringLiteral("There is no selected wallpaper image to crop.  Select an "
                                        "entry in the Wallpaper Images list first, then use this "
                                        "button to crop the picture."),
                         0, QString());
        return;
    }
    const auto e = static_cast<int16_t>(current.row());
    // The list's path is kept so that a different list opened while the dialog was up can be
    // detected afterwards.
    const QString listFile = ActiveMagicList.GetFilePath();
    const CropRequest request = cropRequestFor(ActiveMagicList, e);
    const CropAnswer answer = programWindows().runCropDialog(request);
    // Nothing is done if the panel was unloaded during the dialog or the user cancelled it.
    if (!loaded_ || answer.Cancelled)
        return;
    if (ActiveMagicList.GetFilePath() != listFile) {
        refreshViews();
        return;
    }
    // Applied saves the list and forces the preview to reload. EntryGone only brings the views up
    // to date. Any other outcome leaves everything as it is.
    switch (applyCropAnswer(ActiveMagicList, e, request, answer)) {
    case CropOutcome::Applied:
        ActiveMagicList.Save();
        DisplaySelectedEntry(true);
        break;
    case CropOutcome::EntryGone:
        refreshViews();
        break;
    default:
        break;
    }
}

void frmMagicPanel::mnuCropSelected_Click() {
    cmdCrop_Click();
}

void frmMagicPanel::cmdCustom_Click() {
    // Works out the background colour that all selected entries share and hands it to the picker
    // as its starting colour. Selected colours 0 and 0 give 0 with UseOriginalColor set. Colours 0
    // and 255 give -1, and the picker starts with no original colour. With nothing selected the
    // colour also stays -1.
    ColorPickerFields fields;
    int32_t colour = -1;
    bool first = true;
    for (int16_t i = 0; i < ActiveMagicList.GetCount(); ++i) {
        if (!ActiveMagicList.GetEntrySelected(i))
            continue;
        const int32_t c = ActiveMagicList.GetEntryBackgroundColor(i);
        if (first) {
            colour = c;
            first = false;
        } else if (c != colour) {
            colour = -1;
            break;
        }
    }
    fields.UseOriginalColor = colour != -1;
    if (fields.UseOriginalColor)
        fields.OriginalColor = colour;
    // The selection is recorded before the picker opens. The colour is applied only if the panel
    // is still open and the selection has not changed in the meantime.
    const HeldSelection held = HeldSelection::of(ActiveMagicList);
    programWindows().runColorPicker(fields);
    if (fields.Cancelled || !selectionKept(held))
        return;
    ApplyBackgroundColor(fields.SelectedColor);
}

void frmMagicPanel::cmdSchedule_Click() {
    // The dialog works on the list's schedule itself.
    programWindows().runScheduleDialog();
    // The list is saved after the schedule dialog whatever the user chose in it.
    ActiveMagicList.Save();
}

// ---------------------------------------------------------------------------
// Moving entries

void frmMagicPanel::startMover(const QString& direction, int interval) {
    // timMoverTag gives the direction ("UP" or "DOWN") that timMover_Timer passes to moverStep.
    timMoverTag = direction;
    timMover->setInterval(interval);
    timMover->start();
}

void frmMagicPanel::stopMover() {
    timMover->stop();
}

void frmMagicPanel::cmdEntryUp_MouseDown() {
    // Pressing a button starts with a 10 ms interval. The menu and space-key commands use 1, which
    // timMover_Timer exempts from the released-button check.
    startMover(QStringLiteral("UP"), 10);
}

void frmMagicPanel::cmdEntryDown_MouseDown() {
    startMover(QStringLiteral("DOWN"), 10);
}

void frmMagicPanel::cmdEntryUp_MouseUp() {
    stopMover();
}

void frmMagicPanel::cmdEntryDown_MouseUp() {
    stopMover();
}

void frmMagicPanel::mnuListMoveUp_Click() {
    startMover(QStringLiteral("UP"), 1);
}

void frmMagicPanel::mnuListMoveDown_Click() {
    startMover(QStringLiteral("DOWN"), 1);
}

void frmMagicPanel::timMover_Timer() {
    // moverBusy_ stops a tick that is reached again during a step from running a second step.
    // QScopedValueRollback clears the flag on every return.
    if (moverBusy_ || ProgramIsBusy())
        return;
    const QScopedValueRollback<bool> busy(moverBusy_, true);
    const int interval = timMover->interval();
    // The buttons repeat only while held: a release that went elsewhere (to
    // a window that opened meanwhile, outside the panel) ends it too.
    if (interval != 1 && QGuiApplication::mouseButtons() == Qt::NoButton) {
        stopMover();
        return;
    }
    // Any waiting preview is rendered before the step changes the entries' order.
    finishPendingPreview();
    // The entry list is refilled only when moverStep reports that the entries moved.
    if (moverStep(ActiveMagicList, timMoverTag, CurrentEntry))
        FillEntryList();
    // nextMoverInterval decides how the repeat goes on: 0 stops the timer, and a different value
    // changes the interval.
    const int next = nextMoverInterval(interval);
    if (next == 0)
        stopMover();
    else if (next != interval)
        timMover->setInterval(next);
}

// ---------------------------------------------------------------------------
// Rename, rotate, remove

void frmMagicPanel::mnuRename_Click() {
    // Renames the last selected entry, found by scanning from the end. With no entry selected
    // nothing happens.
    int16_t e = -1;
    for (int16_t i = static_cast<int16_t>(ActiveMagicList.GetCount() - 1); i >= 0; --i) {
        if (ActiveMagicList.GetEntrySelected(i)) {
            e = i;
            break;
        }
    }
    if (e < 0)
        return;
    RenameFields fields;
    fields.NewName = ActiveMagicList.GetEntryName(e);
    const HeldSelection held = HeldSelection::of(ActiveMagicList);
    programWindows().runRenameDialog(fields);
    // The name is written only if the dialog was not cancelled and the same entries are still
    // selected.
    if (fields.Cancelled || !selectionKept(held))
        return;
    ActiveMagicList.SetEntryName(e, fields.NewName);
    FillEntryList();
}

void frmMagicPanel::rotateSelection(int quarterTurns) {
    int rotated = 0;
    for (int16_t i = 0; i < ActiveMagicList.GetCount(); ++i) {
        if (!ActiveMagicList.GetEntrySelected(i))
            continue;
        rotateEntryQuarterTurns(ActiveMagicList, i, quarterTurns);
        ++rotated;
    }
    // The preview is reloaded only if at least one entry turned; with none selected an error is
    // shown.
    if (rotated > 0)
        DisplaySelectedEntry(true);
    else
        ShowErrorMessage(QStringLiteral("There are no selected wallpaper images to rotate.  Select "
                                        "any number of Wallpaper Images first, then use this "
                                        "button to rotate them."),
                         0, QString());
}

void frmMagicPanel::mnuRotate_Click(int16_t Index) {
    // Maps the menu item to quarter turns: item 0 gives 1, item 1 gives 3 and item 2 gives 2.
    // Other indexes do nothing.
    const int turns[] = {1, 3, 2};
    if (Index >= 0 && Index <= 2)
        rotateSelection(turns[Index]);
}

void frmMagicPanel::cmdRotate_Click() {
    rotateSelection(1);
}

void frmMagicPanel::cmdRemovePaper_Click() {
    finishPendingPreview();
    // The selection is recorded before the question is asked. An empty selection ends the command.
    const HeldSelection held = HeldSelection::of(ActiveMagicList);
    if (held.isEmpty())
        return;
    const QString question =
        SelectedCount == 1
            ? QStringLiteral("Are you sure you want to delete this item from your Magic List?")
            : QStringLiteral("Are you sure you want to delete these items from your Magic List?");
    // The timer or the tray may have changed the list or the selection
    // while the question was open: then the entries asked about are not
    // the ones selected now, and nothing is removed.
    if (AskErrorQuestion(question, QString(), 68, QString()) != answer::Yes || !selectionKept(held))
        return;
    {
        // Thousands of entries take a moment; the list file is written
        // before the program's copies of their pictures are deleted, so
        // that no saved list names a picture that is gone.
        const BusyWork busy;
        const QList<int16_t> doomed = held.indexes();
        // The held indexes are deleted from the last back to the first. With indexes in ascending
        // order, each removal leaves the indexes still to be removed where they were.
        for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
            ActiveMagicList.DeleteItem(*it);
        ActiveMagicList.Save();
    }
    // After the removal only the active entry stays selected. CurrentEntry is reset so that the
    // preview is chosen again, and an emptied list offers ways to fill it before the views are
    // rebuilt.
    ActiveMagicList.SelectOnlyAcitve();
    CurrentEntry = -1;
    if (ActiveMagicList.GetCount() == 0)
        GetSomeFiles();
    FillEntryList();
    DisplaySelectedEntry(true);
    updateSelectionMenus();
}

void frmMagicPanel::mnuListRemove_Click() {
    cmdRemovePaper_Click();
}

// ---------------------------------------------------------------------------
// Options, overview, about

void frmMagicPanel::mnuFileOptions_Click() {
    // The border and the logo both change what the preview draws.
    if (runOptionsCommand().changesWallpaper() && loaded_)
        DisplaySelectedEntry(true);
}

void frmMagicPanel::mnuHelpOverview_Click() {
    OverviewFields fields;
    // The overview opens 500 twips to the right of and below the panel's top-left corner,
    // converted from the panel's pixel position.
    fields.FormLeft = kit::twipsX(x()) + 500;
    fields.FormTop = kit::twipsY(y()) + 500;
    programWindows().runOverview(fields);
}

void frmMagicPanel::mnuHelpAbout_Click() {
    programWindows().showAboutBox();
}
