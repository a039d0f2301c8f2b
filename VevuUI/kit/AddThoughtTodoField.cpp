/*
 * Gives AddItemRow a fixed icon, title and frameless look; the base class handles typing, Return
 * and clicks.
 */
#include "kit/AddThoughtTodoField.hpp"

#include <QLineEdit>

#include <utility>

namespace vevu {

AddThoughtTodoField::AddThoughtTodoField(AddAction add, QWidget* parent)
    : AddItemRow({QStringLiteral("plus.circle"), ColorRole::secondary, QStringLiteral("Add a todo"), false},
                 std::move(add), parent) {}

QString AddThoughtTodoField::text() const { return field().text(); }

}  // namespace vevu
