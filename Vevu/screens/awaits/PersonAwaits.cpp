#include "Vevu/screens/awaits/PersonAwaits.hpp"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Vevu/screens/awaits/AwaitCard.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "planning/AwaitLists.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

bool waitsOn(const Todo& todo, const std::string& personId) {
    return todo.personIds && std::ranges::find(*todo.personIds, personId) != todo.personIds->end();
}

}  // namespace

// redraws_ is the last member, so it is built after the heading and layout its callback uses and
// destroyed before cards_ and order_.
PersonAwaits::PersonAwaits(AppModel& model, const VaultPerson& person, QWidget* parent)
    : QWidget(parent),
      model_(model),
      person_(person),
      heading_(new SectionHeading(QString(), QString(), this)),
      cardsLayout_(new QVBoxLayout),
      redraws_(*this, [this] { redraw(); }) {
    setObjectName(QStringLiteral("PersonAwaits"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(heading_);
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    cardsLayout_->setSpacing(spacing);
    layout->addLayout(cardsLayout_);
    redraws_.follow(model_.todos);
    redraws_.follow(model_.people);
    redraws_.follow(model_.calendarEvents);
    redraws_.follow(model_.windowTodoId);
    redraws_.followMinutes(model_);
    redraw();
}

PersonAwaits::~PersonAwaits() = default;

std::string PersonAwaits::firstName(const std::string& name) {
    const std::string trimmed = text::trimSpaces(name);
    std::size_t start = 0;
    while (start < trimmed.size()) {
        // Without a further space find gives npos, and min turns that into the end of the text:
        // "Mia Chen" ends its first word at 3, and so does "Mia".
        const std::size_t end = std::min(trimmed.find(' ', start), trimmed.size());
        if (end > start) return trimmed.substr(start, end - start);
        start = end + 1;
    }
    return name;
}

std::vector<AwaitCard*> PersonAwaits::cards() const {
    std::vector<AwaitCard*> shown;
    for (const std::string& id : order_) shown.push_back(cards_.at(id));
    return shown;
}

void PersonAwaits::showsNothing(bool nothing) {
    // Hidden while empty; shown again only when this hid it (a view of its
    // own is shown by its owner).
    const bool hiddenByOwner = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide) && !hiddenEmpty_;
    // A widget that was never shown also counts as hidden, but without the explicit flag. It is
    // still hidden here, so that showing the parent does not bring up an empty section.
    if (nothing && !hiddenEmpty_ && !hiddenByOwner) {
        hide();
        hiddenEmpty_ = true;
    } else if (!nothing && hiddenEmpty_) {
        show();
        hiddenEmpty_ = false;
    }
}

void PersonAwaits::redraw() {
    // The person as the model holds it now: a rename shows in the heading.
    const std::vector<VaultPerson>& people = model_.people.get();
    const auto found = std::ranges::find(people, person_.id, &VaultPerson::id);
    // A person no longer in the model keeps the last copy, so the heading still has a name.
    if (found != people.end()) person_ = *found;
    std::vector<Todo> awaits = Awaits::sortActive(model_.todos.get());
    std::erase_if(awaits, [&](const Todo& todo) { return !waitsOn(todo, person_.id); });
    showsNothing(awaits.empty());

    const double now = std::trunc(model_.runtime().clock().nowMillis());
    const time::Calendar calendar = time::Calendar::current();
    heading_->setTitle(QStringLiteral("Waiting on ") + QString::fromStdString(firstName(person_.name)));
    heading_->setDetail(QString::number(awaits.size()));

    std::map<std::string, AwaitCard*> kept;
    order_.clear();
    for (const Todo& todo : awaits) {
        AwaitCard* card = nullptr;
        if (auto existing = cards_.find(todo.id); existing != cards_.end()) {
            card = existing->second;
            // Taking each reused card out of cards_ leaves there just the cards whose await is
            // gone, which the loop below deletes.
            cards_.erase(existing);
            card->show(todo, now, calendar);
        } else {
            card = new AwaitCard(model_, todo, now, calendar, this);
        }
        kept.emplace(todo.id, card);
        order_.push_back(todo.id);
    }
    // Deleting a card also takes it out of the layout, so the positions compared below count only
    // cards that stay.
    for (auto& [id, card] : cards_) delete card;
    cards_ = std::move(kept);
    // The cards in their order; a card that stays keeps its focus and menu.
    for (std::size_t index = 0; index < order_.size(); ++index) {
        AwaitCard* card = cards_.at(order_[index]);
        // Moves a card only when its place is wrong. If A of A, B, C was deleted, B and C already
        // sit at 0 and 1 and are left alone. A new card has index -1 and is inserted.
        if (cardsLayout_->indexOf(card) != static_cast<int>(index)) {
            cardsLayout_->removeWidget(card);
            cardsLayout_->insertWidget(static_cast<int>(index), card);
        }
    }
}

}  // namespace vevu
