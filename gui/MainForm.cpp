/*
 * Holds the tray icon's menus and the minute tick that changes the wallpaper on schedule. frmMain
 * builds the tray popup and the drop-window menu, wires each action to a handler and enables the
 * items for the windows programWindows offers. Tray clicks and messages from later copies both go
 * through TrayWindowProc. Most commands act on ActiveMagicList, then display the active entry,
 * save the list and refresh an open control panel. MainForm and DropWindow are shared globals that
 * resetWindowState, ShowDropWindow and CloseDropWindow keep in step.
 */
#include "gui/MainForm.h"

#include "engine/BusyPointer.h"
#include "engine/DisplayEntry.h"
#include "engine/EntryCommands.h"
#include "engine/ErrorWindow.h"
#include "engine/LifeLog.h"
#include "engine/ListIndex.h"
#include "engine/MagicList.h"
#include "engine/Options.h"
#include "engine/ProgramBusy.h"
#include "engine/ProgramState.h"
#include "engine/WallpaperImage.h"
#include "engine/WallpaperPlacement.h"
#include "engine/Windows.h"
#include "gui/Tray.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/SingleInstance.h"
#include "platform/WindowActivation.h"
#include "runtime/RuntimeError.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <functional>

// Messages below warning are off by default for this category, so the later-copy log line appears
// only when the category is enabled.
Q_LOGGING_CATEGORY(lcLife, "tapestrel.life", QtWarningMsg)

namespace {

using kit::menuItem;
using kit::menuSeparator;
using kit::subMenu;

} // namespace

frmMain* MainForm = nullptr;
// A QPointer, so it reads as null once the drop window is destroyed by any path.
QPointer<QWidget> DropWindow;

void resetWindowState() {
    delete MainForm;
    MainForm = nullptr;
    delete DropWindow.data();
    DropWindow = nullptr;
}

// Wraps around the list. With a count of 5, active 4 and step 1 it gives 0, and with active 0 and
// step -1 it gives 4. An active index at or past the count also restarts at 0.
int16_t neighbourEntry(int16_t active, int16_t count, int step) {
    const int i = active + step;
    if (i >= count)
        return 0;
    if (i < 0)
        return static_cast<int16_t>(count - 1);
    return static_cast<int16_t>(i);
}

// Milliseconds to the next whole minute: at second 45 this is 15000, and at second 0 a full 60000.
int nextTickInterval(int second) {
    return (60 - second) * 1000;
}

