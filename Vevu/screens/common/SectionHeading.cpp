/*
 * Lays out a title and a detail label in one row, created once and afterwards changed only through
 * the setters. The constructor creates the detail empty and lets setDetail fill or hide it, so
 * first showing and later redraws share one path.
 */
#include "Vevu/screens/common/SectionHeading.hpp"

#include <QHBoxLayout>

#include "Vevu/screens/common/HeadingLabel.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

SectionHeading::SectionHeading(const QString& title, std::optional<QString> detail, QWidget* parent)
    : QWidget(parent),
      title_(new HeadingLabel(title, TextStyle::subheadline, ColorRole::secondary, this)),
      detail_(new TextLabel(QString(), TextStyle::footnote, ColorRole::secondary, this)) {
    setObjectName(QStringLiteral("SectionHeading"));
    title_->setObjectName(QStringLiteral("SectionTitle"));
    title_->setWeight(QFont::DemiBold);
    detail_->setObjectName(QStringLiteral("SectionDetail"));
    detail_->setAlignment(Qt::AlignRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideInset, topInset, sideInset, 0);
    row->setSpacing(8);
    // The stretch of 1 gives the title all spare width, which pushes the detail to the trailing
    // edge.
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addWidget(detail_, 0, Qt::AlignVCenter);
    setDetail(detail);
}

void SectionHeading::setTitle(const QString& title) { title_->setText(title); }

void SectionHeading::setDetail(const std::optional<QString>& detail) {
    // The text is emptied as well as hidden, so no old detail stays in the label.
    detail_->setText(detail.value_or(QString()));
    detail_->setVisible(detail.has_value());
}

}  // namespace vevu
