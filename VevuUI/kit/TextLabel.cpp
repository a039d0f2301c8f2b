/*
 * Lays out and paints plain text through a cache of layouts. Setters that can move line breaks end
 * in relayout, which drops the cache and asks for new geometry; colour and alignment need less.
 * Size queries, line queries and painting all go through layouts_, which gets the builder callback
 * for a width it has no layout for. That callback ends in buildLayout, the one place where text,
 * font, highlights, line limit and alignment come together.
 */
#include "kit/TextLabel.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/Colors.hpp"
#include "kit/LabelLayout.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu {

TextLabel::TextLabel(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth, and wrapped text would get
    // the height of its size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TextLabel::TextLabel(const QString& text, TextStyle style, ColorRole color, QWidget* parent) : TextLabel(parent) {
    // Sets the fields directly: nothing has been measured yet, so there is no layout to drop.
    text_ = text;
    style_ = style;
    color_ = color;
}

TextLabel::~TextLabel() = default;

void TextLabel::setText(const QString& text) {
    // The same text again neither lays out anew nor announces a name change.
    if (text == text_) return;
    text_ = text;
    relayout();
    announceNameChange(*this);
}

void TextLabel::setTextStyle(TextStyle style) {
    if (style == style_) return;
    style_ = style;
    relayout();
}

void TextLabel::setWeight(std::optional<QFont::Weight> weight) {
    if (weight == weight_) return;
    weight_ = weight;
    relayout();
}

void TextLabel::setMonospaced(bool monospaced) {
    if (monospaced == monospaced_) return;
    monospaced_ = monospaced;
    relayout();
}

void TextLabel::setColorRole(ColorRole role) {
    if (role == color_) return;
    color_ = role;
    // A repaint is enough, since paintEvent looks the role colour up and no layout holds it.
    update();
}

void TextLabel::setLineLimit(std::optional<int> lines) {
    // A limit of 0 or -3 becomes 1. Clamping comes before the comparison, so asking for 0 when the
    // limit is already 1 changes nothing.
    if (lines) lines = std::max(*lines, 1);
    if (lines == lineLimit_) return;
    lineLimit_ = lines;
    relayout();
}

void TextLabel::setHighlights(std::vector<TextHighlight> highlights) {
    highlights_ = std::move(highlights);
    relayout();
}

void TextLabel::setAlignment(Qt::Alignment alignment) {
    // Vertical flags are dropped before the comparison, so they cannot cause a repaint.
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == alignment_) return;
    alignment_ = alignment;
    // Alignment shifts lines without changing their breaks or size, so the geometry stays as it
    // is.
    layouts_.forgetDrawing();
    update();
}

QFont TextLabel::textFont() const {
    QFont styled = monospaced_ ? monospacedFont(style_, font()) : textStyleFont(style_, font());
    // Comes last, to replace the weight the style has set.
    if (weight_) styled.setWeight(*weight_);
    return styled;
}

std::unique_ptr<LabelLayout> TextLabel::buildLayout(qreal width) const {
    // Highlight colours are read now, in the label's own appearance; the
    // cache keeps a layout only while that appearance holds.
    QList<QTextLayout::FormatRange> formats;
    const auto textLength = static_cast<int>(std::min<qsizetype>(text_.size(), std::numeric_limits<int>::max()));
    for (const TextHighlight& highlight : highlights_) {
        // The part of [start, start + length) inside the text, in 64 bits so
        // that no sum overflows.
        const qint64 begin = std::clamp<qint64>(highlight.start, 0, textLength);
        // With 10 characters, start 8 and length 5 give [8, 10), and start -2 and length 5 give
        // [0, 3). The lower bound `begin` turns a negative length into an empty range, skipped
        // below.
        const qint64 end = std::clamp<qint64>(qint64{highlight.start} + highlight.length, begin, textLength);
        if (begin == end) continue;
        QTextCharFormat format;
        if (highlight.color) format.setForeground(roleColor(*highlight.color, *this));
        if (highlight.weight) format.setFontWeight(*highlight.weight);
        formats.append({static_cast<int>(begin), static_cast<int>(end - begin), format});
    }
    return std::make_unique<LabelLayout>(text_, textFont(), formats, lineLimit_, width, alignment_);
}

LabelLayoutCache::Build TextLabel::builder() const {
    // Reads the label's fields when called, not when made, and must not outlive the label it
    // captures.
    return [this](qreal width) { return buildLayout(width); };
}

const LabelLayout& TextLabel::layoutAt(qreal width) const {
    return layouts_.layoutAt(width, appearanceOf(*this), builder());
}

QStringList TextLabel::visibleLines() const { return layoutAt(contentsRect().width()).lines(); }

bool TextLabel::isTruncated() const { return layoutAt(contentsRect().width()).isTruncated(); }

QSize TextLabel::sizeHint() const {
    const QSizeF natural = layouts_.naturalSize(builder());
    // Rounded up, since a text 40.2 wide would not fit on one line in 40 pixels.
    return QSize(ceilToInt(natural.width()), ceilToInt(natural.height())).grownBy(contentsMargins());
}

QSize TextLabel::minimumSizeHint() const {
    // Narrower than its text, a label wraps or cuts; it keeps room for one
    // line and for the ellipsis.
    const QSize natural = sizeHint().shrunkBy(contentsMargins());
    const QFontMetricsF metrics(textFont());
    // A text narrower than the ellipsis keeps its own smaller width.
    const int width = std::min(natural.width(), ceilToInt(metrics.horizontalAdvance(ellipsisCharacter)));
    return QSize(width, std::min(natural.height(), ceilToInt(metrics.height()))).grownBy(contentsMargins());
}

int TextLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // A width of 100 with side margins of 8 leaves 84 for the text; margins wider than the label
    // leave 0, not a negative width.
    const int inner = std::max(width - margins.left() - margins.right(), 0);
    return ceilToInt(layouts_.heightAt(inner, appearanceOf(*this), builder())) + margins.top() + margins.bottom();
}

AccessibleFacts TextLabel::accessibleFacts() const { return {QAccessible::StaticText, text_}; }

void TextLabel::paintEvent(QPaintEvent* /*event*/) {
    const QRect area = contentsRect();
    QPainter painter(this);
    painter.setPen(roleColor(color_, *this));
    layoutAt(area.width()).draw(painter, area.topLeft());
}

void TextLabel::changeEvent(QEvent* event) {
    // textFont starts from the widget's font, so layouts made with the old one no longer fit.
    if (event->type() == QEvent::FontChange) relayout();
    QWidget::changeEvent(event);
}

void TextLabel::relayout() {
    // The cache goes first, so that the size queries updateGeometry leads to are not answered from
    // old measures.
    layouts_.clear();
    updateGeometry();
    update();
}

}  // namespace vevu
