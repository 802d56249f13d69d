#include "gui/FormHelpers.h"

#include "platform/Screen.h"
#include "platform/Services.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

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
    const QSize frame = form->size().grownBy(windowFrame(form));
    form->move(centredPosition(frame, screen.geometry(on), screen.workArea(on)));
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
    // The window manager frames the program's windows alike.
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other != own && hasFrame(other) && other->type() != Qt::Popup &&
            other->type() != Qt::ToolTip)
            return other->frameMargins();
    }
    // Without a window manager's word yet: a thin border, and a title bar
    // of two lines of the window's text, as tall as the desktops' tallest
    // (and at least the style's); off screen there is no frame at all.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return {};
    const int titleBar = std::max(form->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                  2 * form->fontMetrics().height() + 4);
    return QMargins(4, titleBar + 4, 4, 4);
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
