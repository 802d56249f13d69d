/*
 * Builds and runs the dialog that edits the automatic update schedule stored in the active Magic
 * List. The constructor creates and places every widget in twips and wires the signals, but reads
 * no values. Form_Load records the list's file path, fills the combo lists, loads the stored
 * values, shows the last and next update times, and cuts the kinds on offer down to Timer and
 * Manual. The radio buttons decide which panel shows, through optType_Click. The two check boxes
 * decide whether the day and hour widgets are enabled. SaveSchedule writes back only while the
 * active list is still the one opened at Form_Load.
 */
#include "editors/frmSchedule.h"

#include "editors/ScheduleValues.h"
#include "engine/ErrorWindow.h"
#include "engine/ProgramState.h"
#include "gui/forms/TextBoxEvents.h"
#include "runtime/Dates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Where a kind's panel is shown, in twips from the window's corner.
constexpr int kPanelLeft = 4230;
// optType_Click places the shown panel here again, so every kind's panel takes the same rectangle
// to the right of the kinds' frame; that frame ends at 120 + 3990 = 4110, leaving a 120-twip gap
// before 4230.
constexpr int kPanelTop = 0;
constexpr int kPanelWidth = 4170;
constexpr int kPanelHeight = 2070;

// The rows of the kinds of schedule inside their frame.
constexpr int kFirstRowTop = 330;
// Row i starts at 330 + i x 540, so the four rows start at 330, 870, 1410 and 1950 twips; each
// 480-high example label fits inside the 540 pitch.
constexpr int kRowPitch = 540;

using kit::place;

} // namespace

