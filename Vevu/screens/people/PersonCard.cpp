/*
 * Draws one person as a single button and keeps it in step with what the list passes in. The
 * constructor builds the child widgets once; setPerson then fills them and shows or hides the
 * marks, so a card can be given another person later. A click ends in activate, which reads
 * selected_ to choose between running the stored toggle and opening the person's page. Painting
 * reads the same selected_ along with hover, press and focus, which is why setPerson finishes by
 * asking for a repaint.
 */
#include "Vevu/screens/people/PersonCard.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/screens/people/PeopleTexts.hpp"
#include "Vevu/screens/people/PersonPhoto.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/CardGround.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

const QString tickedSymbol = QStringLiteral("checkmark.circle.fill");
const QString untickedSymbol = QStringLiteral("circle");

// A part of the card: drawn by the card's row, clicked and read as the card.
template <class Part>
Part* part(Part* widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*widget);
    return widget;
}

}  // namespace

PersonCard::PersonCard(AppModel& model, QWidget* parent) : QAbstractButton(parent), model_(model) {
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the card when the pointer enters or leaves; the hover wash in chrome()
    // would otherwise appear late or linger.
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(spacing);
    // Both marks exist from the start and setPerson switches their visibility, so entering
    // selection mode creates no widgets.
    ticked_ = part(new SymbolView(tickedSymbol, TextStyle::title3, ColorRole::accentText, this));
    unticked_ = part(new SymbolView(untickedSymbol, TextStyle::title3, ColorRole::secondary, this));
    photo_ = part(new PersonPhoto(model_, photoSize, this));
    auto* lines = part(new QWidget(this));
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    name_ = part(new TextLabel(QString(), TextStyle::headline, ColorRole::primary, lines));
    name_->setLineLimit(nameLines);
    detail_ = part(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, lines));
    detail_->setLineLimit(1);
    column->addWidget(name_);
    column->addWidget(detail_);
    count_ = part(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, this));
    count_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(ticked_, 0, Qt::AlignVCenter);
    row->addWidget(unticked_, 0, Qt::AlignVCenter);
    row->addWidget(photo_, 0, Qt::AlignVCenter);
    row->addWidget(lines, 1, Qt::AlignVCenter);
    row->addWidget(count_, 0, Qt::AlignVCenter);
    ticked_->hide();
    unticked_->hide();
    connect(this, &QAbstractButton::clicked, this, [this] { activate(); });
}

void PersonCard::setPerson(const VaultPerson& person, std::size_t count, std::optional<bool> selected,
                           std::function<void()> toggle) {
    personId_ = person.id;
    toggle_ = std::move(toggle);
    const QString name = QString::fromStdString(person.name);
    name_->setText(name);
    const QString detail = people_texts::detailLine(person);
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
    const QString counted = people_texts::countText(count);
    count_->setText(counted);
    // Measured after the text is set, so the count keeps its natural width and a long name gives
    // way instead.
    count_->setFixedWidth(count_->sizeHint().width());
    photo_->setPerson(person);

    const bool wasSelecting = selected_.has_value();
    selected_ = selected;
    // An empty optional equals neither true nor false, so outside selection mode both marks are
    // hidden and the card is unchecked.
    ticked_->setVisible(selected == true);
    unticked_->setVisible(selected == false);
    // This has to come before setChecked, which Qt ignores on a button that is not checkable.
    setCheckable(selected.has_value());
    setChecked(selected == true);
    const QString spoken = people_texts::spokenCard(name, count);
    if (spoken != accessibleName()) setAccessibleName(spoken);
    // A mark takes room in the row, so the size changes when selection mode starts or ends, but
    // not when one mark replaces the other.
    if (wasSelecting != selected.has_value()) updateGeometry();
    update();
}

QString PersonCard::markSymbol() const {
    if (!selected_) return {};
    return *selected_ ? tickedSymbol : untickedSymbol;
}

void PersonCard::activate() {
    if (selected_) {
        if (toggle_) {
            // The copy keeps the callable alive while it runs: if the toggle leads to setPerson on
            // this card, toggle_ is replaced in the middle of the call.
            const std::function<void()> toggle = toggle_;
            toggle();
        }
        return;
    }
    model_.setWindowSection(WindowSection::of(WindowSection::Kind::person, personId_));
}

int PersonCard::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

QSize PersonCard::sizeHint() const { return layout()->totalSizeHint(); }

// The card's ground for its state, copied from a kept picture.
QPixmap PersonCard::chrome() const {
    const QColor primary = roleColor(ColorRole::primary, *this);
    const QColor accent = roleColor(ColorRole::accent, *this);
    CardGround ground{.surface = roleColor(ColorRole::surface, *this),
                      .washes = {},
                      .border = withOpacity(primary, cardBorderOpacity),
                      .borderWidth = 1};
    // A selected card under the pointer gets both washes, the neutral one first and the accent one
    // after it, while the accent border replaces the plain one.
    if (isDown() || underMouse()) ground.washes.push_back(withOpacity(primary, 0.03));
    if (selected_ == true) {
        ground.washes.push_back(withOpacity(accent, 0.08));
        ground.border = withOpacity(accent, 0.7);
        ground.borderWidth = 1.5;
    }
    return cardGroundPicture(ground, size(), devicePixelRatioF());
}

void PersonCard::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, chrome());
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring is inset by one unit on each side and its radius is smaller by the same one, so
        // its corners stay concentric with the card's.
        strokeBorder(painter, QRectF(rect()).adjusted(1, 1, -1, -1), VevuMetrics::cardRadius - 1,
                     VevuMetrics::focusRingWidth, palette().color(QPalette::Highlight));
    }
}

void PersonCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Holding the key repeats the event, which would flip a selection back and forth, so
            // only the first press clicks. Repeats are still accepted and go no further. Other
            // keys, Space included, keep the base class's handling.
            if (!event->isAutoRepeat()) click();
            event->accept();
            return;
        default: QAbstractButton::keyPressEvent(event);
    }
}

}  // namespace vevu