frmMain::frmMain(QObject* parent) : QObject(parent), Timer1(new QTimer(this)) {
    setObjectName(Caption());
    // The tick re-arms itself for the next whole minute; a coarse timer may
    // fire a few seconds early and would then add a tick.
    Timer1->setTimerType(Qt::PreciseTimer);
    // The first tick comes one second after Form_Load starts the timer; each tick then re-arms
    // itself for the minute boundary.
    Timer1->setInterval(1000);
    kit::on(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    buildTrayMenu();
    buildDropMenu();
    // Must follow both menu builds, since it enables actions they create.
    enableLaterWindows();
}

frmMain::~frmMain() = default;

void frmMain::buildTrayMenu() {
    // The menu is held by a unique_ptr rather than parented to a widget, so it lives exactly as
    // long as the form.
    mnupopup = std::make_unique<QMenu>(QStringLiteral("Popup"));
    QMenu* m = mnupopup.get();
    m->setObjectName(QStringLiteral("mnupopup"));
    mnuControlPanel = menuItem(m, "mnuControlPanel", QStringLiteral("Tapestrel Control Panel"));
    mnuDisable = menuItem(m, "mnuDisable", QStringLiteral("Disable Automatic Updates"));
    mnuChooseOtherList =
        menuItem(m, "mnuChooseOtherList", QStringLiteral("Select Another Magic List"));
    popupline1 = menuSeparator(m, "popupline1");
    mnuImageReceiver = menuItem(m, "mnuImageReceiver", QStringLiteral("Turn On Radur Eradeziro"));
    mnupopupline11 = menuSeparator(m, "mnupopupline11");
    mnuNext = menuItem(m, "mnuNext", QStringLiteral("Display Next Wallpaper"));
    mnuPrevious = menuItem(m, "mnuPrevious", QStringLiteral("Display Previous Wallpaper"));
    mnuClear = menuItem(m, "mnuClear", QStringLiteral("Clear Wallpaper"));
    popupline2 = menuSeparator(m, "popupline2");
    mnuReposition = subMenu(m, "mnuReposition", QStringLiteral("Reposition Current Wallpaper"));
    mnuBestFitCurrent = menuItem(mnuReposition, "mnuBestFitCurrent", QStringLiteral("&Best Fit"));
    mnuCenterCurrent = menuItem(mnuReposition, "mnuCenterCurrent", QStringLiteral("&Center"));
    mnuStretchCurrent = menuItem(mnuReposition, "mnuStretchCurrent", QStringLiteral("&Stretch"));
    mnuTileCurrent = menuItem(mnuReposition, "mnuTileCurrent", QStringLiteral("&Tile"));
    // Checkable so mnupopup_Click can tick the current entry's placement.
    for (QAction* a : {mnuBestFitCurrent, mnuCenterCurrent, mnuStretchCurrent, mnuTileCurrent})
        a->setCheckable(true);
    mnuRotate = subMenu(m, "mnuRotate", QStringLiteral("Rotate Current Wallpaper"));
    mnuRotate90 = menuItem(mnuRotate, "mnuRotate90", QStringLiteral("Clockwise"));
    mnuRotate270 = menuItem(mnuRotate, "mnuRotate270", QStringLiteral("Counter-Clockwise"));
    mnuRotate180 = menuItem(mnuRotate, "mnuRotate180", QStringLiteral("Flip It"));
    mnuCrop = menuItem(m, "mnuCrop", QStringLiteral("Crop Current Wallpaper"));
    mnuRemove = menuItem(m, "mnuRemove", QStringLiteral("Remove Current Wallpaper"));
    popupline3 = menuSeparator(m, "popupline3");
    mnuAbout = menuItem(m, "mnuAbout", QStringLiteral("&About Tapestrel"));
    popupline4 = menuSeparator(m, "popupline4");
    mnuExit = menuItem(m, "mnuExit", QStringLiteral("&Exit Tapestrel"));

    // Runs each time the popup opens, so its texts and checks follow the current state.
    kit::on(m, &QMenu::aboutToShow, this, &frmMain::mnupopup_Click);
    const std::initializer_list<std::pair<QAction*, void (frmMain::*)()>> handlers = {
        {mnuControlPanel, &frmMain::mnuControlPanel_Click},
        {mnuDisable, &frmMain::mnuDisable_Click},
        {mnuChooseOtherList, &frmMain::mnuChooseOtherList_Click},
        {mnuImageReceiver, &frmMain::mnuImageReceiver_Click},
        {mnuNext, &frmMain::mnuNext_Click},
        {mnuPrevious, &frmMain::mnuPrevious_Click},
        {mnuClear, &frmMain::mnuClear_Click},
        {mnuBestFitCurrent, &frmMain::mnuBestFitCurrent_Click},
        {mnuCenterCurrent, &frmMain::mnuCenterCurrent_Click},
        {mnuStretchCurrent, &frmMain::mnuStretchCurrent_Click},
        {mnuTileCurrent, &frmMain::mnuTileCurrent_Click},
        {mnuRotate90, &frmMain::mnuRotate90_Click},
        {mnuRotate270, &frmMain::mnuRotate270_Click},
        {mnuRotate180, &frmMain::mnuRotate180_Click},
        {mnuCrop, &frmMain::mnuCrop_Click},
        {mnuRemove, &frmMain::mnuRemove_Click},
        {mnuAbout, &frmMain::mnuAbout_Click},
        {mnuExit, &frmMain::mnuExit_Click},
    };
    for (const auto& [action, handler] : handlers)
        kit::on(action, &QAction::triggered, this, handler);
}

void frmMain::buildDropMenu() {
    mnuMagicCollector = std::make_unique<QMenu>(QStringLiteral("Radur Eradeziro"));
    QMenu* m = mnuMagicCollector.get();
    m->setObjectName(QStringLiteral("mnuMagicCollector"));
    mnuTurnOff = menuItem(m, "mnuTurnOff", QStringLiteral("Turn Off Radur Eradeziro"));
    mnuMCLine1 = menuSeparator(m, "mnuMCLine1");
    mnuMakeImagesActive =
        menuItem(m, "mnuMakeImagesActive", QStringLiteral("Make Dropped Images Active"));
    mnuPromptForFileName =
        menuItem(m, "mnuPromptForFileName", QStringLiteral("Prompt for File Name"));
    mnuMakeImagesActive->setCheckable(true);
    mnuPromptForFileName->setCheckable(true);
    mnuMCLine2 = menuSeparator(m, "mnuMCLine2");
    mnuChooseOtherList2 =
        menuItem(m, "mnuChooseOtherList2", QStringLiteral("Select Another Magic List"));

    kit::on(mnuTurnOff, &QAction::triggered, this, &frmMain::mnuTurnOff_Click);
    kit::on(mnuMakeImagesActive, &QAction::triggered, this, &frmMain::mnuMakeImagesActive_Click);
    kit::on(mnuPromptForFileName, &QAction::triggered, this, &frmMain::mnuPromptForFileName_Click);
    kit::on(mnuChooseOtherList2, &QAction::triggered, this, &frmMain::mnuChooseOtherList2_Click);
}

void frmMain::enableLaterWindows() {
    const ProgramWindows& w = programWindows();
    // Each item is enabled only when programWindows reports the window it opens. The list picker
    // drives the items in both menus.
    mnuControlPanel->setEnabled(w.has(LaterWindow::ControlPanel));
    mnuChooseOtherList->setEnabled(w.has(LaterWindow::ListPicker));
    mnuChooseOtherList2->setEnabled(w.has(LaterWindow::ListPicker));
    mnuImageReceiver->setEnabled(w.has(LaterWindow::DropWindow));
    mnuTurnOff->setEnabled(w.has(LaterWindow::DropWindow));
    mnuCrop->setEnabled(w.has(LaterWindow::CropDialog));
    mnuAbout->setEnabled(w.has(LaterWindow::AboutBox));
}

void frmMain::Form_Load() {
    ShellTrayAdd();
    // A later copy's message is taken whether or not the icon could be
    // shown: without a notification area it is the only way to reach a
    // copy started for the tray.
    if (SingleInstance* instance = services().instance) {
        instance->setHandler([this](const InstanceMessage& m) {
            qCInfo(lcLife) << "message from a later copy:" << m.message << m.wParam << m.lParam;
            // The desktop lets the panel come forward for the later start.
            const WindowActivation activation(m.activationToken);
            kit::guarded([&] { TrayWindowProc(m.message, m.wParam, m.lParam); });
        });
    }
    mnuPromptForFileName->setChecked(Options.PromptForNameOnDrop);
    mnuMakeImagesActive->setChecked(Options.MakeDroppedActive);
    // A wallpaper the desktop took late may have changed the active entry.
    setLateWallpaperHook([form = QPointer<frmMain>(this)] {
        if (form)
            kit::guarded([&] { form->RefreshControlPanel(); });
    });
    Timer1->start(1000);
}

void frmMain::Form_Unload() {
    // The tick is stopped first so no scheduled change starts while the panel, tray and handlers
    // are torn down.
    Timer1->stop();
    setLateWallpaperHook(nullptr);
    if (ControlPanel) {
        ControlPanel->close();
        ControlPanel->deleteLater();
    }
    ShellTrayDelete();
    if (SingleInstance* instance = services().instance)
        instance->setHandler(nullptr);
}

int32_t frmMain::ShellTrayAdd() {
    const bool added = programTray().add(
        programIcon(), QStringLiteral("Tapestrel"), mnupopup.get(), mainmsg::TrayCallback,
        [this](int32_t message, int32_t wParam, int32_t lParam) {
            // The icon's clicks are commands as the menu's are;
            // TrayWindowProc does nothing while long work runs.
            kit::guarded([&] { TrayWindowProc(message, wParam, lParam); });
        });
    return added ? 1 : 0;
}

void frmMain::ShellTrayDelete() {
    programTray().remove();
}

int32_t frmMain::TrayWindowProc(int32_t message, int32_t, int32_t lParam) {
    // wParam is unused. Other messages, and any click while the program is busy, are dropped.
    if (message != mainmsg::TrayCallback || ProgramIsBusy())
        return 0;
    switch (lParam) {
    case mainmsg::ShowPanelParam:
        ShowControlPanel();
        break;
    case traymsg::LeftDoubleClick:
        DisplayNextWallpaper();
        break;
    case traymsg::RightButtonUp:
        // A right click opens the same menu the tray was registered with.
        programTray().popUpMenu(mnupopup.get());
        break;
    default:
        break;
    }
    return 0;
}

void frmMain::RefreshControlPanel() {
    if (PanelLoaded && ControlPanel)
        programWindows().refreshMagicList(ControlPanel);
}

void frmMain::ShowControlPanel() {
    // A null result from createControlPanel means no panel, and nothing is shown.
    if (!PanelLoaded)
        ControlPanel = programWindows().createControlPanel();
    if (!ControlPanel)
        return;
    ControlPanel->show();
    ControlPanel->raise();
    ControlPanel->activateWindow();
}

void frmMain::DisplayNextWallpaper() {
    mnuNext_Click();
}

void frmMain::Timer1_Timer() {
    // TickBusy is -1 while a tick runs, so a tick that fires inside one, for example while work
    // inside it pumps events, returns at once.
    if (TickBusy != 0)
        return;
    TickBusy = -1;
    const Clock& clock = *services().clock;
    // However the tick ends (a run-time error goes on to the error
    // window), the next one is armed and is not taken for a nested tick.
    const auto done = qScopeGuard([this, &clock] {
        // The interval is taken from the clock at the end of the tick. A tick finishing at second
        // 20 arms 40000 ms, so time spent in the update does not push later ticks off the minute.
        Timer1->setInterval(nextTickInterval(clock.now().time().second()));
        TickBusy = 0;
    });
    const QDateTime now = clock.now();
    // The clock was set back: count the schedule from now rather than wait
    // for the old time to come round again. The stored value stays.
    if (Options.LastUpdateTime > now)
        Options.LastUpdateTime = now;
    if (!ProgramIsBusy() && !ActiveMagicList.IsBusy() &&
        ActiveMagicList.IsTimeToAutoUpdate(Options.LastUpdateTime)) {
        // The flag is set only for this scheduled change and restored even when mnuNext_Click
        // throws.
        const QScopedValueRollback onSchedule(ThisRun.savingOnSchedule, true);
        mnuNext_Click();
    }
}

void frmMain::mnupopup_Click() {
    const int16_t a = ActiveMagicList.GetActiveEntry();
    // The item's text is derived from whether the timer runs, so it stays right however the timer
    // was stopped.
    mnuDisable->setText(Timer1->isActive() ? QStringLiteral("Disable Automatic Updates")
                                           : QStringLiteral("Enable Automatic Updates"));
    showDropWindowState();
    const int16_t p = ActiveMagicList.GetEntryPosition(a);
    // A position outside the range from placement::Tile to placement::BestFit leaves the four
    // checks as they were.
    if (p < placement::Tile || p > placement::BestFit)
        return;
    mnuTileCurrent->setChecked(p == placement::Tile);
    mnuCenterCurrent->setChecked(p == placement::Centre);
    mnuStretchCurrent->setChecked(p == placement::Stretch);
    mnuBestFitCurrent->setChecked(p == placement::BestFit);
}

void frmMain::showDropWindowState() {
    mnuImageReceiver->setText(DropWindow ? QStringLiteral("Turn Off the Radur Eradeziro")
                                         : QStringLiteral("Turn On the Radur Eradeziro"));
}

void frmMain::mnuControlPanel_Click() {
    ShowControlPanel();
}

void frmMain::mnuDisable_Click() {
    if (Timer1->isActive()) {
        Timer1->stop();
        mnuDisable->setText(QStringLiteral("Enable Automatic Updates"));
    } else {
        // start() without an argument reuses the last interval: the one the last tick armed, or
        // 1000 before any tick.
        Timer1->start();
        mnuDisable->setText(QStringLiteral("Disable Automatic Updates"));
    }
}

void frmMain::mnuChooseOtherList_Click() {
    SelectAnotherMagicList();
    RefreshControlPanel();
}

void frmMain::mnuChooseOtherList2_Click() {
    mnuChooseOtherList_Click();
}

void frmMain::mnuImageReceiver_Click() {
    if (DropWindow)
        CloseDropWindow();
    else
        ShowDropWindow();
}

void frmMain::mnuTurnOff_Click() {
    CloseDropWindow();
}

void frmMain::showNeighbour(int step) {
    if (ActiveMagicList.IsBusy())
        return;
    const int16_t n = ActiveMagicList.GetCount();
    // An empty list has nothing to step to.
    if (n < 1)
        return;
    DisplayListEntry(ActiveMagicList, neighbourEntry(ActiveMagicList.GetActiveEntry(), n, step),
                     true);
    RefreshControlPanel();
}

void frmMain::mnuNext_Click() {
    showNeighbour(1);
}

void frmMain::mnuPrevious_Click() {
    // Only the user's command shows the busy pointer. The Next path is also taken by the scheduled
    // tick, which runs in the background.
    const BusyPointer busy;
    showNeighbour(-1);
}

void frmMain::mnuClear_Click() {
    int16_t position = placement::Centre;
    int32_t rotation = 0;
    // An empty path with these values clears the desktop picture. position and rotation are locals
    // because they are passed by reference.
    SetWallpaperImage(QString(), position, -1, -1, 0, 0, 0, rotation);
}

bool frmMain::activeEntryAvailable() const {
    // On an empty list the active index 0 names no picture: showing it
    // would take the user's wallpaper away and paint the desktop black.
    return !ActiveMagicList.IsBusy() && ActiveMagicList.GetCount() > 0;
}

// Shared by reposition and rotate. The change is made, then displayed, then saved, then shown in
// the panel, all under one busy pointer.
void frmMain::changeActiveEntry(const std::function<void(int16_t)>& change) {
    const BusyPointer busy;
    if (!activeEntryAvailable())
        return;
    const int16_t a = ActiveMagicList.GetActiveEntry();
    change(a);
    DisplayListEntry(ActiveMagicList, a, true);
    ActiveMagicList.Save();
    RefreshControlPanel();
}

void frmMain::reposition(int16_t placement) {
    changeActiveEntry([placement](int16_t a) { ActiveMagicList.SetEntryPosition(a, placement); });
}

void frmMain::mnuTileCurrent_Click() {
    reposition(placement::Tile);
}

void frmMain::mnuCenterCurrent_Click() {
    reposition(placement::Centre);
}

void frmMain::mnuStretchCurrent_Click() {
    reposition(placement::Stretch);
}

void frmMain::mnuBestFitCurrent_Click() {
    reposition(placement::BestFit);
}

void frmMain::rotate(int steps) {
    changeActiveEntry([steps](int16_t a) { rotateEntryQuarterTurns(ActiveMagicList, a, steps); });
}

void frmMain::mnuRotate90_Click() {
    rotate(1);
}

void frmMain::mnuRotate180_Click() {
    rotate(2);
}

void frmMain::mnuRotate270_Click() {
    rotate(3);
}

void frmMain::mnuCrop_Click() {
    if (!activeEntryAvailable())
        return;
    // No busy pointer here: the crop dialog stays open while other work runs.
    const int16_t a = ActiveMagicList.GetActiveEntry();
    // The timer, the tray and the panel keep working while the dialog is
    // open; the crop is applied only to the entry it was drawn on.
    if (cropEntry(ActiveMagicList, a) != CropOutcome::Applied)
        return;
    // Saved before display, as in changeActiveEntry, but only when the crop was applied.
    ActiveMagicList.Save();
    DisplayListEntry(ActiveMagicList, a, true);
    RefreshControlPanel();
}

void frmMain::mnuRemove_Click() {
    {
        // The inner block ends the busy pointer before the control panel may be shown.
        const BusyPointer busy;
        if (!activeEntryAvailable())
            return;
        try {
            const int16_t a = ActiveMagicList.GetActiveEntry();
            ActiveMagicList.DeleteItem(a);
            // An index equal to the count clears the desktop: the only
            // entry is gone, and its picture with it.
            if (a >= ActiveMagicList.GetCount())
                DisplayListEntry(ActiveMagicList, 0, true);
            else
                DisplayListEntry(ActiveMagicList, a, true);
            ActiveMagicList.Save();
        } catch (const RuntimeError& e) {
            // The error is shown and the list is not saved or refreshed.
            ShowErrorMessage(e.description(), 0, QString());
            return;
        }
    }
    if (ActiveMagicList.GetCount() == 0 && Options.ShowEmptyDialog) {
        // An open panel shows the empty list and offers to fill it, as a
        // panel that opens on it does.
        const bool open = PanelLoaded && ControlPanel;
        ShowControlPanel();
        if (open && ControlPanel)
            programWindows().offerToFillEmptyList(ControlPanel);
    } else {
        RefreshControlPanel();
    }
}

void frmMain::mnuAbout_Click() {
    programWindows().showAboutBox();
}

void frmMain::mnuExit_Click() {
    // Exiting is left to whatever receives this signal.
    emit exitChosen();
}

void frmMain::mnuMakeImagesActive_Click() {
    Options.MakeDroppedActive = !Options.MakeDroppedActive;
    SaveOptions();
    // The check is set from the stored option, so it matches what was saved.
    mnuMakeImagesActive->setChecked(Options.MakeDroppedActive);
}

void frmMain::mnuPromptForFileName_Click() {
    Options.PromptForNameOnDrop = !Options.PromptForNameOnDrop;
    SaveOptions();
    mnuPromptForFileName->setChecked(Options.PromptForNameOnDrop);
}

void ShowDropWindow() {
    // Replaces DropWindow with a newly created window. The menu only calls this when none is open.
    DropWindow = programWindows().createDropWindow();
    if (DropWindow)
        DropWindow->show();
    // Trays that export the menu may never say when it opens: the item
    // follows the window at once.
    if (MainForm)
        MainForm->showDropWindowState();
}

void CloseDropWindow() {
    if (!DropWindow)
        return;
    DropWindow->close();
    // Deleted at once rather than later, so the menu text below sees a null DropWindow.
    delete DropWindow.data();
    DropWindow = nullptr;
    if (MainForm)
        MainForm->showDropWindowState();
}
