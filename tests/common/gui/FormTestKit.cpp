/*
 * Helpers for GUI tests that drive windows as a user would: triggering actions, clicking, grabbing
 * images, tabbing through focus and waiting on conditions. ModalAnswerer watches every show event
 * in the application and answers each modal window with the next queued answer, run from inside
 * that window's own modal loop.
 */
#include "tests/common/gui/FormTestKit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

QAction* findAction(const QObject* window, const QString& name) {
    return window->findChild<QAction*>(name);
}

// The gtest assertions return from this function when they fail, so a missing or disabled item is
// never triggered.
void chooseMenuItem(const QObject* window, const QString& name) {
    QAction* a = findAction(window, name);
    ASSERT_NE(a, nullptr) << "no menu item " << name.toStdString();
    ASSERT_TRUE(a->isEnabled()) << "menu item disabled: " << name.toStdString();
    a->trigger();
}

void clickButton(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

QImage windowImage(QWidget* window) {
    return window->grab().toImage();
}

ModalAnswerer::ModalAnswerer() {
    qApp->installEventFilter(this);
}

ModalAnswerer::~ModalAnswerer() {
    qApp->removeEventFilter(this);
}

void ModalAnswerer::next(Answer answer) {
    answers_.append(std::move(answer));
}

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || !w->isModal())
        return false;
    opened << w->objectName();
    QPointer<QWidget> window(w);
    // A modal window with no queued answer fails the test and is hidden on the next turn of its
    // loop, so the test does not hang on it.
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "a modal window opened with no answer queued: "
                      << w->objectName().toStdString();
        QTimer::singleShot(0, w, [window] {
            if (window)
                window->hide();
        });
        return false;
    }
    Answer answer = answers_.takeFirst();
    // The answer runs inside the window's modal loop, as a user would.
    QTimer::singleShot(0, w, [window, answer] {
        if (window)
            answer(window);
    });
    return false;
}

bool wholeInSight(const QWidget* control) {
    if (!control->isVisible())
        return false;
    QRect seen = control->rect();
    // Clips the control's rectangle by each ancestor up to its window, in that parent's
    // coordinates; any part cut away means the control is not wholly in sight.
    for (const QWidget* w = control; !w->isWindow(); w = w->parentWidget()) {
        seen.translate(w->pos());
        seen = seen.intersected(w->parentWidget()->rect());
    }
    return seen.size() == control->size();
}

QStringList tabThrough(QWidget* window, const std::function<void(QWidget*)>& atEachStop, int most) {
    QStringList stops;
    QWidget* start = window->focusWidget();
    // Stops after `most` stops, when focus comes back to where it began, or when no widget has
    // focus.
    for (QWidget* focus = start; focus && stops.size() < most;) {
        stops << focus->objectName();
        atEachStop(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = window->focusWidget();
        if (focus == start)
            break;
    }
    return stops;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

void clearQuitRequest() {
    // QCoreApplication::exec clears the request before and after its loop;
    // the application's signals are held so that nothing takes it for the
    // program's own end.
    const QSignalBlocker quiet(qApp);
    // Posted before exec starts, so the loop ends on its first turn.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
