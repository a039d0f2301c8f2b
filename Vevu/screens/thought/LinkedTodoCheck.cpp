#include "Vevu/screens/thought/LinkedTodoCheck.hpp"

#include <QEvent>
#include <QPainter>
#include <QPointer>

#include <functional>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/screens/thought/LinkedTodoFacts.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

const DoneCheckGlyph::Colors checkColors{
    .done = ColorRole::forest, .open = ColorRole::secondary, .proposed = ColorRole::amber};

// Ticks the todo off or on and then tells `finished`, also when the model's
// action ends in an error.
async::Task<> toggleTodo(AppModel& model, std::string id, bool done, std::function<void()> finished) {
    // The id and the callback are taken by value, so they live in the coroutine while it is
    // suspended; the model is a reference and has to outlive it.
    try {
        co_await model.setTodoDone(std::move(id), done);
    } catch (...) {
        finished();
        throw;
    }
    finished();
}

}  // namespace

LinkedTodoCheck::LinkedTodoCheck(AppModel& model, Todo todo, bool locked, QWidget* parent)
    : QAbstractButton(parent),
      model_(model),
      todo_(std::move(todo)),
      locked_(locked),
      glyph_(new DoneCheckGlyph(DoneCheckGlyph::Look::open, checkColors, 0, true, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(textStyleFont(TextStyle::title3, font()));
    // The glyph covers the whole button, so it lets mouse events through to the button under it.
    glyph_->setAttribute(Qt::WA_TransparentForMouseEvents);
    glyph_->setFocusPolicy(Qt::NoFocus);
    applyHalo();
    connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });
    showState();
}

void LinkedTodoCheck::setTodo(Todo todo) {
    if (todo.id != todo_.id) {
        finishing_ = false;
        ++completion_;
    }
    todo_ = std::move(todo);
    showState();
}

bool LinkedTodoCheck::animationSetting() const { return model_.remoteSnapshot->settings.doneAnimation.value_or(true); }

void LinkedTodoCheck::showState() {
    glyph_->setLook(linked_todo::checkLook(todo_, finishing_));
    glyph_->setCelebrationEnabled(animationSetting());
    glyph_->setCelebrate(checkedOff_);
    setEnabled(!locked_ && !linked_todo::isProposed(todo_));
    const QString label = linked_todo::checkLabel(todo_);
    if (accessibleName() != label) setAccessibleName(label);
    update();
}

void LinkedTodoCheck::toggle() {
    // One completion at a time: a second click while the first is on its
    // way would file it twice.
    if (finishing_) return;
    const bool wasDone = linked_todo::isDone(todo_);
    if (linked_todo::completes(todo_)) {
        finishing_ = true;
        ++checkedOff_;
        showState();
    }
    // A reopen takes a number too. If it got 1 and a completion then got 2, the reopen's late
    // answer doesn't lower the completion's flag.
    const std::uint64_t completion = ++completion_;
    // The button may be deleted while the action runs; the callback then does nothing.
    QPointer<LinkedTodoCheck> self(this);
    auto clear = [self, completion] {
        if (!self.isNull()) self->finished(completion);
    };
    (void)async::spawn(model_.runtime(), toggleTodo(model_, todo_.id, !wasDone, std::move(clear)));
}

void LinkedTodoCheck::finished(std::uint64_t completion) {
    if (completion != completion_ || !finishing_) return;
    finishing_ = false;
    showState();
}

void LinkedTodoCheck::applyHalo() {
    // Cleared first, to keep the previous halo out of the width that the new one is worked out
    // from.
    glyph_->setContentsMargins(0, 0, 0, 0);
    const int halo = DoneCheckGlyph::haloMargin(glyph_->sizeHint().width());
    glyph_->setContentsMargins(halo, halo, halo, halo);
    glyph_->setGeometry(rect());
    updateGeometry();
}

QSize LinkedTodoCheck::sizeHint() const { return glyph_->sizeHint(); }

void LinkedTodoCheck::paintEvent(QPaintEvent* /*event*/) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The focus ring goes around the mark without its halo: a circle 20 wide gets a ring 24 wide
    // with a radius of 12.
    const QRectF circle = QRectF(glyph_->geometry()).marginsRemoved(QMarginsF(glyph_->contentsMargins()));
    strokeBorder(painter, circle.adjusted(-2, -2, 2, 2), (circle.width() + 4) / 2, VevuMetrics::focusRingWidth,
                 palette().color(QPalette::Highlight));
}

void LinkedTodoCheck::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    glyph_->setGeometry(rect());
}

void LinkedTodoCheck::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) applyHalo();
}

}  // namespace vevu
