#include "Vevu/screens/todos/TodoCheck.hpp"

#include <QEvent>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include "Vevu/screens/common/ModelAction.hpp"
#include "kit/AccessibleControl.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

// The glyph gives its duration in seconds; 0.5 would become 500 milliseconds, and a fraction of a
// millisecond is cut off.
constexpr auto animationWait = std::chrono::milliseconds(static_cast<int>(DoneCheckGlyph::duration * 1000));

const DoneCheckGlyph::Colors checkColors{
    .done = ColorRole::forest, .open = ColorRole::secondary, .proposed = ColorRole::amber};

// Files the completion; the model's error, if it ends in one, is answered
// rather than thrown, so the check hears of every outcome.
async::Task<std::exception_ptr> complete(AppModel& model, std::string id) {
    try {
        co_await model.setTodoDone(std::move(id), true);
    } catch (...) {
        // Handed on as a value; finished rethrows it after its check of the flag.
        co_return std::current_exception();
    }
    co_return nullptr;
}

}  // namespace

TodoCheck::TodoCheck(AppModel& model, Todo todo, TodoScreenParts parts, QWidget* parent)
    : QAbstractButton(parent),
      model_(model),
      todo_(std::move(todo)),
      parts_(std::move(parts)),
      glyph_(new DoneCheckGlyph(DoneCheckGlyph::Look::open, checkColors, 0, true, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Lets presses on the glyph, which covers the whole button, reach the button itself.
    glyph_->setAttribute(Qt::WA_TransparentForMouseEvents);
    glyph_->setFocusPolicy(Qt::NoFocus);
    applyHalo();
    connect(this, &QAbstractButton::clicked, this, [this] { act(); });
    showState();
}

TodoCheck::~TodoCheck() { fileWaitingCompletion(); }

void TodoCheck::setTodo(Todo todo) {
    if (todo.id != todo_.id) {
        fileWaitingCompletion();
        finishing_ = false;
        ++completion_;
    }
    todo_ = std::move(todo);
    showState();
}

bool TodoCheck::showsDone() const { return todo_.status.rawValue() == "done" || finishing_; }

QString TodoCheck::spokenLabel() const {
    const QString title = QString::fromStdString(todo_.title);
    if (showsDone()) return QStringLiteral("Reopen, ") + title;
    if (todo_.status.rawValue() == "waiting") return QStringLiteral("Mark done, Waiting, ") + title;
    return QStringLiteral("Mark done, ") + title;
}

bool TodoCheck::animationSetting() const { return model_.remoteSnapshot->settings.doneAnimation.value_or(true); }

DoneCheckGlyph::Look TodoCheck::look() const {
    if (showsDone()) return DoneCheckGlyph::Look::done;
    if (todo_.status.rawValue() == "proposed") return DoneCheckGlyph::Look::proposed;
    return DoneCheckGlyph::Look::open;
}

void TodoCheck::showState() {
    glyph_->setLook(look());
    glyph_->setCelebrationEnabled(animationSetting());
    glyph_->setCelebrate(checkedOff_);
    setEnabled(model_.sharedTodoCheckable(todo_));
    const QString label = spokenLabel();
    if (accessibleName() != label) {
        setAccessibleName(label);
        setToolTip(label);
    }
    update();
}

void TodoCheck::act() {
    const std::string status = todo_.status.rawValue();
    if (status == "done") {
        startModelAction(*this, model_, model_.setTodoDone(todo_.id, false));
        return;
    }
    if (finishing_) return;
    const bool plays = (status == "open" || status == "waiting") && DoneCheckGlyph::plays(animationSetting());
    if (plays) {
        finishing_ = true;
        ++checkedOff_;
        showState();
    }
    startCompletion(plays);
}

void TodoCheck::startCompletion(bool waitForAnimation) {
    const std::uint64_t completion = ++completion_;
    if (!waitForAnimation) {
        finished(completion);
        return;
    }
    if (!wait_) wait_ = parts_.timers();
    wait_->start(animationWait, [this, completion] { finished(completion); });
}

void TodoCheck::finished(std::uint64_t completion) {
    // The answer clears the flag only for the completion that set it.
    startModelAction(*this, model_, complete(model_, todo_.id), [this, completion](std::exception_ptr failure) {
        if (completion_ == completion) {
            finishing_ = false;
            showState();
        }
        if (failure) std::rethrow_exception(failure);
    });
}

void TodoCheck::fileWaitingCompletion() {
    if (!wait_ || !wait_->isActive()) return;
    // Stopped before filing, so that the timer can't run finished later and send the same
    // completion again.
    wait_->stop();
    startModelAction(*this, model_, model_.setTodoDone(todo_.id, true));
}

void TodoCheck::applyHalo() {
    // Cleared before measuring, so an earlier halo doesn't count towards the new one when the font
    // changes.
    glyph_->setContentsMargins(0, 0, 0, 0);
    const int halo = DoneCheckGlyph::haloMargin(glyph_->sizeHint().width());
    glyph_->setContentsMargins(halo, halo, halo, halo);
    glyph_->setGeometry(rect());
    updateGeometry();
}

QSize TodoCheck::sizeHint() const { return glyph_->sizeHint(); }

void TodoCheck::paintEvent(QPaintEvent* /*event*/) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(glyph_->geometry()).marginsRemoved(QMarginsF(glyph_->contentsMargins()));
    // A circle 20 wide grows to 24 here, and the radius of 12, half of that, keeps the ring round.
    strokeBorder(painter, circle.adjusted(-2, -2, 2, 2), (circle.width() + 4) / 2, VevuMetrics::focusRingWidth,
                 palette().color(QPalette::Highlight));
}

void TodoCheck::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    glyph_->setGeometry(rect());
}

void TodoCheck::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) applyHalo();
}

}  // namespace vevu
