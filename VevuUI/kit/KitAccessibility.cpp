// The kit's accessible factory: painted controls describe themselves through
// AccessibleControl, and decorations marked hidden report the invisible
// state whatever their class.
#include <QAccessibleWidget>
#include <QWidget>

#include "kit/AccessibilityHidden.hpp"
#include "kit/AccessibleControl.hpp"

namespace vevu {

namespace {

// The mark is a dynamic property, so a widget of any class can carry it; where it was never set it
// reads as false.
constexpr const char* hiddenProperty = "vevuAccessibilityHidden";

// Facts are asked of the control at each query and none are kept here, so an answer follows the
// control's present state without the interface being rebuilt.
class PaintedControlAccessible : public QAccessibleWidget {
public:
    PaintedControlAccessible(QWidget* widget, AccessibleControl& control)
        : QAccessibleWidget(widget), control_(control) {}

    [[nodiscard]] QAccessible::Role role() const override { return control_.accessibleFacts().role; }

    // A name set on the widget itself wins over the painted one; the control's own name is used
    // when that is empty.
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? control_.accessibleFacts().name : own;
        }
        if (kind == QAccessible::Value) return control_.accessibleFacts().value;
        return QAccessibleWidget::text(kind);
    }

    // Selected and checked count only together with selectable and checkable: facts with checked
    // true but checkable false report an unchecked state.
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const AccessibleFacts facts = control_.accessibleFacts();
        state.selectable = facts.selectable;
        state.selected = facts.selectable && facts.selected;
        state.checkable = facts.checkable;
        state.checked = facts.checkable && facts.checked;
        if (isHiddenFromAccessibility(*widget())) state.invisible = true;
        return state;
    }

    [[nodiscard]] QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() + control_.accessibleFacts().actions;
    }

    // The control's actions are tried first, so a name that the base class also offers goes to the
    // control.
    void doAction(const QString& name) override {
        if (control_.accessibleFacts().actions.contains(name)) {
            control_.performAccessibleAction(name);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    // The same object as widget(), seen through its other base; not owned, and valid only as long
    // as the widget lives.
    AccessibleControl& control_;
};

class HiddenDecorationAccessible : public QAccessibleWidget {
public:
    explicit HiddenDecorationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    // The mark is read at each query, so an interface still held after unmarking stops adding the
    // invisible state.
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (isHiddenFromAccessibility(*widget())) state.invisible = true;
        return state;
    }
};

// Null means this factory does not handle the object, and Qt goes on to its other factories.
QAccessibleInterface* kitAccessibleFactory(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    // Tested before the mark, because a hidden control keeps its role and actions and adds the
    // invisible state itself.
    if (auto* control = dynamic_cast<AccessibleControl*>(widget)) {
        return new PaintedControlAccessible(widget, *control);
    }
    if (isHiddenFromAccessibility(*widget)) return new HiddenDecorationAccessible(widget);
    return nullptr;
}

}  // namespace

void installKitAccessibility() {
    // The static's initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(kitAccessibleFactory);
        return true;
    }();
    (void)installed;
}

AccessibleControl::AccessibleControl() { installKitAccessibility(); }

void announceNameChange(QWidget& widget) {
    QAccessibleEvent event(&widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void announceStateChange(QWidget& widget, QAccessible::State changed) {
    // The flags set in `changed` name the states that changed, not their new values; those are
    // read from state().
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

void hideFromAccessibility(QWidget& decoration, bool hidden) {
    // A plain decoration may be marked before any AccessibleControl was constructed, so the
    // factory is installed here too.
    installKitAccessibility();
    if (isHiddenFromAccessibility(decoration) == hidden) return;
    decoration.setProperty(hiddenProperty, hidden);
    // An interface made before the mark was set is dropped, so that the next
    // query goes through the factory again.
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(&decoration)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

bool isHiddenFromAccessibility(const QWidget& widget) { return widget.property(hiddenProperty).toBool(); }

}  // namespace vevu
