// A spin box (a date edit too) is read through its own element and the line
// edit inside it, which takes the focus; both carry the name.
#pragma once

#include <QString>

class QAbstractSpinBox;

namespace vevu {

void setSpinBoxAccessibleName(QAbstractSpinBox& box, const QString& name);

}  // namespace vevu
