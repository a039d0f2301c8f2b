// How a widget that paints itself describes itself to assistive technology.
// A kit widget derives from AccessibleControl next to QWidget and answers
// accessibleFacts(); the kit's accessible factory (installed by the first
// such widget) turns those facts into Qt's accessible interface. A name given
// with QWidget::setAccessibleName wins over the facts' name.
#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

class QWidget;

namespace vevu {

struct AccessibleFacts {
    QAccessible::Role role = QAccessible::Client;
    QString name;
    bool selectable = false;
    bool selected = false;
    // What the control currently reads as ("Done", "Not yet"); empty for none.
    QString value{};
    // Named actions offered besides the widget's own ("Discard"), which
    // reach performAccessibleAction.
    QStringList actions{};
    // A control that reads as checked or unchecked.
    bool checkable = false;
    bool checked = false;
};

class AccessibleControl {
public:
    AccessibleControl(const AccessibleControl&) = delete;
    AccessibleControl& operator=(const AccessibleControl&) = delete;
    virtual ~AccessibleControl() = default;

    [[nodiscard]] virtual AccessibleFacts accessibleFacts() const = 0;
    // Runs one of the facts' actions; called only with a listed name.
    virtual void performAccessibleAction(const QString& /*name*/) {}

protected:
    AccessibleControl();
};

// Installs the kit's accessible factory; repeated calls do nothing. Painted
// controls and hideFromAccessibility call it themselves.
void installKitAccessibility();

// Tells assistive technology that the widget's name or its state changed.
void announceNameChange(QWidget& widget);
void announceStateChange(QWidget& widget, QAccessible::State changed);

}  // namespace vevu
