#include "kit/TodoTemplateRow.hpp"

#include <QVBoxLayout>

#include "kit/AccessibilityHidden.hpp"
#include "kit/TextLabel.hpp"
#include "platform/text/Normalization.hpp"

namespace vevu {

namespace TodoTemplateSummary {

QString countText(std::size_t items) {
    if (items == 0) return QStringLiteral("No items yet");
    if (items == 1) return QStringLiteral("1 sub-item");
    return QString::number(items) + QStringLiteral(" sub-items");
}

QString text(const TodoTemplate& todoTemplate) {
    const QString count = countText(todoTemplate.items.size());
    // A title equal to the name would only repeat the line above it, so the count stands alone.
    if (todoTemplate.title.empty() || text::canonicallyEqual(todoTemplate.title, todoTemplate.name)) return count;
    return QString::fromStdString(todoTemplate.title) + QStringLiteral(" · ") + count;
}

}  // namespace TodoTemplateSummary

TodoTemplateRow::TodoTemplateRow(const TodoTemplate& todoTemplate, QWidget* parent)
    : QWidget(parent),
      name_(new TextLabel(QString(), TextStyle::body)),
      summary_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary)) {
    summary_->setLineLimit(1);
    // The row is read as one element; its labels are parts of it.
    hideFromAccessibility(*name_);
    hideFromAccessibility(*summary_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(name_);
    column->addWidget(summary_);
    showTemplate(todoTemplate);
}

void TodoTemplateRow::setTemplate(const TodoTemplate& todoTemplate) {
    showTemplate(todoTemplate);
    // Comes after the labels are filled, because accessibleFacts() reads them; announced earlier,
    // the row would still give its old name.
    announceNameChange(*this);
}

void TodoTemplateRow::showTemplate(const TodoTemplate& todoTemplate) {
    name_->setText(QString::fromStdString(todoTemplate.name));
    summary_->setText(TodoTemplateSummary::text(todoTemplate));
}

QString TodoTemplateRow::name() const { return name_->text(); }

QString TodoTemplateRow::summary() const { return summary_->text(); }

AccessibleFacts TodoTemplateRow::accessibleFacts() const {
    // Joins both labels, for example "Weekly review, 3 sub-items", since the labels themselves are
    // hidden.
    return {QAccessible::ListItem, name() + QStringLiteral(", ") + summary()};
}

}  // namespace vevu
