// The list side of the main window: the search results while searching,
// else the current section's list (the todos, the awaits, the people, or
// the stream column for every section of thoughts; nothing for Today, whose
// page the main columns show in place of both columns).
// The list shown stays the same widget while its kind stays, so moving
// from one brain to another keeps the stream column and its composer.
#pragma once

#include <QWidget>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/window/SearchResults.hpp"
#include "kit/CardClock.hpp"

class QVBoxLayout;

namespace vevu {

class ListColumn : public QWidget {
public:
    enum class Shows { search, today, todos, awaits, people, stream };

    ListColumn(AppModel& model, SearchResults& results, CardClock clock = systemCardClock(), QWidget* parent = nullptr);

    void evaluate();

    [[nodiscard]] Shows shows() const { return shows_; }
    [[nodiscard]] QWidget& current() const { return *current_; }
    template <class Column>
    [[nodiscard]] Column* currentAs() const {
        return dynamic_cast<Column*>(current_);
    }

    [[nodiscard]] static Shows listFor(const AppModel& model);

private:
    [[nodiscard]] QWidget* make(Shows shows);

    AppModel& model_;
    SearchResults& results_;
    CardClock clock_;
    Shows shows_ = Shows::stream;
    QWidget* current_ = nullptr;
    QVBoxLayout* layout_;
    ScreenRedraws follower_;
};

}  // namespace vevu
