#include "Vevu/screens/todos/editor/SubItemRow.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu {

namespace {

constexpr int rowSpacing = 10;
constexpr int fieldSpacing = 2;
// Shared by the tick and the remove button, so both ends of the row are equally large.
constexpr int tickSide = 22;

}  // namespace

SubItemTick::SubItemTick(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// Runs on each keystroke in the title as well as on redraws; an unchanged item returns early and
// announces nothing. The fields are set before the announcement because accessibleFacts reads
// them.
void SubItemTick::setItem(bool done, const QString& title) {
    if (done == done_ && title == title_) return;
    done_ = done;
    title_ = title;
    setPlainToolTip(*this, spokenLabel());
    announceNameChange(*this);
    update();
}

// Names what a click will do, not the present state: a done "Buy milk" reads "Untick, Buy milk".
QString SubItemTick::spokenLabel() const {
    return (done_ ? QStringLiteral("Untick, ") : QStringLiteral("Tick, ")) + title_;
}

QSize SubItemTick::sizeHint() const { return {tickSide, tickSide}; }

AccessibleFacts SubItemTick::accessibleFacts() const { return {QAccessible::Button, spokenLabel()}; }

void SubItemTick::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = iconSide(textStyleFont(TextStyle::body, font()));
    // Centres the icon, whose side follows the body font. With a side of 16 in the 22 point tick
    // the offset is (22 - 16) / 2 = 3.
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    const ColorRole color = done_ ? ColorRole::forest : ColorRole::secondary;
    drawIcon(painter, square, done_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
             roleColor(color, *this));
    if (hasFocus()) {
        strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
    }
}

SubItemRow::SubItemRow(const TodoItem& item, CardClock clock, Actions actions, QWidget* parent)
    : QWidget(parent),
      itemId_(item.id),
      clock_(std::move(clock)),
      actions_(std::move(actions)),
      tick_(new SubItemTick(this)),
      field_(new QLineEdit(this)),
      due_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowSpacing);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(fieldSpacing);
    texts->addWidget(field_);
    texts->addWidget(due_);
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("Sub-item"));
    field_->setAccessibleName(QStringLiteral("Sub-item"));
    field_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    auto* cross = new SymbolView(QStringLiteral("xmark.circle.fill"), TextStyle::body, ColorRole::tertiary);
    remove_ = new SymbolButton(cross, QSize(tickSide, tickSide), QStringLiteral("Remove"), [this] {
        // Actions may be left empty, and calling an empty std::function would throw.
        if (actions_.remove) actions_.remove(itemId_);
    });
    row->addWidget(tick_, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(remove_, 0, Qt::AlignTop);

    connect(tick_, &QAbstractButton::clicked, this, [this] {
        // Soon, so the state may redraw (and drop) this row from inside.
        callSoon(*this, [this] {
            // The tick itself is not changed here; it keeps its old look until setItem brings the
            // new state.
            if (actions_.toggle) actions_.toggle(itemId_);
        });
    });
    // textEdited comes from the user's edits and not from setText, so setItem can fill the field
    // without a rename going back out.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (actions_.rename) actions_.rename(itemId_, text.toStdString());
        // Keeps the done state and passes on the typed title, so the spoken label is right before
        // the model answers.
        tick_->setItem(tick_->showsDone(), text);
        remove_->setAccessibleName(QStringLiteral("Remove ") + text);
    });
    // Set after the layout has made the remove button a child of this row, since Qt chains only
    // widgets of the same window.
    setTabOrder(tick_, field_);
    setTabOrder(field_, remove_);
    setItem(item);
}

void SubItemRow::setItem(const TodoItem& item) {
    itemId_ = item.id;
    const QString title = QString::fromStdString(item.title);
    // Setting even the same text would move the cursor to the end and clear the undo history,
    // which would hurt when the user's own rename comes back.
    if (field_->text() != title) field_->setText(title);
    tick_->setItem(item.done, title);
    showDone(item.done);
    const QString removeName = QStringLiteral("Remove ") + title;
    if (remove_->accessibleName() != removeName) {
        remove_->setAccessibleName(removeName);
        setPlainToolTip(*remove_, removeName);
    }
    // A missing dateOnly counts as false, so the time is shown. Without a due time the text is
    // empty and its label is hidden, taking no space.
    const QString due = item.dueAt ? dueText(*item.dueAt, item.dateOnly.value_or(false), clock_().calendar) : QString();
    due_->setText(due);
    due_->setVisible(!due.isEmpty());
}

void SubItemRow::showDone(bool done) {
    QFont font = field_->font();
    if (font.strikeOut() != done) {
        font.setStrikeOut(done);
        field_->setFont(font);
    }
    // Starts from the field's own palette, so roles other than the two set here are kept.
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, roleColor(done ? ColorRole::secondary : ColorRole::primary, *this));
    // A plain field: the row's card shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    // This sends PaletteChange to the field, not to the row, so changeEvent can call showDone
    // without looping.
    field_->setPalette(palette);
}

void SubItemRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The field's text colour is set on the field itself, so a new look of
    // the window does not reach it: it is set again in the new look.
    if (event->type() == QEvent::PaletteChange) showDone(tick_->showsDone());
}

// Gives a medium date with a short time, or the date alone when dateOnly is set. The calendar is
// passed in, so the text follows the row's clock and not the system's.
QString SubItemRow::dueText(double dueAt, bool dateOnly, const time::Calendar& calendar) {
    const time::FormatStyle timeStyle = dateOnly ? time::FormatStyle::none : time::FormatStyle::shortStyle;
    return QString::fromStdString(time::formatStyles(dueAt, time::FormatStyle::mediumStyle, timeStyle, calendar));
}

}  // namespace vevu
