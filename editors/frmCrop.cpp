/*
 * Lets the user pick the part of one picture to use as the desktop and returns that area in
 * picture pixels. The constructor lays out the controls in twips. loadForm reads the screen size,
 * builds the crop types and shrinks the dialog to the work area. lblFileName_Change then loads the
 * picture into FitArea, adapts the types to it and restores the stored crop through
 * SetInitialState. Each combo index is a crop type whose size sits in a slot of types_. Change
 * Size, free-hand drawing and the +/- repeat timer rewrite those slots, and dragging moves the
 * shown selection in display pixels. OK turns the selection back into a picture rectangle with
 * pictureRectangle, and showCropDialog copies a request in and the answer out.
 */
#include "editors/frmCrop.h"

#include "editors/CropPicture.h"
#include "editors/frmSetFixedWidth.h"
#include "engine/BusyPointer.h"
#include "engine/ErrorWindow.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "engine/WallpaperImage.h"
#include "gui/FormHelpers.h"
#include "platform/Screen.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

// The mouse handlers find the free-hand mode by comparing this text with the combo's caption. If
// the caption that types_ supplies differs, the free-hand branches never run.
const QString kFreeHand = QStringLiteral("Free Hand");

// A colour as stored (red in the low byte); -1, no colour, is black.
QColor backColour(int32_t colour) {
    if (colour == -1)
        return Qt::black;
    // For example, 0x0080FF gives red 0xFF, green 0x80 and blue 0.
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

void fillWith(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Without auto-fill the palette's Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

const Screen& programScreen() {
    return *services().screen;
}

} // namespace

frmCrop::frmCrop(QWidget* parent) : FormDialog(parent) {
    kit::initForm(this, "frmCrop", QStringLiteral("Select Picture Area"), 6);
    setFixedSize(kit::twipsSize(7800, 8070));

    Frame1 = kit::frame(this, "Frame1",
                        QStringLiteral("Select a part of your picture to use as your desktop "));
    Frame1->setGeometry(kit::twipsRect(120, 90, 7560, 7260));
    lblFileName = kit::label(Frame1, "lblFileName");
    lblFileName->setGeometry(kit::twipsRect(180, 300, 7200, 255));
    // The label only holds the path. Setting it does not load anything by itself; setFileName
    // calls lblFileName_Change after setting the text.
    lblFileName->hide();
    Frame2 = kit::make<QFrame>(Frame1, "Frame2");
    Frame2->setFrameShape(QFrame::Box);
    Frame2->setFrameShadow(QFrame::Sunken);
    Frame2->setGeometry(kit::twipsRect(180, 300, 7230, 5430));
    picHolder = kit::make<QFrame>(Frame2, "picHolder");
    picHolder->setGeometry(kit::twipsRect(15, 15, 7200, 5400));
    lpicCrop = kit::make<CropPicture>(picHolder, "lpicCrop");
    // This size is provisional. Once a picture loads, lblFileName_Change gives the view the
    // displayed size.
    lpicCrop->setGeometry(QRect(QPoint(0, 0), picHolder->size()));
    lpicCrop->setAccessibleName(QStringLiteral("Picture"));

    cmbCropType = kit::comboBox(Frame1, "cmbCropType");
    cmbCropType->setGeometry(kit::twipsRect(180, 5880, 3000, 345));
    cmdMinus = kit::button(Frame1, "cmdMinus", QStringLiteral("-"));
    cmdMinus->setGeometry(kit::twipsRect(3300, 5865, 420, 375));
    cmdPlus = kit::button(Frame1, "cmdPlus", QStringLiteral("+"));
    cmdPlus->setGeometry(kit::twipsRect(3780, 5865, 420, 375));
    // Read out, "-" and "+" say nothing of what they change.
    cmdMinus->setAccessibleName(QStringLiteral("Decrease the selected area"));
    cmdPlus->setAccessibleName(QStringLiteral("Increase the selected area"));
    cmdChangeSize = kit::button(Frame1, "cmdChangeSize", QStringLiteral("Change Size"));
    cmdChangeSize->setGeometry(kit::twipsRect(4380, 5865, 1500, 375));
    lblCropArea = kit::label(Frame1, "lblCropArea");
    lblCropArea->setGeometry(kit::twipsRect(180, 6330, 4500, 255));
    Label1 = kit::wrappedLabel(Frame1, "Label1");
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(kit::twipsRect(180, 6630, 7200, 480));

    cmdOK = kit::button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setGeometry(kit::twipsRect(5160, 7500, 1200, 405));
    cmdCancel = kit::button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdCancel->setGeometry(kit::twipsRect(6480, 7500, 1200, 405));
    // With auto-default off, these buttons do not take over Enter when they get focus, so Enter
    // still presses OK.
    for (QPushButton* b : {cmdMinus, cmdPlus, cmdChangeSize, cmdCancel})
        b->setAutoDefault(false);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);

    // Drives the repeat while - or + is held down.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // The list reacts to the user's choice; the code's own choices call
    // the handler themselves (selectCropType).
    kit::onCall(cmbCropType, &QComboBox::activated, this, [this](int) { cmbCropType_Click(); });
    kit::on(cmdOK, &QPushButton::clicked, this, &frmCrop::cmdOK_Click);
    kit::on(cmdCancel, &QPushButton::clicked, this, &frmCrop::cmdCancel_Click);
    kit::on(cmdChangeSize, &QPushButton::clicked, this, &frmCrop::cmdChangeSize_Click);
    // The +/- buttons use pressed and released rather than clicked, so holding a button keeps the
    // timer stepping.
    kit::on(cmdMinus, &QPushButton::pressed, this, &frmCrop::cmdMinus_MouseDown);
    kit::on(cmdMinus, &QPushButton::released, this, &frmCrop::cmdMinus_MouseUp);
    kit::on(cmdPlus, &QPushButton::pressed, this, &frmCrop::cmdPlus_MouseDown);
    kit::on(cmdPlus, &QPushButton::released, this, &frmCrop::cmdPlus_MouseUp);
    kit::on(Timer1, &QTimer::timeout, this, &frmCrop::Timer1_Timer);
    kit::onCall(lpicCrop, &CropPicture::mouseDown, this,
                [this](int b, int s, float x, float y) { lpicCrop_MouseDown(b, s, x, y); });
    kit::onCall(lpicCrop, &CropPicture::mouseMove, this,
                [this](int b, int s, float x, float y) { lpicCrop_MouseMove(b, s, x, y); });
    kit::onCall(lpicCrop, &CropPicture::mouseUp, this,
                [this](int b, int s, float x, float y) { lpicCrop_MouseUp(b, s, x, y); });
    kit::on(lpicCrop, &CropPicture::selectionDrawn, this, &frmCrop::lpicCrop_SelectionDrawn);
}

