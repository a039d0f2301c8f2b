/*
 * Builds a sideways-scrolling row of format buttons from constant item tables and keeps it in step
 * with one controller. The constructor adds the buttons group by group, with the indent pair last,
 * and each press hands its item's action to the controller. The controller's stateChanged signal
 * leads back to follow(), which asks each item's predicate whether its button is lit. Buttons and
 * items are held in two parallel lists, so both must grow together and in the same order.
 */
#include "editor/RichFormatBar.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editor/RichFormatButton.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"

namespace vevu {

namespace {

using Item = RichFormatBar::Item;

// The mark is captured by value, since the predicate lives on in a static table long after this
// call returns.
[[nodiscard]] std::function<bool(const RichFormatState&)> marked(RichMark mark) {
    return [mark](const RichFormatState& state) { return state.marks.contains(mark); };
}

[[nodiscard]] std::function<bool(const RichFormatState&)> blockIs(RichBlock block) {
    return [block = std::move(block)](const RichFormatState& state) { return state.block == block; };
}

[[nodiscard]] bool never(const RichFormatState& /*state*/) { return false; }

[[nodiscard]] Item markItem(const char* id, const char* label, const char* symbol, RichMark mark) {
    return {QString::fromLatin1(id), QString::fromLatin1(label), QString::fromLatin1(symbol),
            RichAction::markAction(mark), marked(mark)};
}

// The predicate is passed in because blocks differ in their test: headings, quotes and code
// compare the whole block, while lists look only at their innermost level.
[[nodiscard]] Item blockItem(const char* id, const char* label, const char* symbol, RichBlockChoice choice,
                             std::function<bool(const RichFormatState&)> isOn) {
    return {QString::fromLatin1(id), QString::fromLatin1(label), QString::fromLatin1(symbol),
            RichAction::blockAction(choice), std::move(isOn)};
}

// Gives null both for a block without lists and for an empty nesting, so callers need one check.
// The last entry is the innermost list: for a numbered list inside a bulleted one, only "numbers"
// lights. The pointer leads into the block's data, so use it while the block lives.
[[nodiscard]] const RichListKind* innermostList(const RichBlock& block) {
    const std::vector<RichListKind>* lists = block.lists();
    return lists == nullptr || lists->empty() ? nullptr : &lists->back();
}

// The wheel's turn in pixels along the bar: a touchpad's pixels as they
// come, a wheel's notches (120 units each) as lines of the scroll bar's step.
// Each factor is bounded first, so the product fits.
[[nodiscard]] int sidewaysPixels(const QWheelEvent& event, const QScrollBar& bar) {
    // The larger axis wins and a tie goes to the vertical one, so a plain wheel turn of (0, 120)
    // counts as 120 along the bar.
    const auto dominant = [](QPoint delta) {
        return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    };
    constexpr std::int64_t bound = 1 << 20;
    if (!event.pixelDelta().isNull())
        return static_cast<int>(std::clamp<std::int64_t>(dominant(event.pixelDelta()), -bound, bound));
    const std::int64_t angle = std::clamp<std::int64_t>(dominant(event.angleDelta()), -bound, bound);
    const std::int64_t lines = std::clamp<std::int64_t>(QApplication::wheelScrollLines(), 1, 100);
    const std::int64_t step = std::clamp<std::int64_t>(bar.singleStep(), 1, 1000);
    // Dividing last keeps turns smaller than a notch: an angle of 30 with 3 lines and a step of 20
    // gives 1800 / 120 = 15 pixels, where 30 / 120 first would give 0. The largest product, about
    // 10^11, fits in 64 bits but not in 32.
    return static_cast<int>(std::clamp<std::int64_t>(angle * lines * step / 120, -bound, bound));
}

}  // namespace

// ---- The items -------------------------------------------------------------

const std::vector<Item>& RichFormatBar::inlineItems() {
    // The order here is the order on screen. The table is built once, on the first call.
    static const std::vector<Item> items = {
        markItem("bold", "Bold", "bold", RichMark::bold),
        markItem("italic", "Italic", "italic", RichMark::italic),
        markItem("underline", "Underline", "underline", RichMark::underline),
        markItem("strike", "Strikethrough", "strikethrough", RichMark::strike),
        markItem("code", "Code", "chevron.left.forwardslash.chevron.right", RichMark::code),
        {QStringLiteral("link"), QStringLiteral("Link"), QStringLiteral("link"), RichAction::link(),
         [](const RichFormatState& state) { return state.link.has_value(); }},
    };
    return items;
}

const std::vector<Item>& RichFormatBar::blockItems() {
    static const std::vector<Item> items = {
        blockItem("h2", "Heading", "", RichBlockChoice::heading(2), blockIs(RichBlock::heading(2))),
        blockItem("h3", "Subheading", "", RichBlockChoice::heading(3), blockIs(RichBlock::heading(3))),
        blockItem("bullets", "Bulleted list", "list.bullet", RichBlockChoice::bulletList(),
                  [](const RichFormatState& state) { return isBulletList(state.block); }),
        blockItem("numbers", "Numbered list", "list.number", RichBlockChoice::orderedList(),
                  [](const RichFormatState& state) { return isNumberedList(state.block); }),
        blockItem("quote", "Quote", "text.quote", RichBlockChoice::quote(), blockIs(RichBlock::quote())),
        blockItem("codeBlock", "Code block", "curlybraces", RichBlockChoice::codeBlock(), blockIs(RichBlock::code())),
        {QStringLiteral("rule"), QStringLiteral("Divider"), QStringLiteral("minus"), RichAction::rule(), never},
    };
    return items;
}

const std::vector<std::vector<Item>>& RichFormatBar::groups() {
    // Holds copies of both tables, and the bar's item pointers lead into these copies. They must
    // stay static and unchanged after construction.
    static const std::vector<std::vector<Item>> lists = {inlineItems(), blockItems()};
    return lists;
}

const std::vector<Item>& RichFormatBar::indentItems() {
    static const std::vector<Item> items = {
        {QStringLiteral("outdent"), QStringLiteral("Outdent"), QStringLiteral("decrease.indent"), RichAction::outdent(),
         never},
        {QStringLiteral("indent"), QStringLiteral("Indent"), QStringLiteral("increase.indent"), RichAction::indent(),
         never},
    };
    return items;
}

bool RichFormatBar::isBulletList(const RichBlock& block) {
    const RichListKind* innermost = innermostList(block);
    return innermost != nullptr && !innermost->isOrdered();
}

bool RichFormatBar::isNumberedList(const RichBlock& block) {
    const RichListKind* innermost = innermostList(block);
    return innermost != nullptr && innermost->isOrdered();
}

// ---- The bar -----------------------------------------------------------------

RichFormatBar::RichFormatBar(RichTextController& controller, QWidget* parent)
    : QScrollArea(parent), controller_(&controller) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The scroll area itself takes no focus; the buttons set their own policy and can still be
    // reached with Tab.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);

    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(spacing);
    layout->setContentsMargins(endPadding, 0, endPadding, 0);
    layout->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    for (std::size_t index = 0; index < groups().size(); ++index) {
        if (index > 0) layout->addWidget(new Separator(row));
        for (const Item& item : groups()[index]) addButton(item, *layout);
    }
    indentSeparator_ = new Separator(row);
    layout->addWidget(indentSeparator_);
    // The indent buttons must be added last, because follow() finds them by counting back from the
    // end.
    for (const Item& item : indentItems()) addButton(item, *layout);
    // The stretch takes up the spare width, so the buttons stay together at the leading edge.
    layout->addStretch(1);
    // The scroll area takes ownership of the row and installs itself as the row's event filter,
    // which is how eventFilter comes to see the row's layout requests.
    setWidget(row);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(&controller, &RichTextController::stateChanged, this, &RichFormatBar::follow);
    // The signal reports only later changes, so the first state is read here.
    follow();
}

