/*
 * Helpers for the program's hand-placed forms: twip-to-pixel conversion through the screen
 * service, named controls and menu entries, help contexts that F1 looks up from the focused
 * control to its window, and guarded, which turns a handler's thrown error into an error message.
 * FormDialog ties them together. On its first show it positions itself, runs Form_Load, fits the
 * loaded window and then focuses the first tab stop. Enter clicks the focused push button, and
 * closing by the title bar or Escape goes through the cancel button when one is set.
 */
#include "gui/forms/FormKit.h"

#include "engine/ErrorWindow.h"
#include "engine/INIFuncs.h"
#include "engine/ProgramBusy.h"
#include "engine/ProgramResources.h"
#include "engine/ProgramState.h"
#include "gui/FormHelpers.h"
#include "platform/Help.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "runtime/RuntimeError.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVariant>
#include <exception>
#include <new>

namespace {

// Widget properties hold the help values, so helpContextId and helpSection can read them back from
// any widget; the key's object name lets giveHelpKey find a shortcut it already made.
const char* const kHelpContextProperty = "helpContextId";
const char* const kHelpKeyName = "helpKey";
const char* const kHelpSectionProperty = "helpSection";

const Screen& screen() {
    return *services().screen;
}

} // namespace

QIcon programIcon() {
    initProgramResources();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tapestrel-%1.png").arg(size), QSize(size, size));
    return icon;
}

namespace kit {

// Integer division rounds down: at 15 twips per pixel, 1440 twips gives 96 pixels and 100 twips
// gives 6, not 6.67.
int px(int twips) {
    return twips / screen().twipsPerPixelX();
}

int pxY(int twips) {
    return twips / screen().twipsPerPixelY();
}

// Multiplying undoes px exactly, so px(twipsX(p)) is p, but twipsX(px(t)) can be less than t when
// t is not a whole number of pixels.
int twipsX(int pixels) {
    return pixels * screen().twipsPerPixelX();
}

int twipsY(int pixels) {
    return pixels * screen().twipsPerPixelY();
}

// Width and height are converted apart from left and top, so the right edge can differ from
// px(left + width): at 15 twips per pixel, left 10 and width 20 give 0 and 1, a right edge at 1,
// where px(30) is 2.
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), pxY(top), px(width), pxY(height));
}

void place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(twipsRect(left, top, width, height));
}

QSize twipsSize(int width, int height) {
    return QSize(px(width), pxY(height));
}

// Only a top-level window gets the F1 key and the fitting on show; a form embedded in another
// widget just carries its name, caption, icon and help id.
void initForm(QWidget* form, const char* name, const QString& caption, int32_t helpContextId) {
    form->setObjectName(QString::fromLatin1(name));
    form->setWindowTitle(caption);
    form->setWindowIcon(programIcon());
    setHelpContextId(form, helpContextId);
    if (form->isWindow()) {
        giveHelpKey(form);
        fitWhenShown(form);
    }
}

// Any modifier but the keypad flag lets the key through, so Ctrl+Enter or Shift+Enter gets the
// default handling; only a visible, enabled push button holding the focus is pressed.
bool enterPressesFocusedButton(const QWidget* window, const QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(window->focusWidget());
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    // Pressed for a moment, as a click is: a button that acts while it is
    // held (the crop dialog's + and -) makes one step.
    button->animateClick();
    return true;
}

// Walks the focus chain from the window and takes the first control that accepts Tab focus, is
// visible and enabled, and belongs to this window rather than to a window inside it. When that is
// a push button, a visible enabled default button wins instead.
void focusFirstControl(QWidget* window) {
    if (window->focusWidget())
        return;
    QWidget* first = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() &&
            w->window() == window) {
            first = w;
            break;
        }
    }
    if (!first)
        return;
    if (qobject_cast<QPushButton*>(first)) {
        for (auto* button : window->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisibleTo(window) && button->isEnabled()) {
                first = button;
                break;
            }
        }
    }
    first->setFocus(Qt::TabFocusReason);
}

// For example, indexedName("Option", 2) gives "Option(2)".
QByteArray indexedName(const char* name, int index) {
    return QByteArray(name) + '(' + QByteArray::number(index) + ')';
}

void setHelpContextId(QWidget* widget, int32_t id) {
    widget->setProperty(kHelpContextProperty, id);
}

// The nearest widget with a nonzero id wins, searching up to the window and no further; 0 means
// none was found, so setting 0 is the same as setting nothing.
int32_t helpContextId(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant id = w->property(kHelpContextProperty);
        if (id.isValid() && id.toInt() != 0)
            return id.toInt();
        if (w->isWindow())
            break;
    }
    return 0;
}

void setHelpSection(QWidget* window, const QString& section) {
    window->setProperty(kHelpSectionProperty, section);
}

// The section is read only from the window, so every control in it shares one section.
QString helpSection(const QWidget* widget) {
    const QWidget* window = widget ? widget->window() : nullptr;
    return window ? window->property(kHelpSectionProperty).toString() : QString();
}

void giveHelpKey(QWidget* window) {
    // Two keys for the same window would each keep the other from acting.
    if (window->findChild<QShortcut*>(QString::fromLatin1(kHelpKeyName),
                                      Qt::FindDirectChildrenOnly))
        return;
    // A window shortcut fires only while this window is the active one.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QString::fromLatin1(kHelpKeyName));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        // The control with the focus may carry a help context of its own.
        const QWidget* focus = QApplication::focusWidget();
        const QWidget* asked = focus && window->isAncestorOf(focus) ? focus : window;
        guarded([asked] { showContextHelp(asked); });
    });
}

