/*
 * Shows one await with its open button and the actions that settle it. The constructor builds the
 * widgets with empty texts and then calls show(), the same path later redraws take, to fill them.
 * The check-again and drop buttons act on the model through await_actions and change nothing in
 * the row itself; new content arrives when the caller calls show() again.
 */
#include "Vevu/screens/awaits/SweepRow.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Vevu/screens/awaits/AwaitActions.hpp"
#include "Vevu/screens/awaits/RowButton.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/AwaitTexts.hpp"

namespace vevu {

// The two labels take open_ as their parent, so open_ must stay declared before them in the class.
// Being its direct children is also what lets quietParts() find them.
SweepRow::SweepRow(AppModel& model, const Todo& todo, double now, std::function<void()> open, QWidget* parent,
                   time::Calendar calendar)
    : QWidget(parent),
      model_(model),
      todo_(todo),
      open_(new RowButton(this)),
      title_(new TextLabel(QString(), TextStyle::callout, ColorRole::primary, open_)),
      summary_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, open_)),
      drop_(new QPushButton(QStringLiteral("Drop it"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    auto* texts = new QVBoxLayout(open_);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    title_->setWeight(QFont::DemiBold);
    texts->addWidget(title_);
    texts->addWidget(summary_);
    open_->quietParts();
    connect(open_, &QAbstractButton::clicked, this, [open = std::move(open)] {
        if (open) open();
    });
    layout->addWidget(open_);

    auto* actions = new QHBoxLayout;
    // choices_ has three slots, so a longer list of choices needs a larger array in the header
    // too.
    for (std::size_t index = 0; index < allCheckAgainChoices.size(); ++index) {
        const CheckAgainChoice choice = allCheckAgainChoices[index];
        const std::string_view text = label(choice);
        auto* button =
            new QPushButton(mnemonicSafe(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))), this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, choice] { await_actions::setCheckDate(model_, todo_.id, choice); });
        actions->addWidget(button);
        choices_[index] = button;
    }
    drop_->setAutoDefault(false);
    drop_->setFlat(true);
    connect(drop_, &QPushButton::clicked, this,
            [this] { await_actions::end(model_, todo_.id, await_actions::Ending::drop); });
    actions->addWidget(drop_);
    actions->addStretch(1);
    layout->addLayout(actions);
    show(todo, now, calendar);
}

void SweepRow::show(const Todo& todo, double now, const time::Calendar& calendar) {
    todo_ = todo;
    const AwaitTarget target = Awaits::target(todo_, model_.people.get(), model_.calendarEvents.get());
    const QString title = QString::fromStdString(todo_.title);
    const QString summary = QString::fromStdString(Awaits::summary(todo_, target, now, calendar));
    title_->setText(title);
    summary_->setText(summary);
    open_->setSpokenName(title + QStringLiteral(", ") + summary);
}

}  // namespace vevu
