// Stands in for the heading of a list section until the Today screens
// bring theirs: the title, and the detail beside it when there is one.
#pragma once

#include <QHBoxLayout>
#include <QWidget>

#include <optional>

#include "kit/TextLabel.hpp"

namespace vevu {

class SectionHeading : public QWidget {
public:
    explicit SectionHeading(const QString& title, std::optional<QString> detail = std::nullopt,
                            QWidget* parent = nullptr)
        : QWidget(parent), title_(new TextLabel(this)) {
        setObjectName(QStringLiteral("SectionHeading"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        title_->setTextStyle(TextStyle::headline);
        title_->setText(title);
        layout->addWidget(title_, 1);
        if (detail) {
            auto* side = new TextLabel(this);
            side->setTextStyle(TextStyle::subheadline);
            side->setColorRole(ColorRole::secondary);
            side->setText(*detail);
            layout->addWidget(side);
        }
    }
    [[nodiscard]] TextLabel& title() const { return *title_; }

private:
    TextLabel* title_;
};

}  // namespace vevu
