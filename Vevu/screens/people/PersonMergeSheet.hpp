// The sheet that merges people into one: "Merge N people" over the choice of
// the person kept (the keeper) and, for each field on which they disagree,
// whose value wins (the forms' PersonMergeForm), and a bar with "Cancel"
// (Escape) and "Merge" (Return). The keeper starts as the first person
// handed in; choosing another keeper forgets the picks made so far.
//
// "Merge" runs the model's merge of the other people into the keeper and
// stays disabled while it runs and while fewer than two people are handed
// in. On success a main window showing a merged-away person's page moves to
// the keeper's, the caller's `merged` runs, and the sheet closes; on failure
// the model's sentence shows at the top and everything else stays. Cancel
// closes without writing. The people are the copy handed in: changes of
// the model's people while the sheet is open do not reach it.
//
// A window-modal dialog, deleted when it closes; open it with open().
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "people/PersonMergeField.hpp"
#include "people/VaultPerson.hpp"

class QPushButton;

namespace vevu {

class PersonMergeForm;
class SheetButtons;
class TextLabel;

class PersonMergeSheet : public QDialog {
public:
    static constexpr int sheetWidth = 460;
    static constexpr int sheetHeight = 520;
    static constexpr int padding = 20;

    PersonMergeSheet(AppModel& model, std::vector<VaultPerson> people, std::function<void()> merged,
                     QWidget* parent = nullptr);
    ~PersonMergeSheet() override;
    PersonMergeSheet(const PersonMergeSheet&) = delete;
    PersonMergeSheet& operator=(const PersonMergeSheet&) = delete;

    [[nodiscard]] const std::vector<VaultPerson>& people() const { return people_; }
    [[nodiscard]] const std::string& keeperId() const { return keeperId_; }
    [[nodiscard]] const PersonMergeResolution& resolution() const { return resolution_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    [[nodiscard]] TextLabel& titleLabel() const { return *title_; }
    [[nodiscard]] TextLabel& problemLabel() const { return *problemLabel_; }
    [[nodiscard]] PersonMergeForm& form() const { return *form_; }
    [[nodiscard]] QPushButton& mergeButton() const;
    [[nodiscard]] QPushButton& cancelButton() const;

    // What "Merge" does; nothing while a merge runs or with fewer than two
    // people.
    void merge();

private:
    void keeperPicked(const std::string& id);
    void finish(std::optional<std::string> failure);
    void showState();

    AppModel& model_;
    std::vector<VaultPerson> people_;
    std::function<void()> merged_;
    std::string keeperId_;
    PersonMergeResolution resolution_;
    bool busy_ = false;
    std::optional<std::string> problem_;

    TextLabel* title_;
    TextLabel* problemLabel_;
    PersonMergeForm* form_;
    SheetButtons* buttons_;
};

}  // namespace vevu
