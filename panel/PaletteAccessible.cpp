/*
 * Gives each PaletteCanvas an accessibility description that lists its drawn wells as items ahead
 * of its real child widgets. installPaletteAccessibility registers a factory with Qt once, and Qt
 * then gets a PaletteAccessible from it for each PaletteCanvas. That list makes a WellAccessible
 * for a well the first time a screen reader asks for it, registers it with Qt and keeps its id, so
 * later requests and indexOfChild find the same one. Each well reads its colour, rectangle and
 * focus from the canvas on every call and presses through chooseWell, so it needs no updating when
 * the palette changes.
 */
#include "panel/PaletteAccessible.h"

#include "panel/PanelColors.h"
#include "panel/PanelWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVector>

namespace {

// One well: an item of the list, with a press that chooses it.
class WellAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    WellAccessible(PaletteCanvas* canvas, int index) : canvas_(canvas), index_(index) {}

    // A well is valid while the canvas lives (the QPointer turns null when the canvas is
    // destroyed) and its index is below the current count, so an item kept after the palette
    // shrank reports itself invalid instead of reading past the colours.
    bool isValid() const override { return canvas_ && index_ < canvas_->wellCount(); }
    // No QObject stands behind a well; Qt knows it only by the id the palette registered for it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return canvas_ ? canvas_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        // The parent is the interface Qt holds for the canvas, which the factory below makes a
        // PaletteAccessible.
        return QAccessible::queryAccessibleInterface(canvas_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        // Name gives a preset's name or else the colour's parts, while Description always gives
        // the parts, so for an unnamed colour both read the same.
        const int32_t colour = canvas_->wellColor(index_);
        switch (t) {
        case QAccessible::Name:
            return colorName(colour);
        case QAccessible::Description:
            return colorParts(colour);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect well = canvas_->wellRect(index_);
        // wellRect is in the canvas's pixels and Qt wants screen coordinates, so the corner is
        // mapped and the size kept.
        return QRect(canvas_->mapToGlobal(well.topLeft()), well.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        // Only the current well reports focus, and only while the canvas itself holds the keyboard
        // focus.
        s.focused = canvas_->hasFocus() && canvas_->currentWell() == index_;
        s.disabled = !canvas_->isEnabled();
        // A well scrolled out of the palette's holder is not on the screen.
        s.invisible = !canvas_->isVisible();
        s.offscreen = !canvas_->visibleRegion().intersects(canvas_->wellRect(index_));
        return s;
    }

    // Only the action interface is offered; any other type gets null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // A press on an invalid well does nothing, so a stale item cannot choose a colour.
        if (name == pressAction() && isValid())
            canvas_->chooseWell(index_);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        // Space is the key the canvas's keyPressEvent treats as a press.
        return name == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

private:
    // Becomes null when the canvas is destroyed, which isValid and window rely on.
    QPointer<PaletteCanvas> canvas_;
    int index_;
};

// The palette: the wells first, then its own child widgets (the "Custom"
// button).
class PaletteAccessible final : public QAccessibleWidget {
public:
    // Qt's widget description with the List role; the wells are put in front of its own children.
    explicit PaletteAccessible(PaletteCanvas* canvas)
        : QAccessibleWidget(canvas, QAccessible::List) {}
    // The well interfaces were registered here, so they are deleted with the palette's; a zero id
    // is a place never asked for.
    ~PaletteAccessible() override {
        for (QAccessible::Id id : std::as_const(wells_))
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    // Example: 10 wells and one Custom button give 11 children, the button at index 10.
    int childCount() const override { return wells() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0)
            return nullptr;
        // Indexes past the wells are shifted back so Qt's own children start at zero.
        if (index >= wells())
            return QAccessibleWidget::child(index - wells());
        // The id table grows on demand to the current well count; new places start at zero until
        // asked for.
        if (wells_.size() <= index)
            wells_.resize(wells());
        QAccessible::Id& id = wells_[index];
        // Each well's interface is made once and reused, so Qt sees one stable object and id for
        // it.
        if (!id)
            id = QAccessible::registerAccessibleInterface(new WellAccessible(canvas(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        // A well is found by its registered id; any other child is looked up among Qt's own
        // children and offset past the wells.
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        const qsizetype well = wells_.indexOf(id);
        if (well >= 0)
            return static_cast<int>(well);
        const int own = QAccessibleWidget::indexOfChild(child);
        return own < 0 ? -1 : own + wells();
    }
    QAccessibleInterface* focusChild() const override {
        // While the canvas has the focus the current well is the focused child, so a screen reader
        // lands on the well and not on the list.
        if (canvas()->hasFocus() && canvas()->currentWell() >= 0)
            return child(canvas()->currentWell());
        return QAccessibleWidget::focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Qt passes screen coordinates; the wells are tested in the canvas's pixels, the first
        // containing well wins, and a point outside every well falls to the widget's own children.
        const QPoint at = canvas()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < wells(); ++i)
            if (canvas()->wellRect(i).contains(at))
                return child(i);
        return QAccessibleWidget::childAt(x, y);
    }

private:
    PaletteCanvas* canvas() const { return static_cast<PaletteCanvas*>(widget()); }
    int wells() const { return canvas()->wellCount(); }

    // Ids by well index, filled lazily from const methods, hence mutable; zero means no interface
    // yet.
    mutable QVector<QAccessible::Id> wells_;
};

// Qt calls the factory for every object; it answers only for a PaletteCanvas, checked by class
// name and cast, and null lets Qt use its own description.
QAccessibleInterface* paletteAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("PaletteCanvas"))
        if (auto* canvas = qobject_cast<PaletteCanvas*>(object))
            return new PaletteAccessible(canvas);
    return nullptr;
}

} // namespace

void installPaletteAccessibility() {
    // The function-local static runs the lambda once, so the factory is installed once however
    // many canvases are built.
    static const bool installed = [] {
        QAccessible::installFactory(&paletteAccessible);
        return true;
    }();
    (void)installed;
}