// Nothing happens without a help file or a help service. A context id comes first, then the
// window's section, and failing both the help opens with the tab command; a nonzero result is
// shown as its standard error text.
void showContextHelp(const QWidget* widget) {
    Help* help = services().help;
    if (ProgramHelpFile.isEmpty() || !help)
        return;
    const int32_t context = helpContextId(widget);
    const QString section = helpSection(widget);
    const int error = context != 0         ? help->show(ProgramHelpFile, helpcmd::Context, context)
                      : !section.isEmpty() ? help->showSection(ProgramHelpFile, section)
                                           : help->show(ProgramHelpFile, helpcmd::Tab, 0);
    if (error != 0)
        ShowErrorMessage(standardErrorText(error), 0, QString());
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    return make<QPushButton>(parent, name, caption);
}

QPushButton* pictureButton(QWidget* parent, const char* name, const QIcon& picture,
                           const QString& toolTip) {
    auto* b = make<QPushButton>(parent, name);
    b->setIcon(picture);
    b->setToolTip(toolTip);
    // A screen reader has no picture to go by: the tip says what it does.
    b->setAccessibleName(toolTip);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = make<QLabel>(parent, name, text);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* wrappedLabel(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = label(parent, name, text);
    l->setWordWrap(true);
    return l;
}

QLabel* picture(QWidget* parent, const char* name) {
    return make<QLabel>(parent, name);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption) {
    return make<QCheckBox>(parent, name, caption);
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption) {
    return make<QRadioButton>(parent, name, caption);
}

QLineEdit* textBox(QWidget* parent, const char* name) {
    return make<QLineEdit>(parent, name);
}

QComboBox* comboBox(QWidget* parent, const char* name) {
    return make<QComboBox>(parent, name);
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption) {
    return make<QGroupBox>(parent, name, caption);
}

QFrame* line(QWidget* parent, const char* name, bool horizontal) {
    auto* l = make<QFrame>(parent, name);
    l->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// A single & is dropped and && becomes one literal &: "Save && &Quit" gives "Save & Quit", and a
// trailing lone & is dropped.
QString withoutAccessKeys(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                out += u'&';
            else
                continue;
            ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

// The name goes on both the menu and its action, so either can be found by object name.
QMenu* menu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

QAction* menuSeparator(QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QMenu* subMenu(QMenu* menu, const char* name, const QString& caption) {
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

// While the program is busy, a command runs only when its context is in a visible modal window;
// otherwise the check state a checkable action just flipped on its trigger is flipped back, so the
// mark shows no change.
bool commandMayRun(QObject* sender, QObject* context) {
    if (!ProgramIsBusy())
        return true;
    const auto* widget = qobject_cast<const QWidget*>(context);
    if (widget && widget->window()->isModal() && widget->window()->isVisible())
        return true;
    if (auto* action = qobject_cast<QAction*>(sender); action && action->isCheckable())
        action->setChecked(!action->isChecked());
    return false;
}

void guarded(const std::function<void()>& handler) {
    guarded(QString(), handler);
}

// std::bad_alloc is caught before std::exception, which would otherwise take it; other thrown
// types pass through uncaught.
void guarded(const QString& errorTitle, const std::function<void()>& handler) {
    // What the handler writes to the settings reaches each file once, at
    // its end, after any error of its own has been told.
    const SettingsBatch settings;
    try {
        handler();
    } catch (const RuntimeError& e) {
        ShowErrorMessage(e.description(), 0, errorTitle);
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(standardErrorText(vberr::OutOfMemory), 0, errorTitle);
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromLocal8Bit(e.what()), 0, errorTitle);
    }
}

} // namespace kit

// Title bar with a close button only; the fixed-size hint keeps the window from being resized by
// its border on Windows.
FormDialog::FormDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setWindowIcon(programIcon());
    kit::giveHelpKey(this);
    fitWhenShown(this);
    leaveTextsToWindow(this);
}

// exec blocks until the dialog is hidden or finished.
void FormDialog::showModal() {
    exec();
}

void FormDialog::setDefaultButton(QPushButton* button) {
    button->setDefault(true);
}

// loaded_ makes Form_Load run on the first show only; later shows skip straight to the base
// handling. The position CenterForm gave is handed to fitLoadedWindow, and the focus is set
// outside the guard, so it is still given when Form_Load throws.
void FormDialog::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        kit::guarded([this] {
            CenterForm(this, 1);
            const QPoint centred = pos();
            Form_Load();
            fitLoadedWindow(this, centred);
        });
        kit::focusFirstControl(this);
    }
    QDialog::showEvent(event);
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
    if (kit::enterPressesFocusedButton(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// A close that arrives while the dialog is hidden is accepted at once, with no handler run.
void FormDialog::closeEvent(QCloseEvent* event) {
    if (!isVisible()) {
        event->accept();
        return;
    }
    // The window stays unless the handler hides it.
    event->ignore();
    kit::guarded([this] { titleBarClose(); });
}

// With a cancel button, a close runs as its click, so the one handler decides; without one the
// dialog simply hides.
void FormDialog::titleBarClose() {
    if (cancelButton_)
        cancelButton_->click();
    else
        hide();
}

// Escape ends here; when the cancel button is hidden or disabled it does nothing, and without a
// cancel button it acts as a title-bar close.
void FormDialog::reject() {
    if (!cancelButton_) {
        kit::guarded([this] { titleBarClose(); });
        return;
    }
    if (cancelButton_->isVisible() && cancelButton_->isEnabled())
        cancelButton_->click();
}
