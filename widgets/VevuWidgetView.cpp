/*
 * Paints the two cards. The base view fixes the size and, on each paint, fills a rounded container
 * and clips to it before the subclass draws its content. Each subclass works out its rectangles in
 * a separate layout method (lines or stack), which its painting calls again every time. Nothing is
 * cached, so a changed font or colour shows at the next paint. Layout and painting must keep using
 * the same fonts, widths and wrap flags, or text no longer fits its rectangle.
 */
#include "widgets/VevuWidgetView.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "kit/ColorRole.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "kit/Icons.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"

namespace vevu::widgets {

namespace {

constexpr qreal stackSpacing = 8;
// The title text style's size at the default application font; the kit's
// largest style is title3, which the symbol is scaled from.
constexpr qreal titleSize = 22;

QFont semibold(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
}

// The height of `text` wrapped to `width` in `font`, whole lines.
qreal wrappedHeight(const QFont& font, const QString& text, qreal width, Qt::Alignment alignment) {
    // The height of 10000 is only a generous limit for the wrapping; the result is the height the
    // text really takes.
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 10'000),
                                                           static_cast<int>(alignment) | Qt::TextWordWrap, text);
    return bounds.height();
}

}  // namespace

VevuWidgetView::VevuWidgetView(WidgetFamily family, QWidget* parent) : QWidget(parent) {
    setFixedSize(familySize(family));
    // Leaves the corners outside the rounded container transparent instead of filled with the
    // window's background.
    setAttribute(Qt::WA_TranslucentBackground);
}

void VevuWidgetView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath container = roundedShape(QRectF(rect()), WidgetMetrics::cornerRadius);
    painter.fillPath(container, containerColor());
    // From here on content that runs past the card is cut at its rounded edge.
    painter.setClipPath(container);
    paintContent(painter);
}

// --- The quick card ---

const QString QuickVevuWidgetView::titleText = QStringLiteral("Vevu it");
const QString QuickVevuWidgetView::hintText = QStringLiteral("Click anywhere on this card.");
const QString QuickVevuWidgetView::openText = QStringLiteral("Open Vevu");

QuickVevuWidgetView::QuickVevuWidgetView(QWidget* parent) : VevuWidgetView(WidgetFamily::systemMedium, parent) {}

QuickVevuWidgetView::Lines QuickVevuWidgetView::lines() const {
    // For the medium card of 344 by 160 with a padding of 16, the content runs from 16 to 328
    // across and from 16 to 144 down.
    const QRectF content = QRectF(rect()).adjusted(WidgetMetrics::defaultPadding, WidgetMetrics::defaultPadding,
                                                   -WidgetMetrics::defaultPadding, -WidgetMetrics::defaultPadding);
    const QFont headline = textStyleFont(TextStyle::headline, font());
    const QFont subheadline = textStyleFont(TextStyle::subheadline, font());
    const qreal headlineHeight = QFontMetricsF(headline).height();
    Lines lines;
    lines.title = QRectF(content.left(), content.top(), content.width(), headlineHeight);
    // The hint wraps rather than truncates: it takes the height it needs.
    const qreal hintHeight = wrappedHeight(subheadline, hintText, content.width(), Qt::AlignLeft);
    lines.hint = QRectF(content.left(), lines.title.bottom() + stackSpacing, content.width(), hintHeight);
    // The spacer pushes the last line to the bottom, never above the hint.
    const qreal openTop = std::max(content.bottom() - headlineHeight, lines.hint.bottom() + stackSpacing);
    lines.open = QRectF(content.left(), openTop, content.width(), headlineHeight);
    return lines;
}

QColor QuickVevuWidgetView::containerColor() const { return roleColor(ColorRole::canvas, *this); }

void QuickVevuWidgetView::paintContent(QPainter& painter) const {
    const Lines at = lines();
    const QFont headline = textStyleFont(TextStyle::headline, font());
    painter.setFont(headline);
    painter.setPen(roleColor(ColorRole::forest, *this));
    painter.drawText(at.title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, titleText);
    painter.setFont(textStyleFont(TextStyle::subheadline, font()));
    painter.setPen(roleColor(ColorRole::secondary, *this));
    // Wraps at the width lines() measured with, so the line breaks agree with the height reserved
    // there.
    painter.drawText(at.hint, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hintText);
    painter.setFont(headline);
    painter.setPen(roleColor(ColorRole::accentText, *this));
    painter.drawText(at.open, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, openText);
}

// --- The voice card ---

const QString VoiceVevuWidgetView::captionText = QStringLiteral("Vevu a voice thought");

VoiceVevuWidgetView::VoiceVevuWidgetView(QWidget* parent) : VevuWidgetView(WidgetFamily::systemSmall, parent) {}

// Stacks the symbol over its caption and centres the pair by their joint height, so a caption that
// wraps to more lines moves the symbol up.
VoiceVevuWidgetView::Stack VoiceVevuWidgetView::stack() const {
    QFont titleFont = textStyleFont(TextStyle::title3, font());
    setFontPixelSize(titleFont, scaledToTextStyle(titleSize, TextStyle::title3, font()));
    // The symbol's square side comes from the scaled font, so it grows with the text and not with
    // the card.
    const qreal symbolSide = iconSide(titleFont);
    const QFont caption = semibold(textStyleFont(TextStyle::caption, font()));
    // No padding: the stack is centred in the whole card.
    const qreal width = rect().width();
    const qreal captionHeight = wrappedHeight(caption, captionText, width, Qt::AlignHCenter);
    const qreal height = symbolSide + stackSpacing + captionHeight;
    // With a symbol of 28 and a caption of 16 on the 160 card, the stack is 52 high and starts at
    // 54; the caption then runs from 90 to 106, which leaves 54 below. A stack taller than the
    // card gives a negative top and is cut evenly at both ends.
    const qreal top = (rect().height() - height) / 2;
    Stack stack;
    stack.symbol = QRectF((width - symbolSide) / 2, top, symbolSide, symbolSide);
    // Takes the full width, since the centring inside it is left to the alignment flag when
    // drawing.
    stack.caption = QRectF(0, stack.symbol.bottom() + stackSpacing, width, captionHeight);
    return stack;
}

QColor VoiceVevuWidgetView::containerColor() const { return roleColor(ColorRole::accentFill, *this); }

void VoiceVevuWidgetView::paintContent(QPainter& painter) const {
    const Stack at = stack();
    const QColor white = roleColor(ColorRole::white, *this);
    drawIcon(painter, at.symbol, QStringLiteral("mic.fill"), white);
    // Must be the font stack() measured the caption in, weight included, because a bolder face is
    // wider and may wrap earlier.
    painter.setFont(semibold(textStyleFont(TextStyle::caption, font())));
    painter.setPen(white);
    painter.drawText(at.caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, captionText);
}

VevuWidgetView* makeWidgetView(const VevuWidgetDescription& widget) {
    // Any kind other than the voice one gets the quick card, so an unknown kind is not reported
    // here. The view has no parent, so the caller must give it one or delete it.
    if (widget.kind == VoiceVevuWidget::kind) return new VoiceVevuWidgetView;
    return new QuickVevuWidgetView;
}

}  // namespace vevu::widgets
