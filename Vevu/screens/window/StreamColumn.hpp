// The list of thoughts of every section that lists thoughts (the stream,
// the archive, a brain, a tag, a person, a shared brain): the person's
// header, the shared brain's notice and the composer where the section has
// them, then the thought cards in feed order in a lazy list (with a shared
// brain's todos first and "You're up to date." last), or the section's
// empty state. It keeps the model's open shared brain equal to the one it
// shows and marks it seen when it appears and when the app becomes active.
//
// Main thread only; evaluates on the turn after a change of what it reads.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/people/PersonHeader.hpp"
#include "Vevu/screens/window/ThoughtCardFacts.hpp"
#include "kit/CardClock.hpp"
#include "kit/LazyCardList.hpp"

class QStackedWidget;

namespace vevu {

class EmptyStateView;
class SymbolLabel;
class ThoughtCard;

class StreamColumn : public QWidget {
public:
    enum RowKind { thoughtRow = 0, headingRow = 1, sharedTodoRow = 2, footerRow = 3 };

    static constexpr std::string_view footerText = "You're up to date.";

    // What each person's header is made with.
    using PersonHeaderPartsMaker = std::function<PersonHeaderParts()>;

    explicit StreamColumn(AppModel& model, CardClock clock = systemCardClock(), QWidget* parent = nullptr);
    StreamColumn(AppModel& model, CardClock clock, PersonHeaderPartsMaker personHeaderParts, QWidget* parent = nullptr);
    ~StreamColumn() override;
    StreamColumn(const StreamColumn&) = delete;
    StreamColumn& operator=(const StreamColumn&) = delete;

    void evaluate();

    [[nodiscard]] LazyCardList& list() const { return *list_; }
    [[nodiscard]] EmptyStateView& emptyState() const { return *empty_; }
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] QWidget& composer() const { return *composer_; }
    [[nodiscard]] SymbolLabel& notice() const { return *notice_; }
    // The person's header and awaits; null outside a known person's page.
    [[nodiscard]] QWidget* personHeader() const { return person_; }
    // The card of a note while it has a widget.
    [[nodiscard]] ThoughtCard* card(const std::string& noteId) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Entry {
        RowKind kind = thoughtRow;
        std::size_t index = 0;  // the feed row, or the shared todo
    };

    void showPersonHeader(const WindowSection& section);
    void showNotice(const WindowSection& section);
    void showEmptyState(const WindowSection& section, const std::optional<SharedBrainContents>& contents);
    // The note of a list row (a thought row).
    [[nodiscard]] const Note& noteAt(std::size_t row) const;
    // What a thought row's card shows, for a new card and a reused one alike.
    [[nodiscard]] ThoughtCardFacts factsAt(std::size_t row) const;
    [[nodiscard]] QWidget* makeRow(std::size_t row);
    void bindRow(std::size_t row, QWidget& widget);
    [[nodiscard]] std::string keyAt(std::size_t row) const;
    // The rows of entries_ that show thoughts, in the order of their notes.
    [[nodiscard]] std::vector<std::size_t> thoughtRowsInNoteOrder() const;
    // The list's rows for entries_, and whether the list has them already.
    [[nodiscard]] std::vector<LazyRow> rowsFor(const std::vector<std::size_t>& thoughtRows) const;
    [[nodiscard]] bool showsSameRows(const std::vector<std::size_t>& thoughtRows) const;
    // What a row shows, as LazyRow::revision: asked for the rows with cards.
    [[nodiscard]] std::uint64_t revisionAt(std::size_t row) const;
    void trackOpenSharedBrain();

    AppModel& model_;
    CardClock clock_;
    PersonHeaderPartsMaker personHeaderParts_;
    AppModel::FeedList feed_;
    std::vector<Todo> sharedTodos_;
    std::optional<SharedBrainContents> sharedContents_;
    std::vector<Entry> entries_;
    std::uint64_t context_ = 0;
    std::optional<WindowSection> shownSection_;
    std::string personId_;

    QWidget* top_;
    QWidget* person_ = nullptr;
    SymbolLabel* notice_;
    QWidget* composer_;
    QStackedWidget* pages_;
    LazyCardList* list_;
    EmptyStateView* empty_;
    ScreenRedraws follower_;
};

}  // namespace vevu
