/*
 * Sizes and paints a chip as a short run of items: a check, a brain mark or a person badge, and
 * the text. items() picks them from the kind, the brain and the selection; itemSizes() passes
 * their sizes to ChipButton, and paintEvent() matches the same list by index with the rectangles
 * of itemRects(). A change that alters the list, as setSelected() makes, therefore needs a new
 * layout as well as a repaint.
 */
#include "kit/TokenChip.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <string>

#include "kit/BrainMarkArt.hpp"
#include "kit/CachedDiscs.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PersonInitial.hpp"
#include "kit/TextStyles.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu {

namespace {

constexpr qreal brainMarkSize = 16;  // points at the nominal footnote size
constexpr qreal badgeMinimumSide = 16;
constexpr double selectedOpacity = 0.28;
constexpr double plainOpacity = 0.16;
const QString checkSymbol = QStringLiteral("checkmark");

// Shared by measuring and drawing through badgeFont(), so the badge letter is painted in the font
// its disc was sized for.
[[nodiscard]] QFont boldCaption2(const QFont& base) {
    QFont font = textStyleFont(TextStyle::caption2, base);
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace

TokenChip::TokenChip(QString name, TokenKind kind, std::optional<Brain> brain, bool selected, QWidget* parent)
    : ChipButton(parent), name_(std::move(name)), kind_(kind), brain_(std::move(brain)), selected_(selected) {}

std::unique_ptr<TokenChip> TokenChip::forBrain(const Brain& brain, bool selected) {
    return std::make_unique<TokenChip>(QString::fromStdString(brain.name), TokenKind::brain, brain, selected);
}

std::unique_ptr<TokenChip> TokenChip::forTag(const QString& tag, bool selected) {
    return std::make_unique<TokenChip>(tag, TokenKind::tag, std::nullopt, selected);
}

std::unique_ptr<TokenChip> TokenChip::forPerson(const QString& person, bool selected) {
    return std::make_unique<TokenChip>(person, TokenKind::person, std::nullopt, selected);
}

void TokenChip::setSelected(bool selected) {
    // Setting the same value again causes no layout, repaint or announcement.
    if (selected == selected_) return;
    selected_ = selected;
    // The check adds or removes an item, so the chip's width changes along with its colour.
    updateGeometry();
    update();
    QAccessible::State changed;
    // Marks which state changed, not its new value, so it is set when the chip is deselected too.
    changed.selected = true;
    announceStateChange(*this, changed);
}

QColor TokenChip::tint() const {
    if (brain_) {
        if (const std::optional<QColor> own = colorFromHexString(brain_->color)) return *own;
    }
    return roleColor(colorRole(kind_), *this);
}

QString TokenChip::badgeLetter() const { return personInitial(name_); }

QString TokenChip::accessibleLabel() const { return accessibilityPrefix(kind_) + QLatin1Char(' ') + name_; }

// The "#" belongs to the drawn text only; name() and the accessible label keep the bare name.
QString TokenChip::shownText() const { return kind_ == TokenKind::tag ? QStringLiteral("#") + name_ : name_; }

QFont TokenChip::badgeFont() const { return boldCaption2(font()); }

// The ink of the text and the check follows the kind alone. A brain's own colour reaches the
// capsule through tint(), but never this ink.
QColor TokenChip::foreground() const {
    switch (kind_) {
        case TokenKind::tag: return roleColor(ColorRole::accentText, *this);
        case TokenKind::brain: return roleColor(ColorRole::primary, *this);
        case TokenKind::person: return roleColor(ColorRole::indigo, *this);
    }
    return roleColor(ColorRole::primary, *this);  // not reached: every kind is listed above
}

// The order here is the order on the chip. The text is always present and last, so the list is
// never empty.
std::vector<TokenChip::SizedItem> TokenChip::items() const {
    std::vector<SizedItem> items;
    if (selected_) {
        // The check takes its side from the badge font on every kind of chip, so it grows with the
        // chip's font.
        const qreal side = iconSide(badgeFont());
        items.push_back({Item::check, {side, side}});
    }
    // A brain chip made without a brain gets no mark. paintEvent() relies on this when it
    // dereferences brain_ for a mark.
    if (kind_ == TokenKind::brain && brain_) {
        const qreal side = clampedBrainMarkSize(scaledToTextStyle(brainMarkSize, TextStyle::footnote, font()));
        items.push_back({Item::mark, {side, side}});
    }
    if (kind_ == TokenKind::person) {
        const QFontMetricsF letter(badgeFont());
        // Each side is at least 16, and a larger letter stretches its own side: one 10 wide and 18
        // high gives a badge of 16 by 18.
        items.push_back({Item::badge,
                         {std::max(badgeMinimumSide, letter.horizontalAdvance(badgeLetter())),
                          std::max(badgeMinimumSide, letter.height())}});
    }
    const QFontMetricsF text(chipFont());
    items.push_back({Item::text, {text.horizontalAdvance(shownText()), text.height()}});
    return items;
}

// Must keep the order and count of items(), because paintEvent() pairs rectangles with items by
// index.
std::vector<QSizeF> TokenChip::itemSizes() const {
    std::vector<QSizeF> sizes;
    for (const SizedItem& item : items()) sizes.push_back(item.size);
    return sizes;
}

void TokenChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = rect();
    paintCapsule(painter, capsule, withOpacity(tint(), selected_ ? selectedOpacity : plainOpacity));

    const std::vector<SizedItem> parts = items();
    const std::vector<QRectF> rects = itemRects();
    const QColor ink = foreground();
    // The second bound stops at the shorter list if the layout supplies fewer rectangles than
    // there are items.
    for (std::size_t i = 0; i < parts.size() && i < rects.size(); ++i) {
        const QRectF& area = rects[i];
        switch (parts[i].item) {
            case Item::check: drawIcon(painter, area, checkSymbol, ink); break;
            case Item::mark: paintBrainMark(painter, area, BrainMarkLook::of(*brain_), appearanceOf(*this)); break;
            case Item::badge: {
                paintDisc(painter, area, roleColor(ColorRole::indigo, *this));
                painter.setFont(badgeFont());
                painter.setPen(roleColor(ColorRole::white, *this));
                painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, badgeLetter());
                break;
            }
            // A badge leaves its own font and a white pen on the painter, so both are set again
            // for the name.
            case Item::text:
                painter.setFont(chipFont());
                painter.setPen(ink);
                painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, shownText());
                break;
        }
    }
    // Drawn last so that the capsule and the items cannot cover it.
    paintFocusRing(painter);
}

}  // namespace vevu