int RichFormatBar::rowHeight() const {
    const QWidget* row = widget();
    // Until setWidget has run there is no row, and the height is the frame alone.
    return (row != nullptr ? row->sizeHint().height() : 0) + 2 * frameWidth();
}

QSize RichFormatBar::sizeHint() const { return {QScrollArea::sizeHint().width(), rowHeight()}; }

QSize RichFormatBar::minimumSizeHint() const { return {QScrollArea::minimumSizeHint().width(), rowHeight()}; }

// The row asks for a new layout when a button's size changes (a new font):
// the bar's own height follows it.
bool RichFormatBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    // The base class needs the event as well, to resize the row inside the viewport.
    return QScrollArea::eventFilter(watched, event);
}

void RichFormatBar::addButton(const Item& item, QLayout& row) {
    // An item without a symbol shows its id instead: "h2" becomes "H2".
    const QString text = item.symbol.isEmpty() ? item.id.toUpper() : QString();
    // The action is copied into the handler, and the controller is checked at each press because
    // the QPointer turns null once the controller is destroyed.
    auto* button = new RichFormatButton(item.symbol, text, item.label, [this, action = item.action] {
        if (controller_) controller_->perform(action);
    });
    row.addWidget(button);
    buttons_.push_back(button);
    // Stores the item's address, so `item` must come from one of the static tables; a temporary
    // would leave a dangling pointer for follow().
    items_.push_back(&item);
}

void RichFormatBar::follow() {
    if (!controller_) return;
    const RichFormatState& state = controller_->state();
    const bool inList = state.block.isList();
    // With 15 buttons and 2 indent items this is 13, the index of "outdent".
    const std::size_t indentStart = buttons_.size() - indentItems().size();
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index]->setOn(items_[index]->isOn(state));
        // A hidden button gives up its place in the layout, so outside lists the row ends at the
        // divider button.
        if (index >= indentStart) buttons_[index]->setVisible(inList);
    }
    indentSeparator_->setVisible(inList);
}

void RichFormatBar::wheelEvent(QWheelEvent* event) {
    QScrollBar& bar = *horizontalScrollBar();
    if (bar.maximum() <= bar.minimum()) {
        // Everything fits: the wheel belongs to whatever holds the bar.
        event->ignore();
        return;
    }
    // A positive turn, up or left, moves towards the start of the row. setValue holds the result
    // within the bar's range.
    bar.setValue(bar.value() - sidewaysPixels(*event, bar));
    // Accepted even when the bar is already at an end, so the turn does not pass on to a scrolling
    // parent.
    event->accept();
}

// ---- The separator -----------------------------------------------------------

RichFormatBar::Separator::Separator(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(*this);
}

// One pixel of line with 4 on each side: 9 wide and 18 high.
QSize RichFormatBar::Separator::sizeHint() const { return {1 + 2 * padding, lineHeight}; }

void RichFormatBar::Separator::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(QRect(padding, (height() - lineHeight) / 2, 1, lineHeight),
                     roleColor(ColorRole::separator, *this));
}

}  // namespace vevu
