// The search results in place of a section's list: the scope line while a
// brain is shown, the live results as thought cards (each with why it
// matched and the query marked), then the archived ones under "Archived",
// or, with neither, the no-results view naming the query as typed.
//
// Main thread only; evaluates on the turn after a change of what it reads.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/window/SearchResults.hpp"
#include "kit/CardClock.hpp"
#include "kit/LazyCardList.hpp"

class QStackedWidget;

namespace vevu {

class EmptyStateView;
class SymbolLabel;
class ThoughtCard;

class SearchColumn : public QWidget {
public:
    enum RowKind { thoughtRow = 0, archivedHeadingRow = 1 };

    SearchColumn(AppModel& model, SearchResults& results, CardClock clock = systemCardClock(),
                 QWidget* parent = nullptr);

    void evaluate();

    // Hidden outside a brain that exists.
    [[nodiscard]] SymbolLabel& scopeLine() const { return *scope_; }
    [[nodiscard]] LazyCardList& list() const { return *list_; }
    [[nodiscard]] EmptyStateView& noResults() const { return *empty_; }
    [[nodiscard]] bool showsNoResults() const;
    [[nodiscard]] ThoughtCard* card(const std::string& noteId) const;

private:
    struct Entry {
        RowKind kind = thoughtRow;
        bool archived = false;
        std::size_t index = 0;
    };

    [[nodiscard]] const NoteSearchHit& hitAt(std::size_t row) const;
    [[nodiscard]] QWidget* makeRow(std::size_t row);
    void bindRow(std::size_t row, QWidget& widget);

    AppModel& model_;
    SearchResults& results_;
    CardClock clock_;
    std::vector<NoteSearchHit> live_;
    std::vector<NoteSearchHit> archived_;
    std::vector<Entry> entries_;
    std::uint64_t context_ = 0;

    SymbolLabel* scope_;
    QStackedWidget* pages_;
    LazyCardList* list_;
    EmptyStateView* empty_;
    ScreenRedraws follower_;
};

}  // namespace vevu