// loadForm runs only once because of formLoaded_. Each call reloads the picture through
// lblFileName_Change.
void frmCrop::setFileName(const QString& path) {
    kit::guarded([&] {
        if (!formLoaded_)
            loadForm();
        lblFileName->setText(path);
        lblFileName_Change();
    });
    // Nothing to show: the caller gets a cancel.
    if (!loaded_)
        Cancelled = true;
}

void frmCrop::showModal() {
    if (!loaded_)
        return;
    FormDialog::showModal();
}

void frmCrop::Form_Load() {
    if (!formLoaded_)
        loadForm();
}

// The order matters. FitArea takes its default only after fitToWorkArea, so it gets the holder's
// possibly shrunk size.
void frmCrop::loadForm() {
    formLoaded_ = true;
    const QColor colour = backColour(CropBackColor);
    fillWith(picHolder, colour);
    lpicCrop->setBackColor(colour);
    ScreenWidth = programScreen().widthPixels();
    ScreenHeight = programScreen().heightPixels();
    types_ = cropTypesFor(QSize(ScreenWidth, ScreenHeight),
                          QSize(Options.FixedCropWidth, Options.FixedCropHeight));
    cmbCropType->clear();
    cmbCropType->addItems(types_.captions);
    // With no current item, cmbCropType_Click leaves the selection alone until SetInitialState
    // picks a type.
    cmbCropType->setCurrentIndex(-1);
    fitToWorkArea();
    if (FitArea.isEmpty())
        FitArea = picHolder->size();
}

