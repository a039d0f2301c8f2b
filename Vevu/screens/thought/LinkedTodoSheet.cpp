/*
 * Lays out a dialog as one column, the factory's page above a Done bar; the sheet itself saves
 * nothing.
 */
#include "Vevu/screens/thought/LinkedTodoSheet.hpp"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/screens/common/DoneBar.hpp"
#include "kit/ScreenLook.hpp"

namespace vevu {

LinkedTodoSheet::LinkedTodoSheet(std::string todoId, const Content& content, QWidget* parent)
    : QDialog(parent), todoId_(std::move(todoId)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSheetSize);
    resize(idealSheetSize);
    setAccessibleName(QStringLiteral("Edit todo"));
    vevuCanvas(*this);
    vevuTint(*this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Calling an empty std::function would throw, so it is tested first. A factory that returns
    // null leaves the sheet with the bar alone.
    if (content) content_ = content(todoId_, this);
    if (content_ != nullptr) column->addWidget(content_, 1);

    done_ = addDoneBar(*this, *column);
}

void LinkedTodoSheet::openThought() { accept(); }

}  // namespace vevu
