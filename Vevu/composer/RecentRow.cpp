/*
 * Draws one thought as a single button and updates it in place. The texts and the mark sit in a
 * body that lets the mouse through, while the button itself paints the pressed tint, the divider
 * and the focus ring. setFacts stores the new facts and rebuilds the mark and the meta line only
 * when what they show has changed. The inner labels are hidden from assistive technology, which
 * reads the row's own label instead. Mouse and keyboard both end in the clicked signal, which
 * queues the open callback.
 */
#include "Vevu/composer/RecentRow.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "kit/AccessibilityHidden.hpp"
#include "kit/BrainGlyph.hpp"
#include "kit/BrainMark.hpp"
#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

const QString RecentRow::hint = QStringLiteral("Opens the thought");

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A label the row's own label speaks for.
TextLabel* decorationLabel(TextStyle style, ColorRole color, std::optional<QFont::Weight> weight, QWidget* parent) {
    auto* label = new TextLabel(QString(), style, color, parent);
    label->setWeight(weight);
    label->setLineLimit(1);
    hideFromAccessibility(*label);
    return label;
}

}  // namespace

RecentRow::RecentRow(std::function<void()> open, QWidget* parent)
    : QAbstractButton(parent), open_(std::move(open)), body_(new QWidget(this)), layout_(new QHBoxLayout(body_)) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(hint);
    // The row keeps the height its content asks for, so spare height in the list doesn't stretch
    // it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The whole padded rectangle takes the click, the texts included.
    body_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->addWidget(body_);
    // Needs the outer layout in place, because it sets the margins through layout().
    applyMargins();

    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(10);
    layout_->setAlignment(Qt::AlignTop);
    markSlot_ = new QHBoxLayout;
    markSlot_->setContentsMargins(0, 0, 0, 0);
    layout_->addLayout(markSlot_);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    layout_->addLayout(column, 1);

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(0);
    title_ = decorationLabel(TextStyle::callout, ColorRole::primary, QFont::DemiBold, body_);
    // The title's own width is ignored, so a long one can't widen the row or push the age out; it
    // gets what the age and the gap of 8 leave. The preview does likewise.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    age_ = decorationLabel(TextStyle::caption, ColorRole::tertiary, std::nullopt, body_);
    titleLine->addWidget(title_, 1, Qt::AlignBaseline);
    titleLine->addSpacing(8);
    titleLine->addWidget(age_, 0, Qt::AlignBaseline);
    column->addLayout(titleLine);

    preview_ = decorationLabel(TextStyle::caption, ColorRole::secondary, std::nullopt, body_);
    preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(preview_);

    meta_ = new QWidget(body_);
    metaLayout_ = new QHBoxLayout(meta_);
    metaLayout_->setContentsMargins(0, 0, 0, 0);
    metaLayout_->setSpacing(8);
    column->addWidget(meta_);

    connect(this, &QAbstractButton::clicked, this, [this] { callSoon(*this, open_); });
    // Builds the mark and the meta line for a row without facts. Nothing differs from facts_ yet,
    // so the null mark_ and the empty meta layout are what set it off.
    setFacts(RecentRowFacts{});
}

void RecentRow::setFacts(const RecentRowFacts& facts) {
    // The comparisons must come before facts_ is overwritten, or nothing would ever count as
    // changed.
    const bool markChanges = facts.brain != facts_.brain || mark_ == nullptr;
    const bool metaChanges = facts.tagNames != facts_.tagNames || facts.attachmentsLabel != facts_.attachmentsLabel;
    const bool labelChanges = facts.accessibleLabel != facts_.accessibleLabel;
    facts_ = facts;
    title_->setText(qs(facts.title));
    age_->setText(qs(facts.age));
    preview_->setText(qs(facts.preview.value_or("")));
    preview_->setVisible(facts.preview.has_value());
    if (markChanges) showMark();
    if (metaChanges || meta_->layout()->count() == 0) showMeta();
    // Comes after facts_ is stored, since accessibleFacts answers from it.
    if (labelChanges) announceNameChange(*this);
}

