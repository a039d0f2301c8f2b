#include "Vevu/screens/today/PressureCard.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Vevu/screens/common/ModelAction.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

constexpr int iconSide = 32;
constexpr qreal glyphSide = 14;
constexpr double calmFillOpacity = 0.07;

// The sparkle in its circle: white on the accent fill when the day is
// pressed, secondary on a faint circle when it is calm.
class PressureIcon : public QWidget {
public:
    explicit PressureIcon(QWidget* parent) : QWidget(parent) { setFixedSize(iconSide, iconSide); }

    void setEmphasised(bool emphasised) {
        if (emphasised == emphasised_) return;
        emphasised_ = emphasised;
        update();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = emphasised_ ? roleColor(ColorRole::accentFill, *this)
                                        : withOpacity(roleColor(ColorRole::primary, *this), calmFillOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
        const QColor glyph = emphasised_ ? QColor(Qt::white) : roleColor(ColorRole::secondary, *this);
        // Centres the glyph: (32 - 14) / 2 = 9, so it runs from 9 to 23 on both axes.
        const QRectF square((width() - glyphSide) / 2, (height() - glyphSide) / 2, glyphSide, glyphSide);
        drawIcon(painter, square, QStringLiteral("sparkles"), glyph);
    }

private:
    bool emphasised_ = false;
};

// The accent line over the card's edge, drawn above the card's content and
// deaf to the mouse.
class PressureBorder : public QWidget {
public:
    explicit PressureBorder(QWidget* parent) : QWidget(parent) {
        // The border covers the whole card, buttons included, and would otherwise take the clicks
        // meant for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hideFromAccessibility(*this);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        strokeBorder(painter, QRectF(rect()), VevuMetrics::cardRadius, 1,
                     withOpacity(roleColor(ColorRole::accent, *this), PressureCard::borderOpacity));
    }
};

}  // namespace

PressureCard::PressureCard(AppModel& model, const TodayPressure& pressure, std::optional<Todo> todo, QWidget* parent)
    : QWidget(parent), model_(model), card_(new VevuCard(padding, this)) {
    setObjectName(QStringLiteral("PressureCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    // Filled while it has no parent and handed to the card by setContent() once its layout is
    // complete.
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    icon_ = new PressureIcon(inside);
    hideFromAccessibility(*icon_);
    row->addWidget(icon_, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(6);
    title_ = new TextLabel(QString(), TextStyle::headline, ColorRole::primary, inside);
    body_ = new TextLabel(QString(), TextStyle::callout, ColorRole::secondary, inside);
    texts->addWidget(title_);
    texts->addWidget(body_);

    actions_ = new QWidget(inside);
    auto* buttons = new QHBoxLayout(actions_);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(8);
    markDone_ = new QPushButton(QStringLiteral("Mark done"), actions_);
    tomorrow_ = new QPushButton(QStringLiteral("Tomorrow"), actions_);
    for (QPushButton* button : {markDone_, tomorrow_}) {
        // Inside a dialog, an auto-default button can answer Return pressed elsewhere; these two
        // should act only when they are pressed themselves.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    texts->addWidget(actions_);
    row->addLayout(texts, 1);
    card_->setContent(inside);

    connect(markDone_, &QPushButton::clicked, this, [this] {
        if (todo_) startModelAction(*this, model_, model_.setTodoDone(todo_->id, true));
    });
    connect(tomorrow_, &QPushButton::clicked, this, [this] {
        if (todo_) startModelAction(*this, model_, model_.moveTodoToTomorrow(todo_->id));
    });

    // Left out of the outer layout, which would give it a place of its own below the card instead
    // of on top of it.
    border_ = new PressureBorder(this);
    paintButtons();
    show(pressure, std::move(todo));
}

void PressureCard::show(const TodayPressure& pressure, std::optional<Todo> todo) {
    todo_ = std::move(todo);
    // Any kind other than pressure is drawn as calm.
    emphasised_ = pressure.kind == TodayPressure::Kind::pressure;
    // PressureIcon is known only in this file, so the header keeps a plain QWidget pointer. The
    // cast holds as long as icon_ is made from that class in the constructor.
    static_cast<PressureIcon*>(icon_)->setEmphasised(emphasised_);
    border_->setVisible(emphasised_);
    border_->raise();
    title_->setText(QString::fromStdString(pressure.title));
    body_->setText(QString::fromStdString(pressure.body));
    actions_->setVisible(todo_.has_value());
    if (todo_) {
        const QString title = QString::fromStdString(todo_->title);
        markDone_->setAccessibleName(QStringLiteral("Mark done, ") + title);
        tomorrow_->setAccessibleName(QStringLiteral("Move to tomorrow, ") + title);
    }
}

void PressureCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout moves the border, so it takes over the card's place and size here at each resize.
    border_->setGeometry(card_->geometry());
}

void PressureCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // paintButtons() sets a palette on a button, not on the card, so it does not bring the card
    // back here in a loop.
    if (event->type() == QEvent::PaletteChange) paintButtons();
}

// "Mark done" is the prominent one, white on the dark green.
void PressureCard::paintButtons() {
    const qreal ratio = devicePixelRatioF();
    markDone_->setIcon(QIcon(iconPixmap(QStringLiteral("checkmark"), 14, Qt::white, ratio)));
    // Starts from the button's present palette and replaces two roles, which leaves the others as
    // they were and lets the method run repeatedly.
    QPalette prominent = markDone_->palette();
    prominent.setColor(QPalette::Button, roleColor(ColorRole::forestButton, *this));
    prominent.setColor(QPalette::ButtonText, Qt::white);
    markDone_->setPalette(prominent);
    tomorrow_->setIcon(
        QIcon(iconPixmap(QStringLiteral("arrow.turn.up.right"), 14, roleColor(ColorRole::primary, *this), ratio)));
    // Right-to-left direction puts the arrow after the word instead of before it.
    tomorrow_->setLayoutDirection(Qt::RightToLeft);
}

}  // namespace vevu