frmSchedule::frmSchedule(QWidget* parent) : FormDialog(parent) {
    kit::initForm(this, "frmSchedule", QStringLiteral("Automatic Update Options:"), 5);
    setFixedSize(kit::twipsSize(8520, 5280));

    // Left, top: the kinds of schedule, each with an example.
    QGroupBox* fraType = kit::frame(this, "fraType", QStringLiteral("Automatic Update Options:"));
    place(fraType, 120, 60, 3990, 2550);
    const QString captions[] = {QStringLiteral("Timer:"), QStringLiteral("Schedule:"),
                                QStringLiteral("Counter:"), QStringLiteral("Manual:")};
    const QString examples[] = {QStringLiteral("Update my wallpaper every 20 minutes."),
                                QStringLiteral("Update my wallpaper at the top of each hour."),
                                QStringLiteral("Update my wallpaper 4 times each day."),
                                QStringLiteral("I will manually change my wallpaper.")};
    // Rows are built as Timer, Schedule, Counter, Manual, and that index is the update option the
    // list stores, as LoadSchedule and SaveSchedule read and write it.
    for (int i = 0; i < 4; ++i) {
        const int top = kFirstRowTop + i * kRowPitch;
        optType[i] = kit::option(fraType, kit::indexedName("optType", i).constData(), captions[i]);
        place(optType[i], 150, top, 1140, 300);
        lblEx[i] =
            kit::label(fraType, kit::indexedName("lblEx", i).constData(), QStringLiteral("Ex:"));
        place(lblEx[i], 1320, top + 30, 390, 270);
        lblExample[i] =
            kit::wrappedLabel(fraType, kit::indexedName("lblExample", i).constData(), examples[i]);
        lblExample[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(lblExample[i], 1740, top + 30, 2190, 480);
        // Only the button that becomes checked calls optType_Click; the one being unchecked emits
        // toggled(false) and is ignored, so a click redraws the panels once.
        kit::onCall(optType[i], &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                optType_Click();
        });
    }

    // Left, bottom: the last and the next change.
    QGroupBox* fraUpdates = kit::frame(this, "fraUpdates");
    place(fraUpdates, 120, 2700, 3990, 1710);
    place(kit::label(fraUpdates, "lblLastUpdateCaption", QStringLiteral("Last Update:")), 150, 390,
          1200, 270);
    lblLastUpdate = kit::label(fraUpdates, "lblLastUpdate");
    place(lblLastUpdate, 1380, 390, 2580, 270);
    place(kit::label(fraUpdates, "lblNextUpdateCaption", QStringLiteral("Next Update:")), 150, 870,
          1200, 270);
    lblNextUpdate = kit::label(fraUpdates, "lblNextUpdate");
    place(lblNextUpdate, 1380, 870, 2580, 270);

    // Right, top: one panel per kind.
    fraOpt[0] = kit::frame(this, "fraOpt0", QStringLiteral("Timer Options:"));
    QLabel* updateEvery = kit::label(fraOpt[0], "lblUpdateEvery", QStringLiteral("Update Every:"));
    place(updateEvery, 180, 420, 1320, 270);
    txtInterval = kit::textBox(fraOpt[0], "txtInterval");
    place(txtInterval, 1530, 390, 735, 315);
    cmbIntervalUnit = kit::comboBox(fraOpt[0], "cmbIntervalUnit");
    place(cmbIntervalUnit, 2340, 390, 1500, 315);
    // The caption stands before both the number and its unit. A list is
    // named only by the label tied to it, so the label goes to the unit and
    // the number gets its text as a name.
    updateEvery->setBuddy(cmbIntervalUnit);
    txtInterval->setAccessibleName(updateEvery->text());
    place(kit::wrappedLabel(fraOpt[0], "lblTimerHint",
                            QStringLiteral("You determine the amount of time between updates.  "
                                           "Examples are 20 minutes, 4 hours, or 2 days.")),
          180, 900, 3810, 900);

    fraOpt[1] = kit::frame(this, "fraOpt1", QStringLiteral("Schedule Options:"));
    QLabel* updateWallpaper =
        kit::label(fraOpt[1], "lblUpdateWallpaper", QStringLiteral("Update Wallpaper "));
    place(updateWallpaper, 180, 420, 1800, 270);
    cmbHour = kit::comboBox(fraOpt[1], "cmbHour");
    place(cmbHour, 180, 750, 3390, 315);
    updateWallpaper->setBuddy(cmbHour);
    place(kit::wrappedLabel(fraOpt[1], "lblScheduleHint",
                            QStringLiteral("This changes like the chimes on a clock.  Select the "
                                           "points of the hour your wallpaper changes.")),
          180, 1200, 3810, 780);

    fraOpt[2] = kit::frame(this, "fraOpt2", QStringLiteral("Counter Options:"));
    QLabel* show = kit::label(fraOpt[2], "lblShow", QStringLiteral("Show"));
    place(show, 180, 420, 540, 270);
    txtCounter = kit::textBox(fraOpt[2], "txtCounter");
    place(txtCounter, 750, 390, 615, 315);
    QLabel* eachDay =
        kit::label(fraOpt[2], "lblEntriesEachDay", QStringLiteral("entries each day."));
    place(eachDay, 1440, 420, 2000, 270);
    // The box sits inside its sentence; its name is the sentence.
    txtCounter->setAccessibleName(show->text() + u' ' + eachDay->text());
    place(kit::wrappedLabel(fraOpt[2], "lblCounterHint",
                            QStringLiteral("Select how many entries to see each day.  Each will "
                                           "be displayed an equal amount of time.")),
          180, 900, 3810, 900);

    fraOpt[3] = kit::frame(this, "fraOpt3", QStringLiteral("Manual Options:"));
    place(kit::wrappedLabel(fraOpt[3], "lblManualHint",
                            QStringLiteral("You will manually change your wall paper from the "
                                           "Vellamore icon in your task bar.")),
          180, 420, 3810, 900);
    // All four panels share one rectangle and start hidden; which one shows is left to
    // optType_Click once a kind is checked.
    for (QGroupBox* panel : fraOpt) {
        place(panel, kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
        panel->hide();
    }

    // Right, bottom: the days and hours changes may fall on.
    QGroupBox* fraDays = kit::frame(this, "fraDays", QStringLiteral("Active Days && Valid Times:"));
    place(fraDays, kPanelLeft, 2160, kPanelWidth, 2250);
    chkDaysOnly =
        kit::checkBox(fraDays, "chkDaysOnly", QStringLiteral("Update On Selected Days Only:"));
    place(chkDaysOnly, 180, 330, 3810, 285);
    // Two rows, Monday first; the boxes are numbered from Sunday.
    const struct {
        int index;
        const char* caption;
        int left;
        int top;
    } days[] = {
        {2, "Mon:", 420, 660},  {3, "Tue:", 1320, 660}, {4, "Wed:", 2220, 660},
        {5, "Thu:", 3120, 660}, {6, "Fri:", 420, 960},  {7, "Sat:", 1320, 960},
        {1, "Sun:", 2220, 960},
    };
    // Boxes exist only at indices 1 to 7, the same range that LoadSchedule, SaveSchedule and
    // chkDaysOnly_Click walk.
    for (const auto& d : days) {
        chkDays[d.index] = kit::checkBox(fraDays, kit::indexedName("chkDays", d.index).constData(),
                                         QString::fromLatin1(d.caption));
        place(chkDays[d.index], d.left, d.top, 870, 285);
        // Day boxes, like the hour widgets below, start disabled and are enabled only by the
        // toggled handlers of chkDaysOnly and chkHoursOnly.
        chkDays[d.index]->setEnabled(false);
    }
    chkHoursOnly =
        kit::checkBox(fraDays, "chkHoursOnly", QStringLiteral("Update only between these hours:"));
    place(chkHoursOnly, 180, 1350, 3810, 285);
    lblStart = kit::label(fraDays, "lblStart", QStringLiteral("Start:"));
    place(lblStart, 420, 1740, 600, 270);
    cmbStartTime = kit::comboBox(fraDays, "cmbStartTime");
    place(cmbStartTime, 1020, 1710, 1260, 315);
    lblEnd = kit::label(fraDays, "lblEnd", QStringLiteral("End:"));
    place(lblEnd, 2400, 1740, 480, 270);
    cmbEndTime = kit::comboBox(fraDays, "cmbEndTime");
    place(cmbEndTime, 2880, 1710, 1260, 315);
    lblStart->setBuddy(cmbStartTime);
    lblEnd->setBuddy(cmbEndTime);
    for (QWidget* w : std::initializer_list<QWidget*>{lblStart, lblEnd, cmbStartTime, cmbEndTime})
        w->setEnabled(false);

    // Bottom right. Enter presses none of them.
    cmdClose = kit::button(this, "cmdClose", QStringLiteral("OK"));
    place(cmdClose, 5100, 4710, 1035, 375);
    cmdCancel = kit::button(this, "cmdCancel", QStringLiteral("Cancel"));
    place(cmdCancel, 6225, 4710, 1035, 375);
    cmdApply = kit::button(this, "cmdApply", QStringLiteral("Apply"));
    place(cmdApply, 7350, 4710, 1035, 375);
    for (QPushButton* b : {cmdClose, cmdCancel, cmdApply}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setCancelButton(cmdCancel);

    kit::on(cmdClose, &QPushButton::clicked, this, &frmSchedule::cmdClose_Click);
    kit::on(cmdApply, &QPushButton::clicked, this, &frmSchedule::cmdApply_Click);
    kit::on(cmdCancel, &QPushButton::clicked, this, &frmSchedule::cmdCancel_Click);
    // Wired to toggled rather than clicked, so when LoadSchedule checks these boxes from code the
    // enabled state follows as well.
    kit::on(chkDaysOnly, &QCheckBox::toggled, this, &frmSchedule::chkDaysOnly_Click);
    kit::on(chkHoursOnly, &QCheckBox::toggled, this, &frmSchedule::chkHoursOnly_Click);
    // The focus selects the interval's whole text, so typing replaces it.
    new kit::TextBoxEvents(txtInterval);
}

// Shown by SaveSchedule when the active list's file path no longer matches the one recorded at
// Form_Load.
QString frmSchedule::listChangedMessage() {
    return QStringLiteral("The schedule was not saved, because another Magic List was opened "
                          "while this window was open.");
}

// Order matters: the path is recorded first so SaveSchedule can detect a list change, and the
// combos are filled before LoadSchedule, which selects items by their stored data.
void frmSchedule::Form_Load() {
    openedListPath_ = ActiveMagicList.GetFilePath();
    FillScheduleLists();
    LoadSchedule();
    lblLastUpdate->setText(formatGeneralDate(Options.LastUpdateTime));
    showNextUpdate();

    // Only "Timer:" and "Manual:" are offered: "Manual:" takes the second
    // row, with that row's "Ex:" label.
    optType[1]->hide();
    optType[2]->hide();
    lblExample[1]->hide();
    lblExample[2]->hide();
    lblEx[2]->hide();
    lblEx[3]->hide();
    // Manual moves from the fourth row (top 1950) to the second (top 870), taking the hidden
    // Schedule button's place; only the vertical position changes.
    optType[3]->move(optType[3]->x(), optType[1]->y());
    lblExample[3]->move(lblExample[3]->x(), lblExample[1]->y());
}

// Each combo is cleared before filling, so a second call adds no duplicates; the start and end
// items carry their hour as data and the unit items their minutes, which the load and save code
// use instead of the visible text.
void frmSchedule::FillScheduleLists() {
    cmbStartTime->clear();
    cmbEndTime->clear();
    for (const HourItem& item : hourListItems(HourList::Start))
        cmbStartTime->addItem(item.text, item.hour);
    for (const HourItem& item : hourListItems(HourList::End))
        cmbEndTime->addItem(item.text, item.hour);

    cmbIntervalUnit->clear();
    for (const IntervalUnit& unit : intervalUnits())
        cmbIntervalUnit->addItem(unit.text, unit.minutes);
    // Gives the unit list a selection before LoadSchedule sets the stored one.
    cmbIntervalUnit->setCurrentIndex(0);

    cmbHour->clear();
    cmbHour->addItem(QStringLiteral("at the top of the hour"));
    cmbHour->addItem(QStringLiteral("at top and bottom of the hour"));
    cmbHour->addItem(QStringLiteral("on the quarter of the hour"));
}

void frmSchedule::LoadSchedule() {
    const clsMagicList& list = ActiveMagicList;
    const int16_t option = list.GetSchUpdateOption();
    // A stored option from 0 to 3 checks its button, whose toggled signal shows the panel; any
    // other value checks nothing and calls optType_Click directly, which then shows the Manual
    // panel because none of the first three is checked.
    if (option >= 0 && option <= 3)
        optType[option]->setChecked(true);
    else
        optType_Click();

    const int16_t unit = list.GetSchIntervalUnit();
    cmbIntervalUnit->setCurrentIndex(unitIndex(unit));
    txtInterval->setText(intervalText(list.GetSchInterval(), unit));

    for (int16_t d = 1; d <= 7; ++d)
        chkDays[d]->setChecked(list.GetSchUpdateOnDay(d));
    chkDaysOnly->setChecked(list.GetSchUpdateOnDaysOnly());

    // A list without the stored hour keeps no selection.
    cmbStartTime->setCurrentIndex(cmbStartTime->findData(list.GetSchUpdateStartHour()));
    cmbEndTime->setCurrentIndex(cmbEndTime->findData(list.GetSchUpdateEndHour()));
    chkHoursOnly->setChecked(list.GetSchUpdateOnHours());

    const int16_t mode = list.GetSchUpdateHour();
    // Maps the stored mode to a row: 3 gives row 2, 2 gives row 1, and any other value row 0;
    // SaveSchedule stores row + 1, so rows 0, 1 and 2 come back as 1, 2 and 3.
    cmbHour->setCurrentIndex(mode == 3 ? 2 : mode == 2 ? 1 : 0);

    txtCounter->setText(QString::number(list.GetSchUpdateCounter()));
}

// Returns false without writing anything when another list became active since Form_Load;
// otherwise it writes the fields and returns true, even when some fields were kept because their
// text was not accepted.
bool frmSchedule::SaveSchedule() {
    if (ActiveMagicList.GetFilePath() != openedListPath_) {
        ShowErrorMessage(listChangedMessage(), 0, QString());
        return false;
    }
    clsMagicList& list = ActiveMagicList;
    // Manual (3) unless one of the first three buttons is checked, matching optType_Click's
    // fallback, so a list with no valid option is saved as Manual.
    int16_t option = 3;
    for (int16_t o = 0; o < 3; ++o) {
        if (optType[o]->isChecked()) {
            option = o;
            break;
        }
    }
    list.SetSchUpdateOption(option);

    // The unit and the interval go together, and only for an interval the
    // list can keep; otherwise both stay as they were.
    const int unitRow = cmbIntervalUnit->currentIndex();
    if (unitRow >= 0) {
        const IntervalUnit& unit = intervalUnits()[unitRow];
        if (const auto minutes = intervalMinutes(txtInterval->text(), unit.minutes)) {
            list.SetSchIntervalUnit(unit.unit);
            list.SetSchInterval(*minutes);
        }
    }

    list.SetSchUpdateOnDaysOnly(chkDaysOnly->isChecked());
    for (int16_t d = 1; d <= 7; ++d)
        list.SetSchUpdateOnDay(d, chkDays[d]->isChecked());
    list.SetSchUpdateOnHours(chkHoursOnly->isChecked());
    // Each combo is written only when it has a selection; an empty one, such as a start hour
    // LoadSchedule could not find, leaves the stored value unchanged.
    if (cmbStartTime->currentIndex() >= 0)
        list.SetSchUpdateStartHour(static_cast<int16_t>(cmbStartTime->currentData().toInt()));
    if (cmbEndTime->currentIndex() >= 0)
        list.SetSchUpdateEndHour(static_cast<int16_t>(cmbEndTime->currentData().toInt()));
    if (cmbHour->currentIndex() >= 0)
        list.SetSchUpdateHour(static_cast<int16_t>(cmbHour->currentIndex() + 1));
    // The counter is written only when positiveCount accepts the text; otherwise the stored count
    // stays.
    if (const auto count = positiveCount(txtCounter->text()))
        list.SetSchUpdateCounter(*count);
    return true;
}

// Asks the active list when the next update falls after the last recorded update time; called at
// load and after each Apply whose save succeeded.
void frmSchedule::showNextUpdate() {
    lblNextUpdate->setText(ActiveMagicList.TimeOfNextUpdate(Options.LastUpdateTime, 1));
}

// Hides the window even when SaveSchedule refused because another list was opened; the error
// message is then the only notice.
void frmSchedule::cmdClose_Click() {
    SaveSchedule();
    hide();
}

void frmSchedule::cmdApply_Click() {
    if (SaveSchedule())
        showNextUpdate();
}

// Hides without writing anything to the list.
void frmSchedule::cmdCancel_Click() {
    hide();
}

// Takes the first checked of the first three buttons, or 3 if none is checked, and shows only that
// panel, placing it in the shared rectangle before making it visible.
void frmSchedule::optType_Click() {
    int shown = 3;
    for (int o = 0; o < 3; ++o) {
        if (optType[o]->isChecked()) {
            shown = o;
            break;
        }
    }
    for (int o = 0; o < 4; ++o) {
        if (o == shown)
            place(fraOpt[o], kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
        fraOpt[o]->setVisible(o == shown);
    }
}

// Enables the seven day boxes exactly while this box is checked; their checks are kept either way,
// and SaveSchedule writes them regardless.
void frmSchedule::chkDaysOnly_Click() {
    for (int16_t d = 1; d <= 7; ++d)
        chkDays[d]->setEnabled(chkDaysOnly->isChecked());
}

// Enables the start and end labels and lists together; their selections are kept, and saved, even
// while disabled.
void frmSchedule::chkHoursOnly_Click() {
    const bool on = chkHoursOnly->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblStart, lblEnd, cmbStartTime, cmbEndTime})
        w->setEnabled(on);
}
