// The "Organize" section of the todo editor: the brain picker (its label
// the current brain's mark and "Brain"), the todo's tags as chips with a
// remove button each, and the "Add a tag" menu. The picker acts on the
// user's choice only and is disabled for a todo made from a thought, which
// stays in that thought's brain (the footer says so). The lists sent are
// built from the todo's tag ids, so ids that name no tag here are kept; a
// brain id that names no brain here shows nothing selected and is kept.
//
// The menu is built when it opens, from the catalog of that moment.
//
// Main thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "kit/CardClock.hpp"

class QComboBox;
class QHBoxLayout;
class QMenu;

namespace vevu {

class FlowLayout;
class IconTextButton;
class SymbolButton;
class TextLabel;
class TokenChip;

class TodoOrganizeSection : public QWidget {
public:
    TodoOrganizeSection(AppModel& model, CardClock clock, QWidget* parent = nullptr);

    void showTodo(const Todo& todo, bool writable);

    [[nodiscard]] QComboBox& brainPicker() const { return *brainPicker_; }
    // The mark beside "Brain"; null without a current brain.
    [[nodiscard]] QWidget* brainMark() const { return brainMark_; }
    [[nodiscard]] const std::vector<TokenChip*>& tagChips() const { return chips_; }
    [[nodiscard]] const std::vector<SymbolButton*>& removeButtons() const { return removes_; }
    [[nodiscard]] QWidget& tagRow() const { return *tagRow_; }
    [[nodiscard]] IconTextButton& addTagButton() const { return *addTag_; }
    [[nodiscard]] TextLabel& footer() const { return *footer_; }

    // Builds the menu of the tags to offer and opens it below the button.
    QMenu* openAddTagMenu();
    // The menu opened last; null before.
    [[nodiscard]] QMenu* addTagMenu() const { return menu_; }
    // How many times a menu was built.
    [[nodiscard]] int menuBuilds() const { return menuBuilds_; }

    [[nodiscard]] std::vector<QWidget*> focusOrder() const;

    inline static const QString heading = QStringLiteral("Organize");
    inline static const QString addTagTitle = QStringLiteral("Add a tag");

private:
    void showBrains(const Todo& todo);
    void showTags(const std::vector<Tag>& tags);
    void brainChosen(int index);

    AppModel& model_;
    CardClock clock_;
    std::optional<Todo> todo_;

    // The brain's mark, "Brain" and the picker, side by side.
    QWidget* brainRow_;
    QHBoxLayout* brainRowLayout_;
    QWidget* brainMark_ = nullptr;
    std::optional<Brain> markedBrain_;
    QComboBox* brainPicker_;
    // The ids and names the picker lists now, so it is filled again only
    // when they change.
    std::vector<std::pair<std::string, std::string>> offeredBrains_;

    QWidget* tagRow_;
    FlowLayout* tagFlow_;
    std::vector<std::pair<std::string, std::string>> shownTags_;
    std::vector<TokenChip*> chips_;
    std::vector<SymbolButton*> removes_;

    IconTextButton* addTag_;
    QMenu* menu_ = nullptr;
    int menuBuilds_ = 0;
    TextLabel* footer_;
};

}  // namespace vevu
