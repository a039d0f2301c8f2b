/*
 * Names the box and the first line edit found inside it, if there is one.
 */
#include "forms/SpinBoxName.hpp"

#include <QAbstractSpinBox>
#include <QLineEdit>

namespace vevu {

void setSpinBoxAccessibleName(QAbstractSpinBox& box, const QString& name) {
    box.setAccessibleName(name);
    if (auto* text = box.findChild<QLineEdit*>()) text->setAccessibleName(name);
}

}  // namespace vevu