void frmCrop::fitToWorkArea() {
    // A dialog taller or wider than the work area (a small screen, a large
    // scale) gives up picture area: the picture's box shrinks, the controls
    // below and right of it move with its edges, and the picture is fitted
    // into what is left. The row of controls under the picture stays whole.
    const QSize room = largestClientSize(this);
    // rowEnd is the right edge of Change Size in dialog coordinates plus a 180-twip margin. The
    // dialog is never narrowed past it, and at most two thirds of the holder is given up. For
    // example, with width 520, room 480 and holder width 480, the limit is min(520 - rowEnd, 320);
    // if rowEnd is 420 that gives dw = clamp(40, 0, 100) = 40.
    const int rowEnd = Frame1->x() + cmdChangeSize->geometry().right() + kit::px(180);
    const int dw = std::clamp(width() - room.width(), 0,
                              std::min(width() - rowEnd, picHolder->width() * 2 / 3));
    const int dh = std::clamp(height() - room.height(), 0, picHolder->height() * 2 / 3);
    if (dw == 0 && dh == 0)
        return;
    setFixedSize(width() - dw, height() - dh);
    using Widgets = std::initializer_list<QWidget*>;
    for (QWidget* w : Widgets{Frame1, Frame2, picHolder})
        w->resize(w->width() - dw, w->height() - dh);
    lpicCrop->resize(picHolder->size());
    // The labels only lose width. Label1 is also in the next list, so it moves up by dh as well.
    for (QWidget* w : Widgets{lblFileName, Label1})
        w->resize(w->width() - dw, w->height());
    for (QWidget* w : Widgets{cmbCropType, cmdMinus, cmdPlus, cmdChangeSize, lblCropArea, Label1})
        w->move(w->x(), w->y() - dh);
    // OK and Cancel sit at the bottom right, so they follow both edges.
    for (QWidget* w : Widgets{cmdOK, cmdCancel})
        w->move(w->x() - dw, w->y() - dh);
}

void frmCrop::lblFileName_Change() {
    // Cleared first so that any failure below leaves the dialog unshowable.
    loaded_ = false;
    CropPictureFile file;
    {
        // The busy pointer lasts only for the load itself.
        const BusyPointer busy;
        file = loadCropPicture(lblFileName->text(), CropRotation, FitArea);
    }
    if (file.code != 0) {
        // Without a picture there is nothing to crop (and no size to scale by).
        ShowErrorMessage(GetImageErrorText(file.code), 0, QString());
        return;
    }
    fit_ = file.fit;
    lpicCrop->setPicture(file.shown);
    // The picture is centred across the holder and placed against its top.
    lpicCrop->setGeometry((picHolder->width() - fit_.displayed.width()) / 2, 0,
                          fit_.displayed.width(), fit_.displayed.height());

    // The types now depend on the picture, so the list is refilled and left with no item chosen.
    fitTypesToPicture(types_, fit_.picture);
    cmbCropType->clear();
    cmbCropType->addItems(types_.captions);
    cmbCropType->setCurrentIndex(-1);
    // The settings keep the fixed size the user chose; this picture gets
    // what fits.
    types_.setSlot(
        croptype::FixedSize,
        fixedSizeWithin(QSize(Options.FixedCropWidth, Options.FixedCropHeight), fit_.picture));
    loaded_ = true;
    // The Scaled slot is filled before SetInitialState, so a stored crop of that size can match
    // it.
    GetScaledDimensions();
    SetInitialState();
}

void frmCrop::GetScaledDimensions() {
    types_.setSlot(croptype::Scaled,
                   scaledDimensions(fit_.picture, QSize(ScreenWidth, ScreenHeight)));
}

void frmCrop::SetInitialState() {
    // A CropLeft of -1 means the entry has no crop, so the whole picture is selected.
    if (CropLeft == -1) {
        selectCropType(croptype::EntirePicture);
        return;
    }
    // While this flag is set, cmbCropType_Click updates the help text and buttons but keeps the
    // stored selection. Without it, the selection would be replaced by a centred one.
    SettingInitialState = true;
    const QSize stored(CropWidth, CropHeight);
    // The stored rectangle is shown where it was, not centred.
    showSelection(storedSelection(QRect(QPoint(CropLeft, CropTop), stored), fit_));
    lblCropArea->setText(cropAreaCaption(stored));
    // The first type whose slot equals the stored size wins. Otherwise a size with the screen's
    // shape counts as Scaled, and any other size counts as Free Hand.
    const int match = firstTypeOfSize(types_, stored);
    if (match >= 0) {
        selectCropType(match);
        if (match == croptype::FreeHand)
            lpicCrop->setFreeDrawing(true);
    } else if (hasScreenShape(stored, QSize(ScreenWidth, ScreenHeight))) {
        selectCropType(croptype::Scaled);
        // The slot is written after the select, because the click returns early while the flag is
        // set.
        types_.setSlot(croptype::Scaled, stored);
    } else {
        selectCropType(croptype::FreeHand);
        types_.setSlot(croptype::FreeHand, stored);
        lpicCrop->setFreeDrawing(true);
    }
    SettingInitialState = false;
}

