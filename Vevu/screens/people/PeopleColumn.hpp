// The main window's list of the vault's people: a search field ("Find
// someone") with "Select", or in selection mode "Merge N", "Delete N" and
// "Done"; an add field ("Add someone by name or email") with "Add"; the
// last failed add's or delete's sentence; then one PersonCard per person
// shown, in a lazy list, or the empty state ("No people yet", "Nothing
// matches"). What it shows is derived by derivePeopleList from the model's
// people, the thoughts' counts and the column's own state, and redrawn in
// place on the turn after anything it reads changed.
//
// The column writes nothing itself: adding calls the model with the text as
// typed (Return even for a blank one, the button only for a non-blank one)
// and opens the person's page it answers; merging opens PersonMergeSheet with
// the selected people the search shows; deleting asks first ("Delete this
// person?", "Delete 2 people?") and then deletes every selected id. The
// model's answers come back to the column only while it lives.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/people/PeopleIndex.hpp"
#include "Vevu/screens/people/PeopleList.hpp"
#include "kit/LazyCardList.hpp"
#include "model/IdLookup.hpp"

class QLineEdit;
class QMessageBox;
class QPushButton;
class QStackedWidget;

namespace vevu {

class EmptyStateView;
class PersonCard;
class PersonMergeSheet;
class TextLabel;

class PeopleColumn : public QWidget {
public:
    static constexpr int padding = 14;
    static constexpr int spacing = 12;
    static constexpr int cardSpacing = 8;
    // The empty state sits this far below the rows above it.
    static constexpr int emptyTopPadding = 30;

    explicit PeopleColumn(AppModel& model, QWidget* parent = nullptr);
    ~PeopleColumn() override;
    PeopleColumn(const PeopleColumn&) = delete;
    PeopleColumn& operator=(const PeopleColumn&) = delete;

    // Derives what to show and shows it, now.
    void evaluate();

    [[nodiscard]] const PeopleListState& state() const { return state_; }
    [[nodiscard]] const PeopleListView& view() const { return view_; }
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    [[nodiscard]] QLineEdit& searchField() const { return *search_; }
    [[nodiscard]] QLineEdit& addField() const { return *addField_; }
    [[nodiscard]] QPushButton& addButton() const { return *addButton_; }
    [[nodiscard]] QPushButton& selectButton() const { return *select_; }
    [[nodiscard]] QPushButton& mergeButton() const { return *merge_; }
    [[nodiscard]] QPushButton& deleteButton() const { return *delete_; }
    [[nodiscard]] QPushButton& doneButton() const { return *done_; }
    [[nodiscard]] TextLabel& problemLabel() const { return *problemLabel_; }
    [[nodiscard]] LazyCardList& list() const { return *list_; }
    [[nodiscard]] EmptyStateView& emptyState() const { return *empty_; }
    [[nodiscard]] bool showsEmptyState() const;
    // The card of a person while it has a widget.
    [[nodiscard]] PersonCard* card(const std::string& personId) const;
    // The open merge sheet and delete question; null when none is open.
    [[nodiscard]] PersonMergeSheet* mergeSheet() const;
    [[nodiscard]] QMessageBox* deleteQuestion() const;

    // The column's actions, as its buttons and fields run them.
    void add();
    void startSelecting();
    void stopSelecting();
    void toggle(const std::string& personId);
    void openMerge();
    void askToDelete();
    void deleteSelected();

private:
    void buildHeader(QWidget& top);
    void buildAddRow(QWidget& top);
    void added(AppModel::CreatedPerson made);
    void deleted(std::optional<std::string> failure);
    void merged();
    void render();
    [[nodiscard]] QWidget* makeRow(std::size_t row);
    void bindRow(std::size_t row, QWidget& widget);
    // The person a row was derived from, by position, or by id when the
    // people changed since.
    [[nodiscard]] const VaultPerson& personAt(std::size_t position, const std::string& id) const;
    [[nodiscard]] std::uint64_t rowRevision(const PersonRow& row) const;

    AppModel& model_;
    PeopleListState state_;
    PeopleListView view_;
    std::optional<std::string> problem_;
    PeopleIndex index_;
    IdMap<std::size_t> counts_;
    bool peopleChanged_ = true;
    bool notesChanged_ = true;

    QLineEdit* search_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* merge_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* done_ = nullptr;
    QLineEdit* addField_ = nullptr;
    QPushButton* addButton_ = nullptr;
    TextLabel* problemLabel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    LazyCardList* list_ = nullptr;
    EmptyStateView* empty_ = nullptr;
    QPointer<PersonMergeSheet> mergeSheet_;
    QPointer<QMessageBox> deleteQuestion_;
    ScreenRedraws follower_;
};

}  // namespace vevu
