#include "gui/FormHelpers.h"

#include "gui/ButtonFit.h"
#include "gui/TextFit.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/WindowFrames.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

const char* const kFitsOwnTexts = "fitsOwnTexts";

// Readies a window as it is shown, before the window manager sees it.
//
// Where windows are scaled, Qt tells the window manager that a window grows
// in steps of one window unit in device pixels, rounded (two pixels at 1.5),
// counted from a base size of its own. A fixed size that is no whole number
// of steps from that base cannot be met: window managers then cut the
// window or grow it by a pixel or two. With the base at the fixed size
// itself, the size is met exactly.
class ShowFitter final : public QObject {
public:
    explicit ShowFitter(QWidget* window) : QObject(window) {
        setObjectName(QStringLiteral("showFitter"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            fitButtonsToText(window);
            if (!window->property(kFitsOwnTexts).toBool())
                fitTextsToRoom(window);
            const QSize fixed = window->minimumSize();
            if (window->isWindow() && fixed == window->maximumSize() && !fixed.isEmpty())
                window->setBaseSize(fixed);
        }
        return false;
    }
};

// A window the window manager has framed: its frame stays known while it
// is hidden and shown again.
bool hasFrame(const QWindow* window) {
    return window && !window->frameMargins().isNull();
}

} // namespace

void CenterForm(QWidget* form, int16_t mode) {
    if (mode != 1)
        return;
    const Screen& screen = *services().screen;
    const QScreen* on = openingScreen(form);
    const QMargins frame = windowFrame(form);
    moveFrameTo(
        form,
        centredPosition(form->size().grownBy(frame), screen.geometry(on), screen.workArea(on)),
        frame);
}

void moveFrameTo(QWidget* form, QPoint at, const QMargins& frame) {
    // Qt places a window's frame where it is told, except between the
    // moment its native window exists and the moment the window manager
    // has framed it: then it places the inside.
    const bool placesInside =
        form->testAttribute(Qt::WA_WState_Created) && form->frameGeometry() == form->geometry();
    form->move(placesInside ? at + QPoint(frame.left(), frame.top()) : at);
}

QPoint centredPosition(QSize frame, const QRect& screen, const QRect& work) {
    const auto centred = [](int start, int length, int size) {
        return start + static_cast<int>(std::floor((length - size) / 2.0));
    };
    const auto inside = [](int at, int size, int start, int length) {
        return std::max(std::min(at, start + length - size), start);
    };
    return {inside(centred(screen.x(), screen.width(), frame.width()), frame.width(), work.x(),
                   work.width()),
            inside(centred(screen.y(), screen.height(), frame.height()), frame.height(), work.y(),
                   work.height())};
}

const QScreen* openingScreen(const QWidget* form) {
    if (const QWidget* parent = form->parentWidget())
        return parent->window()->screen();
    return nullptr;
}

QMargins windowFrame(const QWidget* form) {
    const QWindow* own = form->windowHandle();
    if (hasFrame(own))
        return own->frameMargins();
    if (form->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    // A window that exists but is not shown yet: the window manager says
    // what frame it will get (in device pixels).
    if (own && own->handle() && QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (const auto asked = askFrameExtents(own->winId())) {
            const qreal ratio = own->devicePixelRatio();
            const auto units = [ratio](int pixels) { return int(std::ceil(pixels / ratio)); };
            return QMargins(units(asked->left()), units(asked->top()), units(asked->right()),
                            units(asked->bottom()));
        }
    }
    // The window manager frames the program's windows alike.
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other != own && hasFrame(other) && other->type() != Qt::Popup &&
            other->type() != Qt::ToolTip)
            return other->frameMargins();
    }
    // Without a window manager's word yet: a thin border, and a title bar
    // two lines of the desktop's text tall, about the desktops' tallest (and
    // at least the style's); off screen there is no frame at all.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return {};
    const int titleBar = std::max(form->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                  2 * QFontMetrics(QApplication::font()).height() + 4);
    return QMargins(4, titleBar + 4, 4, 4);
}

void fitWhenShown(QWidget* window) {
    if (!window->findChild<ShowFitter*>(QStringLiteral("showFitter"), Qt::FindDirectChildrenOnly))
        new ShowFitter(window);
}

void leaveTextsToWindow(QWidget* window) {
    window->setProperty(kFitsOwnTexts, true);
}

