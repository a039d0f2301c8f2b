#include "Vevu/screens/today/CommitmentRow.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Vevu/screens/awaits/RowButton.hpp"
#include "Vevu/screens/todos/ProposedTodoActions.hpp"
#include "Vevu/screens/todos/TodoCheck.hpp"
#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuMetrics.hpp"
#include "planning/TodoMeta.hpp"

namespace vevu {

namespace {

constexpr double capsuleOpacity = 0.06;

// The commitment's source ("Email", a brain's name) on a faint capsule.
class SourceCapsule : public TextLabel {
public:
    explicit SourceCapsule(QWidget* parent) : TextLabel(QString(), TextStyle::caption, ColorRole::secondary, parent) {
        setLineLimit(1);
        setContentsMargins(8, 2, 8, 2);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // The inner block ends this painter before the label paints its text over the capsule,
            // since Qt allows only one active painter on a widget at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(capsuleShape(QRectF(rect())),
                             withOpacity(roleColor(ColorRole::primary, *this), capsuleOpacity));
        }
        TextLabel::paintEvent(event);
    }
};

}  // namespace

// Members are initialised in the order the class declares them, so titleButton_ must stay declared
// before title_, which takes it as its parent.
CommitmentRow::CommitmentRow(AppModel& model, const TodayCommitment& commitment, double now,
                             const time::Calendar& calendar, std::function<void()> open, TodoScreenParts parts,
                             QWidget* parent)
    : QWidget(parent),
      model_(model),
      commitment_(commitment),
      open_(std::move(open)),
      check_(new TodoCheck(model, commitment.todo, std::move(parts), this)),
      titleButton_(new RowButton(this)),
      title_(new TextLabel(QString(), TextStyle::body, ColorRole::primary, titleButton_)),
      reason_(new TextLabel(QString(), TextStyle::callout, ColorRole::secondary, this)),
      texts_(new QWidget(this)),
      source_(new SourceCapsule(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    row->addWidget(check_, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout(texts_);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    auto* label = new QVBoxLayout(titleButton_);
    label->setContentsMargins(0, 0, 0, 0);
    title_->setWeight(QFont::Medium);
    label->addWidget(title_);
    titleButton_->quietParts();
    titleButton_->setAccessibleDescription(openHint);
    connect(titleButton_, &QAbstractButton::clicked, this, [this] { this->open(); });
    // texts_ is declared after reason_ and did not exist when reason_ was made with the row as its
    // parent, so the label moves into its column here.
    reason_->setParent(texts_);
    texts->addWidget(titleButton_);
    texts->addWidget(reason_);
    row->addWidget(texts_, 1);
    row->addSpacing(8);
    row->addWidget(source_, 0, Qt::AlignTop);
    show(commitment, now, calendar);
}

void CommitmentRow::show(const TodayCommitment& commitment, double now, const time::Calendar& calendar) {
    commitment_ = commitment;
    const Todo& todo = commitment_.todo;
    if (check_->todo() != todo) check_->setTodo(todo);
    const QString title = QString::fromStdString(todo.title);
    title_->setText(title);
    titleButton_->setSpokenName(title);
    reason_->setText(QString::fromStdString(commitment_.reason));
    reason_->setColorRole(TodoMeta::isOverdue(todo, now, calendar) ? ColorRole::red : ColorRole::secondary);
    source_->setText(QString::fromStdString(commitment_.sourceLabel));
    setAccessibleName(title);
    if (commitment_.suggested && proposed_ == nullptr) {
        proposed_ = new ProposedTodoActions(model_, todo, texts_);
        proposed_->setContentsMargins(0, 4, 0, 0);
        static_cast<QVBoxLayout*>(texts_->layout())->addWidget(proposed_);
    } else if (!commitment_.suggested && proposed_ != nullptr) {
        delete proposed_;
        proposed_ = nullptr;
    } else if (proposed_ != nullptr) {
        proposed_->setTodo(todo);
    }
}

void CommitmentRow::open() {
    // The lambda holds its own copy of the callback and not the row, so it reads no member when it
    // runs. An empty callback does nothing.
    callSoon(*this, [open = open_] {
        if (open) open();
    });
}

void CommitmentRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Accepting the press makes Qt send the matching release here too. An ignored press would
        // go on to the parent, and the release with it.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CommitmentRow::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the row before letting go cancels the click: on a row 300 wide, a release at x
    // = 310 opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CommitmentRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CommitmentRow::paintEvent(QPaintEvent* /*event*/) {
    // Only focus on the row itself draws the ring; focus on a child such as the title button does
    // not.
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeBorder(painter, QRectF(rect()), 6, VevuMetrics::focusRingWidth, palette().color(QPalette::Highlight));
}

}  // namespace vevu
