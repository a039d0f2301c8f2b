/*
 * Puts a radio button beside a wrapping label and turns clicks on the label into clicks on the
 * button, so listeners need only the button's signals.
 */
#include "forms/RadioOption.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>

#include "kit/TextLabel.hpp"

namespace vevu {

RadioOption::RadioOption(const QString& text, std::optional<int> lineLimit, QWidget* parent)
    : QWidget(parent), button_(new QRadioButton(this)), label_(new TextLabel(text, TextStyle::body)) {
    button_->setAccessibleName(text);
    label_->setParent(this);
    label_->setLineLimit(lineLimit);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_, 0, Qt::AlignTop);
    layout->addWidget(label_, 1);
}

void RadioOption::mouseReleaseEvent(QMouseEvent* event) {
    // The label lets mouse events through, so releases over the text arrive here. Letting go
    // outside the widget picks nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        button_->click();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace vevu
