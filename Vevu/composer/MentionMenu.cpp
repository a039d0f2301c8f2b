/*
 * Draws a rounded card with a scrolling column of suggestion rows, or one line of text when there
 * are none. Everything passes through apply: it compares the new values with the stored ones, then
 * either rebuilds the rows or only moves the highlight, sets the height and scrolls to a changed
 * selection. A click comes back from a row to pick, which calls the owner's callback or, without
 * one, the model. The stored values are the shared state, so the comparisons must come before they
 * are replaced.
 */
#include "Vevu/composer/MentionMenu.hpp"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "Vevu/composer/MentionMenuRow.hpp"
#include "Vevu/composer/MentionMenuText.hpp"
#include "Vevu/model/AppModel.hpp"
#include "catalog/MentionCatalog.hpp"
#include "kit/CallSoon.hpp"
#include "kit/ColorRole.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Utf8Text.hpp"

namespace vevu {
namespace {

constexpr double borderOpacity = 0.12;
constexpr double shadowOpacity = 0.18;
constexpr qreal shadowRadius = 12;
constexpr qreal shadowDrop = 6;
constexpr int emptyTextPaddingX = 10;
constexpr int emptyTextPaddingY = 6;

// A thin indicator inside the rounded card, clear of its corners, instead
// of the style's full scroll bar with arrows, in the label colour faded.
constexpr double indicatorOpacity = 0.3;

// The colour is written with its alpha as #AARRGGBB, so the handle keeps its faded opacity in the
// sheet.
QString thinScrollBarSheet(const QColor& handle) {
    return QStringLiteral(R"(
QScrollBar:vertical { background: transparent; width: 7px; margin: 8px 3px 8px 0px; }
QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)")
        .arg(handle.name(QColor::HexArgb));
}

// Soft and below the menu, as a light from above casts.
void castShadow(QWidget& menu) {
    auto* shadow = new QGraphicsDropShadowEffect(&menu);
    shadow->setBlurRadius(shadowRadius);
    shadow->setOffset(0, shadowDrop);
    shadow->setColor(withOpacity(QColor(Qt::black), shadowOpacity));
    menu.setGraphicsEffect(shadow);
}

}  // namespace

// The column starts without a parent; setWidget hands it to the scroll area, which owns it from
// then on.
MentionMenu::MentionMenu(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), scroll_(new QScrollArea(this)), stack_(new QWidget) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    styleIndicator();
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setAccessibleName(QStringLiteral("Suggestions"));
    scroll_->viewport()->setAutoFillBackground(false);
    stackLayout_ = new QVBoxLayout(stack_);
    stackLayout_->setContentsMargins(padding, padding, padding, padding);
    stackLayout_->setSpacing(rowSpacing);
    scroll_->setWidget(stack_);
    // setWidget fills the list's background; the card's shows through.
    stack_->setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    castShadow(*this);
    // Builds the empty state so the menu has a valid height at once. Clearing the flag afterwards
    // makes the owner's first apply count as the first: it rebuilds in any case and does not
    // scroll.
    apply({});
    applied_ = false;
}

// Leaves onPick and unmatchedCopy unset, so a click goes to the model's insertMention and the
// empty text is the menu's own.
MentionMenu::Values MentionMenu::composerValues(const AppModel& model) {
    Values values;
    values.choices = model.mentionChoices();
    values.token = MentionCatalog::token(model.captureDraft.get(), model.captureCursor.get());
    values.selection = model.mentionSelection.get();
    return values;
}

// Three rows give 3 x 30 + 12 = 102 and five give 162; six would give 192 and are held at 176. The
// row count is first cut to 164 / 30 + 1 = 6, so a huge count cannot overflow int in the
// multiplication.
int MentionMenu::heightFor(std::size_t rows) {
    if (rows == 0) return emptyHeight;
    const std::size_t fitting = (tallest - 2 * padding) / rowPitch + 1;  // beyond it, the cap holds
    return std::min(tallest, static_cast<int>(std::min(rows, fitting)) * rowPitch + 2 * padding);
}

QString MentionMenu::emptyText() const { return empty_ != nullptr ? empty_->text() : QString(); }

QSize MentionMenu::sizeHint() const { return {composerWidth, heightFor(values_.choices.size())}; }

