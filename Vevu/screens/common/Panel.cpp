/*
 * Puts a heading row and one replaceable body widget inside a card. The constructor builds the
 * row, then fills it through the same setters that callers use later. The baseline alignment
 * depends on both labels' fonts, so it is worked out at construction and again on a font change.
 */
#include "Vevu/screens/common/Panel.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Vevu/screens/common/HeadingLabel.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"

namespace vevu {

Panel::Panel(const QString& title, std::optional<QString> meta, QWidget* body, QWidget* parent)
    : QWidget(parent), card_(new VevuCard(padding, this)) {
    setObjectName(QStringLiteral("Panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    auto* inside = new QWidget;
    column_ = new QVBoxLayout(inside);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    title_ = new HeadingLabel(title, TextStyle::subheadline, ColorRole::primary, inside);
    title_->setWeight(QFont::DemiBold);
    title_->setObjectName(QStringLiteral("PanelTitle"));
    meta_ = new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, inside);
    meta_->setObjectName(QStringLiteral("PanelMeta"));
    meta_->setLineLimit(1);
    meta_->setAlignment(Qt::AlignRight);
    // Both labels start from the same top edge, which the baseline shift below relies on.
    heading->addWidget(title_, 1, Qt::AlignTop);
    heading->addWidget(meta_, 0, Qt::AlignTop);
    column_->addLayout(heading);
    card_->setContent(inside);

    setMeta(meta);
    setBody(body);
    alignMetaOnTitleBaseline();
}

void Panel::setTitle(const QString& title) { title_->setText(title); }

void Panel::setMeta(const std::optional<QString>& meta) {
    meta_->setText(meta.value_or(QString()));
    meta_->setVisible(meta.has_value());
}

// The panel owns its body: the old one is deleted here, so pointers to it end. Without the first
// test, passing the current body again would delete it and then add it back. Null leaves only the
// heading.
void Panel::setBody(QWidget* body) {
    if (body == body_) return;
    delete body_;
    body_ = body;
    if (body_ != nullptr) column_->addWidget(body_, 0, Qt::Alignment());
}

void Panel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) alignMetaOnTitleBaseline();
}

// The row stands on the first baseline: the smaller meta text moves down by
// the difference of the two fonts' ascents.
void Panel::alignMetaOnTitleBaseline() {
    // With ascents of 14 and 11 the meta text gets a top margin of 3; a meta font with the larger
    // ascent gets 0.
    const double drop = QFontMetricsF(title_->textFont()).ascent() - QFontMetricsF(meta_->textFont()).ascent();
    meta_->setContentsMargins(0, static_cast<int>(std::lround(std::max(0.0, drop))), 0, 0);
}

}  // namespace vevu
