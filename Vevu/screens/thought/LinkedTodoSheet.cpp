#include "Vevu/screens/thought/LinkedTodoSheet.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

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
    if (content) content_ = content(todoId_, this);
    if (content_ != nullptr) column->addWidget(content_, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    bar->addStretch(1);
    done_ = new QPushButton(doneTitle, this);
    done_->setDefault(true);
    done_->setAccessibleName(doneTitle);
    bar->addWidget(done_);
    column->addLayout(bar);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
}

void LinkedTodoSheet::openThought() { accept(); }

}  // namespace vevu