void MentionMenu::apply(Values values) {
    // Both comparisons read the old values, so they have to run before the move below.
    const bool rebuilt = needsRebuild(values);
    const bool moved = applied_ && values.selection != values_.selection;
    values_ = std::move(values);
    applied_ = true;
    if (rebuilt) {
        rebuild();
    } else {
        highlight();
    }
    // Follows the rows on every call, since the vertical size policy is fixed and the list scrolls
    // inside this height.
    setFixedHeight(heightFor(values_.choices.size()));
    if (!moved) return;
    scrollToSelection();
    // New rows are measured on a later turn; scroll again once they are.
    if (rebuilt) callSoon(*this, [this] { scrollToSelection(); });
}

// A changed callback or selection alone does not rebuild: pick reads the callback at the time of
// the click, and highlight handles the selection. The token counts because the slug path of each
// row is made from it.
bool MentionMenu::needsRebuild(const Values& next) const {
    // An empty menu's text may come from the owner's copy: made again.
    return !applied_ || next.choices.empty() || next.choices != values_.choices || next.token != values_.token;
}

void MentionMenu::rebuild() {
    // The old rows may be inside a call of their own (a click's pick that
    // changed the model): they go on a later turn.
    while (QLayoutItem* item = stackLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, so that old rows do not show among the new ones until they are
            // deleted.
            widget->hide();
            widget->deleteLater();
        }
        // Frees only the layout's item, not the widget it held. The stretch at the end has no
        // widget and goes here entirely.
        delete item;
    }
    rows_.clear();
    empty_ = nullptr;
    if (values_.choices.empty()) {
        empty_ = new TextLabel(toQString(mention_menu_text::emptyText(values_.token, values_.unmatchedCopy)),
                               TextStyle::caption, ColorRole::secondaryLabel, stack_);
        empty_->setLineLimit(1);
        empty_->setContentsMargins(emptyTextPaddingX, emptyTextPaddingY, emptyTextPaddingX, emptyTextPaddingY);
        stackLayout_->addWidget(empty_);
    }
    for (const MentionChoice& choice : values_.choices) {
        // The row's callback holds its own copy of the choice, because a replaced row can outlive
        // the values it was built from.
        auto* row = new MentionMenuRow(
            toQString(choice.label), toQString(mention_menu_text::slugPath(values_.token, choice)),
            [this, choice] { pick(choice); }, stack_);
        stackLayout_->addWidget(row);
        rows_.push_back(row);
    }
    // Takes up spare height, so the rows stay together at the top.
    stackLayout_->addStretch(1);
    highlight();
}

// The index is compared as a signed number, so a selection of -1 or one past the end matches no
// row.
void MentionMenu::highlight() {
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        rows_[index]->setHighlighted(static_cast<std::int64_t>(index) == values_.selection);
    }
}

// Computes the row's middle from the fixed pitch and puts it at half the viewport's height. Near
// either end the scroll bar limits the value to its range, so the first and last rows stay off
// centre.
void MentionMenu::scrollToSelection() {
    if (values_.selection < 0 || values_.selection >= static_cast<std::int64_t>(rows_.size())) return;
    const auto index = static_cast<int>(values_.selection);
    const int middle = padding + index * rowPitch + MentionMenuRow::height / 2;
    scroll_->verticalScrollBar()->setValue(middle - scroll_->viewport()->height() / 2);
}

void MentionMenu::pick(const MentionChoice& choice) {
    // Works on a copy of the callback: a pick can lead the owner to call apply, which would
    // replace the stored function while it runs.
    if (const auto onPick = values_.onPick) {
        onPick(choice);
        return;
    }
    model_.insertMention(choice.insertSlug);
}

void MentionMenu::styleIndicator() {
    const QColor handle = withOpacity(roleColor(ColorRole::label, *this), indicatorOpacity);
    scroll_->verticalScrollBar()->setStyleSheet(thinScrollBarSheet(handle));
}

void MentionMenu::changeEvent(QEvent* event) {
    // The indicator's sheet holds a colour: made again for a new palette.
    if (event->type() == QEvent::PaletteChange) styleIndicator();
    QWidget::changeEvent(event);
}

// The card is painted here, beneath the children; the viewport and the column do not fill their
// backgrounds, so it shows through.
void MentionMenu::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(rect(), cornerRadius), roleColor(ColorRole::surface, *this));
    strokeBorder(painter, rect(), cornerRadius, 1, withOpacity(roleColor(ColorRole::label, *this), borderOpacity));
}

}  // namespace vevu
