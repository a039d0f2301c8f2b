#include "Vevu/screens/window/ListColumn.hpp"

#include <QVBoxLayout>

#include "Vevu/screens/awaits/AwaitsColumn.hpp"
#include "Vevu/screens/people/PeopleColumn.hpp"
#include "Vevu/screens/todos/TodosColumn.hpp"
#include "Vevu/screens/window/SearchColumn.hpp"
#include "Vevu/screens/window/StreamColumn.hpp"

namespace vevu {

ListColumn::ListColumn(AppModel& model, SearchResults& results, CardClock clock, QWidget* parent)
    : QWidget(parent),
      model_(model),
      results_(results),
      clock_(std::move(clock)),
      layout_(new QVBoxLayout(this)),
      follower_(*this, [this] { evaluate(); }) {
    layout_->setContentsMargins(0, 0, 0, 0);
    follower_.follow(model_.windowSection);
    follower_.follow(model_.searchQuery);
    evaluate();
}

ListColumn::Shows ListColumn::listFor(const AppModel& model) {
    if (model.isSearching()) return Shows::search;
    using Kind = WindowSection::Kind;
    switch (model.windowSection->kind) {
        case Kind::today: return Shows::today;
        case Kind::todos: return Shows::todos;
        case Kind::awaits: return Shows::awaits;
        case Kind::people: return Shows::people;
        default: return Shows::stream;
    }
}

QWidget* ListColumn::make(Shows shows) {
    switch (shows) {
        case Shows::search: return new SearchColumn(model_, results_, clock_, this);
        // The main columns show their own Today page over this column, so
        // this one stays empty rather than brief the vault a second time.
        case Shows::today: return new QWidget(this);
        case Shows::todos: return new TodosColumn(model_, TodoScreenParts{.clock = clock_}, this);
        case Shows::awaits: return new AwaitsColumn(model_, this);
        case Shows::people: return new PeopleColumn(model_, this);
        case Shows::stream: return new StreamColumn(model_, clock_, this);
    }
    return nullptr;
}

void ListColumn::evaluate() {
    const Shows wanted = listFor(model_);
    if (current_ != nullptr && wanted == shows_) return;
    // The list that goes is hidden first, so it lets go of what it showed
    // (the open shared brain), then deleted.
    if (current_ != nullptr) {
        current_->hide();
        delete current_;
    }
    shows_ = wanted;
    current_ = make(wanted);
    layout_->addWidget(current_);
    current_->show();
}

}  // namespace vevu