void RecentRow::showMark() {
    // Deleting the old mark also takes it out of markSlot_, so the slot holds one mark at a time;
    // on the first call the pointer is null and nothing happens.
    delete mark_;
    if (facts_.brain) {
        mark_ = new BrainMark(*facts_.brain, markSize, TextStyle::callout, body_);
    } else {
        auto* glyph = new BrainGlyph(body_);
        // As wide as a brain's mark at least, so that titles line up from row to row.
        glyph->setMinimumWidth(markSize);
        mark_ = glyph;
    }
    hideFromAccessibility(*mark_);
    markSlot_->addWidget(mark_, 0, Qt::AlignTop | Qt::AlignHCenter);
}

void RecentRow::showMeta() {
    // takeAt hands over the item but not its widget, so both are deleted. The trailing stretch has
    // no widget, and deleting null does nothing.
    while (QLayoutItem* item = metaLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto addText = [&](const QString& text, ColorRole color) {
        auto* label = decorationLabel(TextStyle::caption2, color, QFont::Medium, meta_);
        label->setText(text);
        metaLayout_->addWidget(label, 0, Qt::AlignVCenter);
    };
    // Five tags show as three names and "+2". named can't exceed the size, so the unsigned
    // subtraction below doesn't wrap.
    const std::size_t named = std::min<std::size_t>(facts_.tagNames.size(), 3);
    for (std::size_t i = 0; i < named; ++i) addText("#" + qs(facts_.tagNames[i]), ColorRole::accentText);
    if (facts_.tagNames.size() > named) {
        addText("+" + QString::number(facts_.tagNames.size() - named), ColorRole::secondary);
    }
    if (facts_.attachmentsLabel) {
        auto* files = new SymbolLabel(qs(*facts_.attachmentsLabel), QStringLiteral("paperclip"), TextStyle::caption2,
                                      ColorRole::secondary, meta_);
        files->textLabel().setWeight(QFont::Medium);
        hideFromAccessibility(*files);
        metaLayout_->addWidget(files, 0, Qt::AlignVCenter);
    }
    // Keeps the texts at the leading edge. It also leaves the layout with an item when there are
    // no texts, so setFacts doesn't take the line for one not built yet.
    metaLayout_->addStretch(1);
    meta_->setVisible(!facts_.tagNames.empty() || facts_.attachmentsLabel.has_value());
}

std::vector<std::string> RecentRow::metaTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < metaLayout_->count(); ++i) {
        // Null for the stretch at the end, which both casts below turn into null and so skip.
        QWidget* widget = metaLayout_->itemAt(i)->widget();
        if (const auto* label = qobject_cast<TextLabel*>(widget)) texts.push_back(label->text().toStdString());
        if (const auto* symbol = dynamic_cast<SymbolLabel*>(widget)) texts.push_back(symbol->text().toStdString());
    }
    return texts;
}

void RecentRow::setDividerBelow(bool shown) {
    // The list calls this for each row on every update, so an unchanged divider costs no new
    // layout or repaint.
    if (shown == dividerBelow_) return;
    dividerBelow_ = shown;
    applyMargins();
    update();
}

void RecentRow::applyMargins() {
    // The divider's hairline lies below the row's bottom padding.
    const int divider = dividerBelow_ ? 1 : 0;
    // The divider adds its pixel to the row's height, 9 below the content instead of 8, so the
    // padding stays whole above the line.
    layout()->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding + divider);
}

AccessibleFacts RecentRow::accessibleFacts() const { return {QAccessible::Button, qs(facts_.accessibleLabel)}; }

void RecentRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) painter.fillRect(rect(), withOpacity(roleColor(ColorRole::primary, *this), 0.05));
    if (dividerBelow_) {
        // Mirrored for right-to-left layouts: in a row 300 wide the line covers x 40 to 299, or 0
        // to 259 when mirrored. The indent of 40 is the padding of 10, the mark of 20 and the
        // spacing of 10, so the line starts under the title.
        const QRect line = QStyle::visualRect(layoutDirection(), rect(),
                                              QRect(dividerIndent, height() - 1, width() - dividerIndent, 1));
        painter.fillRect(line, roleColor(ColorRole::separator, *this));
    }
    if (hasFocus()) {
        strokeBorder(painter, QRectF(rect()).adjusted(1, 1, -1, -1), VevuMetrics::focusRingRadius,
                     VevuMetrics::focusRingWidth, palette().color(QPalette::Highlight));
    }
}

void RecentRow::keyPressEvent(QKeyEvent* event) {
    // Return goes through click(), and so down the same path as the mouse. Space, and Return with
    // a modifier held, are left to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace vevu