void frmCrop::SetHelpText() {
    Label1->setText(cropTypeHelpText(selectedType()));
}

int frmCrop::selectedType() const {
    // The index is the croptype number, and -1 means no type is chosen.
    return cmbCropType->currentIndex();
}

void frmCrop::selectCropType(int item) {
    cmbCropType->setCurrentIndex(item);
    cmbCropType_Click();
}

void frmCrop::showSelection(const CropSelection& selection) {
    lpicCrop->setSelection(selection);
}

void frmCrop::cmbCropType_Click() {
    const int i = selectedType();
    SetHelpText();
    // Only Scaled can be stepped with +/-, and only Fixed Size can have its size changed.
    cmdPlus->setEnabled(i == croptype::Scaled);
    cmdMinus->setEnabled(i == croptype::Scaled);
    cmdChangeSize->setEnabled(i == croptype::FixedSize);
    if (SettingInitialState || i == -1)
        return;
    if (i == croptype::FreeHand) {
        // Free Hand shows nothing until the user draws. lpicCrop_SelectionDrawn then fills in the
        // caption.
        lpicCrop->setSelectionShown(false);
        lpicCrop->setFreeDrawing(true);
        lblCropArea->setText(QString());
        return;
    }
    lpicCrop->setFreeDrawing(false);
    const QSize slot = types_.slot(i);
    // Every other type shows its slot size centred on the picture.
    showSelection(centredSelection(slot, fit_));
    lblCropArea->setText(cropAreaCaption(slot));
}

void frmCrop::cmdOK_Click() {
    hide();
    QCoreApplication::processEvents();
    Cancelled = false;
    const int i = selectedType();
    // Nothing drawn yet under "Free Hand": the caller's values stay, so an
    // entry without a crop keeps none.
    if (lpicCrop->selection().shown && i >= 0) {
        // The selection is converted from display pixels to picture pixels, using the chosen
        // type's size and fit_.
        const QRect crop = pictureRectangle(lpicCrop->selection(), types_.slot(i), fit_);
        CropTop = crop.top();
        CropLeft = crop.left();
        CropHeight = crop.height();
        CropWidth = crop.width();
    }
    hide();
}

void frmCrop::cmdCancel_Click() {
    Cancelled = true;
    hide();
}

void frmCrop::cmdChangeSize_Click() {
    frmSetFixedWidth dialog(this);
    // The size dialog gets the picture's size.
    dialog.ImageHeight = fit_.picture.height();
    dialog.ImageWidth = fit_.picture.width();
    dialog.showModal();
    if (dialog.Cancelled)
        return;
    Options.FixedCropWidth = dialog.CropAreaWidth;
    Options.FixedCropHeight = dialog.CropAreaHeight;
    // Here the slot takes the chosen size as it is, while lblFileName_Change fits the stored size
    // within the picture. Running the click again then shows the new size centred.
    types_.setSlot(croptype::FixedSize, QSize(Options.FixedCropWidth, Options.FixedCropHeight));
    cmbCropType_Click();
}

bool frmCrop::InTheBox(float& x, float& y) const {
    // The point is tested against the current selection, using the screen's twips per pixel.
    return ::InTheBox(lpicCrop->selection(), x, y, programScreen().twipsPerPixelX(),
                      programScreen().twipsPerPixelY());
}

void frmCrop::lpicCrop_MouseDown(int, int, float x, float y) {
    // The flag is cleared on every press, so a press outside the selection never moves it.
    Dragging = false;
    if (cmbCropType->currentText() != kFreeHand) {
        if (!InTheBox(x, y))
            return;
        lpicCrop->setMousePointer(5);
        const QPoint p =
            pressPixel(x, y, programScreen().twipsPerPixelX(), programScreen().twipsPerPixelY());
        // The press pixel becomes the start of the drag, and each move is measured from here.
        DragX = p.x();
        DragY = p.y();
        Dragging = true;
        return;
    }
    lpicCrop->setMousePointer(2);
    // A second button during a drawing starts nothing new.
    if (!lpicCrop->drawing())
        beforeDrawing_ = lpicCrop->selection();
    lpicCrop->setSelectionShown(false);
}

