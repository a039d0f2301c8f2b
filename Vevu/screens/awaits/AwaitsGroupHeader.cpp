/*
 * Shows a group's title in a heading label. The constructor sets the fixed style once and leaves
 * title and colour to show, which the column also calls to refill a header.
 */
#include "Vevu/screens/awaits/AwaitsGroupHeader.hpp"

#include <QVBoxLayout>

#include "Vevu/screens/common/HeadingLabel.hpp"

namespace vevu {

AwaitsGroupHeader::AwaitsGroupHeader(const QString& title, bool urgent, QWidget* parent)
    : QWidget(parent), label_(new HeadingLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 0);
    label_->setTextStyle(TextStyle::subheadline);
    label_->setWeight(QFont::DemiBold);
    layout->addWidget(label_);
    show(title, urgent);
}

// The colour is set both ways, as a refilled header may have been urgent before.
void AwaitsGroupHeader::show(const QString& title, bool urgent) {
    label_->setText(title);
    label_->setColorRole(urgent ? ColorRole::accentText : ColorRole::secondary);
}

}  // namespace vevu
