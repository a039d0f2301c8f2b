/*
 * Builds form sections and the scrolling column that holds them. A section stacks its header, a
 * painted group and its footer; rows go into the group's own layout, so the surface grows with
 * them.
 */
#include "forms/FormSection.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int headerGap = 6;
constexpr int columnMargin = 16;

// The rounded surface behind a section's rows.
class SectionGroup : public QWidget {
public:
    explicit SectionGroup(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedShape(rect(), FormSection::groupRadius), roleColor(ColorRole::surface, *this));
    }
};

}  // namespace

// The group is declared before the rows' layout, which needs it as its parent.
FormSection::FormSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent), group_(new SectionGroup(this)), rows_(new QVBoxLayout(group_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(headerGap);
    if (!header.isEmpty()) {
        header_ = new TextLabel(header, TextStyle::headline, ColorRole::secondary, this);
        layout->addWidget(header_);
    }
    rows_->setContentsMargins(groupPadding, groupPadding, groupPadding, groupPadding);
    layout->addWidget(group_);
    if (!footer.isEmpty()) {
        footer_ = new TextLabel(footer, TextStyle::footnote, ColorRole::secondary, this);
        layout->addWidget(footer_);
    }
}

void FormSection::addRow(QWidget* row) { rows_->addWidget(row); }

// The stretch added here stays the last item and takes up spare height, so that short forms sit at
// the top.
FormColumn::FormColumn(QWidget* parent) : QScrollArea(parent) {
    auto* content = new QWidget;
    sections_ = new QVBoxLayout(content);
    sections_->setContentsMargins(columnMargin, columnMargin, columnMargin, columnMargin);
    sections_->setSpacing(FormColumn::sectionGap);
    sections_->addStretch(1);
    setWidget(content);
    // The content follows the view's width, which suits a column without a horizontal scroll bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Inserts before the closing stretch: with two sections the count is 3, so a third goes in at
// index 2.
void FormColumn::addSection(QWidget* section) { sections_->insertWidget(sections_->count() - 1, section); }

}  // namespace vevu