void frmCrop::lpicCrop_MouseMove(int Button, int, float x, float y) {
    // Only a drag with button 1 that began inside the selection moves it.
    if (cmbCropType->currentText() == kFreeHand || Button != 1 || !Dragging)
        return;
    // A point outside the selection is passed over; the selection catches
    // up when the pointer comes back inside it.
    if (!InTheBox(x, y))
        return;
    const QPoint cur =
        movePixel(x, y, programScreen().twipsPerPixelX(), programScreen().twipsPerPixelY());
    // The selection moves by the change since the last accepted pixel, within the displayed
    // picture. For example, moving from x 100 to x 104 shifts it 4 pixels right.
    showSelection(
        movedSelection(lpicCrop->selection(), cur.x() - DragX, cur.y() - DragY, fit_.displayed));
    // Updating the start point makes the next move relative to this one.
    DragX = cur.x();
    DragY = cur.y();
}

void frmCrop::lpicCrop_MouseUp(int, int, float, float) {
    // Dragging stays set until the next press. Moves without button 1 are ignored anyway.
    if (cmbCropType->currentText() != kFreeHand)
        lpicCrop->setMousePointer(0);
}

void frmCrop::lpicCrop_SelectionDrawn() {
    const std::optional<DrawnArea> area = drawnArea(lpicCrop->selection().rect(), fit_);
    if (!area) {
        // A click, or a line: the selection before the press stays.
        showSelection(beforeDrawing_);
        lpicCrop->setMousePointer(0);
        return;
    }
    showSelection(area->selection);
    // The Free Hand slot takes the drawn area's size, which OK then uses.
    types_.setSlot(croptype::FreeHand, area->size);
    lblCropArea->setText(cropAreaCaption(area->size));
    lpicCrop->setMousePointer(0);
}

void frmCrop::timerStart(const QString& tag) {
    Timer1Tag = tag;
    // Each press starts at the first interval. start() does not fire at once, so a press released
    // before that interval changes nothing.
    Timer1->setInterval(kFirstRepeatInterval);
    Timer1->start();
}

void frmCrop::cmdMinus_MouseDown() {
    timerStart(QStringLiteral("MINUS"));
}

void frmCrop::cmdMinus_MouseUp() {
    Timer1->stop();
}

void frmCrop::cmdPlus_MouseDown() {
    timerStart(QStringLiteral("PLUS"));
}

void frmCrop::cmdPlus_MouseUp() {
    Timer1->stop();
}

void frmCrop::Timer1_Timer() {
    CropSelection selection = lpicCrop->selection();
    // With no selection shown there is nothing to resize.
    if (!selection.shown)
        return;
    const bool grow = Timer1Tag == QStringLiteral("PLUS");
    if (!grow && Timer1Tag != QStringLiteral("MINUS"))
        return;
    // A refused step changes nothing, the interval included.
    const std::optional<QSize> next = scaledStep(types_.slot(croptype::Scaled), grow, selection,
                                                 fit_, QSize(ScreenWidth, ScreenHeight));
    if (!next)
        return;
    // The new picture size is converted to display pixels. For example, a width of 800 with scaleX
    // 0.5 gives a selection 400 wide.
    selection.width = next->width() * fit_.scaleX;
    selection.height = next->height() * fit_.scaleY;
    showSelection(selection);
    types_.setSlot(croptype::Scaled, *next);
    lblCropArea->setText(cropAreaCaption(*next));
    // Each accepted step replaces the interval with nextRepeatInterval of the current one.
    Timer1->setInterval(nextRepeatInterval(Timer1->interval()));
}

CropAnswer showCropDialog(const CropRequest& request) {
    frmCrop dialog;
    dialog.CropLeft = request.CropLeft;
    // With no crop, the other fields keep their defaults, including a back colour of 0.
    if (request.CropLeft != -1) {
        dialog.CropTop = request.CropTop;
        dialog.CropWidth = request.CropWidth;
        dialog.CropHeight = request.CropHeight;
        dialog.CropBackColor = request.CropBackColor;
    }
    dialog.CropRotation = request.CropRotation;
    dialog.setFileName(request.FileName);
    // After a failed load this returns at once, and Cancelled is already true.
    dialog.showModal();
    CropAnswer answer;
    // The crop fields are copied even on cancel, so the caller has to check Cancelled.
    answer.Cancelled = dialog.Cancelled;
    answer.CropLeft = dialog.CropLeft;
    answer.CropTop = dialog.CropTop;
    answer.CropWidth = dialog.CropWidth;
    answer.CropHeight = dialog.CropHeight;
    return answer;
}