void fitLoadedWindow(QWidget* window, QPoint centredAt) {
    if (!fitTextsToRoom(window))
        return;
    if (window->pos() == centredAt) {
        CenterForm(window, 1);
        return;
    }
    // Placed by its load steps: where it was, as far as it stays on the work area.
    const QMargins frame = windowFrame(window);
    const bool placesInside = window->testAttribute(Qt::WA_WState_Created) &&
                              window->frameGeometry() == window->geometry();
    const QPoint at =
        placesInside ? window->pos() - QPoint(frame.left(), frame.top()) : window->pos();
    const QRect work = services().screen->workArea(openingScreen(window));
    const QSize outer = window->size().grownBy(frame);
    moveFrameTo(window,
                QPoint(std::max(std::min(at.x(), work.right() + 1 - outer.width()), work.left()),
                       std::max(std::min(at.y(), work.bottom() + 1 - outer.height()), work.top())),
                frame);
}

void setFixedWindowSize(QWidget* window, QSize size) {
    window->setFixedSize(size);
    window->setBaseSize(size);
}

QSize largestClientSize(const QWidget* form) {
    const QMargins frame = windowFrame(form);
    const QRect work = services().screen->workArea(openingScreen(form));
    return work.size().shrunkBy(frame);
}

QChar decimalSeparator() {
    const QString text = QLocale::system().toString(2.5, 'f', 2);
    return text.size() > 1 ? text[1] : QChar(u'.');
}

int16_t FilterNumericKey(QLineEdit* textBox, int16_t& keyAscii, int16_t maxIntegerDigits,
                         int16_t maxDecimalDigits) {
    const int16_t k = keyAscii;
    const QChar ds = decimalSeparator();
    const QString text = textBox->text();
    const int selStart =
        textBox->hasSelectedText() ? textBox->selectionStart() : textBox->cursorPosition();
    const int selLength =
        textBox->hasSelectedText() ? static_cast<int>(textBox->selectedText().size()) : 0;

    if (k < 31) {
        if (k == 13) {
            keyAscii = 0;
            return 0;
        }
        if (k != 8)
            return k;
    } else {
        if (k >= 58 || (k >= 33 && k <= 47 && QChar(k) != ds))
            return 0;
        if (QChar(k) == ds) {
            if (maxDecimalDigits != -1 && maxDecimalDigits < 1)
                return 0;
            if (text.contains(ds))
                return textBox->selectedText().contains(ds) ? k : int16_t(0);
        }
    }

    QString after = text;
    int caret = selStart;
    if (selLength > 0) {
        after.remove(selStart, selLength);
    } else if (k == 8 && caret > 0) {
        after.remove(caret - 1, 1);
        --caret;
    }
    if (k != 8)
        after.insert(caret, QChar(k));

    const qsizetype point = after.indexOf(ds);
    const qsizetype integerDigits = point < 0 ? after.size() : point;
    const qsizetype decimalDigits = point < 0 ? 0 : after.size() - point - 1;
    const bool integerOk = maxIntegerDigits == -1 || integerDigits <= maxIntegerDigits;
    const bool decimalOk = maxDecimalDigits == -1 || decimalDigits <= maxDecimalDigits;
    return integerOk && decimalOk ? k : int16_t(0);
}

QString FitTextToControl(QWidget* control, const QString& text) {
    control->setProperty("Tag", text);
    const int width = static_cast<int>(control->width() * 0.96);
    const QFontMetrics metrics(control->font());
    QString shortened = text;
    if (metrics.horizontalAdvance(text) > width) {
        // Keep the last path component whole and cut the folders in the middle.
        const qsizetype cut = text.lastIndexOf(u'/');
        const QString tail = cut >= 0 ? text.mid(cut) : QString();
        QString head = cut >= 0 ? text.left(cut) : text;
        const QString ellipsis = QStringLiteral("...");
        shortened = head + ellipsis + tail;
        while (!head.isEmpty() && metrics.horizontalAdvance(shortened) > width) {
            head.chop(1);
            shortened = head + ellipsis + tail;
        }
        if (metrics.horizontalAdvance(shortened) > width)
            shortened = metrics.elidedText(ellipsis + tail, Qt::ElideRight, width);
    }
    if (shortened != text)
        control->setToolTip(text);
    return shortened;
}
