#include "kit/TodoCardContent.hpp"

#include <QEvent>
#include <QVBoxLayout>

#include <utility>

#include "kit/FlowLayout.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TodoMetaLabel.hpp"
#include "kit/TokenChip.hpp"
#include "kit/Utf8Text.hpp"
#include "planning/TodoMeta.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu {

TodoCardContent::TodoCardContent(TodoCardValues values, const MakeCheck& makeCheck, TextStyle titleStyle,
                                 CardClock clock, QWidget* parent)
    : QWidget(parent),
      values_(std::move(values)),
      clock_(std::move(clock)),
      column_(new QVBoxLayout(this)),
      title_(new TextLabel(QString(), titleStyle)),
      status_(new TextLabel(QString(), TextStyle::footnote)),
      facts_(new QWidget) {
    column_->setSpacing(rowSpacing);
    column_->addWidget(title_);
    column_->addWidget(status_);
    // The empty facts_ widget must be in the column before showValues runs, which replaces it
    // there.
    column_->addWidget(facts_);
    column_->addStretch(1);
    applyInset();
    if (makeCheck) {
        std::unique_ptr<QWidget> check = makeCheck();
        if (check) {
            // The unique_ptr gives the check up to the card, which owns it as its parent from the
            // next line on.
            check_ = check.release();
            check_->setParent(this);
            check_->setFont(textStyleFont(TextStyle::title3, font()));
            check_->raise();
        }
    }
    showValues();
    placeCheck();
}

void TodoCardContent::setValues(TodoCardValues values) {
    values_ = std::move(values);
    showValues();
}

void TodoCardContent::showValues() {
    // Read once, so the status and the facts are worked out for the same moment.
    const CardMoment moment = clock_();
    showTitle(values_.todo.status.rawValue() == "done");
    showStatus(moment);
    QWidget* facts = makeFacts(moment);
    // replaceWidget returns the old widget's layout item, which the caller must delete; the widget
    // itself is not deleted with it.
    delete column_->replaceWidget(facts_, facts);
    // The old row may be running the event that led here; it goes once that
    // event is over.
    facts_->hide();
    facts_->deleteLater();
    facts_ = facts;
}

void TodoCardContent::showTitle(bool done) {
    title_->setText(toQString(values_.todo.title));
    title_->setColorRole(done ? ColorRole::secondary : ColorRole::primary);
    QFont font = title_->font();
    font.setStrikeOut(done);
    title_->setFont(font);
}

void TodoCardContent::showStatus(const CardMoment& moment) {
    const std::optional<TodoStatusLine> line = statusLine(values_.todo, values_.reason, moment);
    // Without a status line the label is hidden, and the column closes the gap.
    status_->setVisible(line.has_value());
    if (!line) return;
    status_->setText(toQString(line->text));
    status_->setColorRole(line->overdue ? ColorRole::red : ColorRole::secondary);
}

QWidget* TodoCardContent::makeFacts(const CardMoment& moment) {
    // Made inside the card: a widget without a parent would show as a window
    // of its own (and take the activation) until the layout adopts it.
    auto* facts = new QWidget(this);
    auto* flow = new FlowLayout(factSpacing, facts);
    flow->setContentsMargins(0, 0, 0, 0);
    const Todo& todo = values_.todo;
    if (values_.brain) flow->addWidget(TokenChip::forBrain(*values_.brain, false).release());
    if (const auto repeat = TodoMeta::repeatLabel(todo, values_.weekStart)) {
        flow->addWidget(new TodoMetaLabel(toQString(*repeat), QStringLiteral("repeat")));
    }
    if (const auto reminder = TodoMeta::activeReminder(todo)) {
        flow->addWidget(
            new TodoMetaLabel(toQString(time::shortTime(*reminder, moment.calendar)), QStringLiteral("bell")));
    }
    if (values_.progress.total >= 1) {
        auto* progress = new TodoMetaLabel(toQString(progressText(values_.progress)), QStringLiteral("checklist"));
        progress->setSpokenText(toQString(progressSpoken(values_.progress)));
        flow->addWidget(progress);
    }
    if (todo.noteId) {
        flow->addWidget(
            new TodoMetaLabel(toQString(thoughtLabel(todo.title, values_.noteTitle)), QStringLiteral("doc.text")));
    }
    for (const Tag& tag : values_.tags) {
        flow->addWidget(new TokenChip(toQString(tag.name), TokenKind::tag, std::nullopt, false));
    }
    // A row without facts is hidden so that the column gives it no room.
    facts->setVisible(flow->count() > 0);
    return facts;
}

void TodoCardContent::placeCheck() {
    if (!check_) return;
    // The hint is raised to the minimum, then cut to the maximum, which wins if they clash. From
    // right to left the check sits at the right edge: a card 300 wide and a check 28 wide give x
    // 272.
    const QSize size = check_->sizeHint().expandedTo(check_->minimumSize()).boundedTo(check_->maximumSize());
    const int x = isRightToLeft() ? width() - size.width() : 0;
    check_->setGeometry(x, 0, size.width(), size.height());
}

void TodoCardContent::applyInset() {
    // Layout margins are left and right, not leading and trailing, so they are swapped by hand.
    if (isRightToLeft()) {
        column_->setContentsMargins(0, 0, leadingInset, 0);
    } else {
        column_->setContentsMargins(leadingInset, 0, 0, 0);
    }
}

void TodoCardContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCheck();
}

void TodoCardContent::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyInset();
        placeCheck();
    } else if (event->type() == QEvent::FontChange && check_) {
        // The check's font is derived from the card's, and its size hint may follow, so it is
        // placed again.
        check_->setFont(textStyleFont(TextStyle::title3, font()));
        placeCheck();
    }
    QWidget::changeEvent(event);
}

}  // namespace vevu
