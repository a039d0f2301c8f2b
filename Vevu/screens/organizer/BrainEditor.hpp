// The sheet that makes a brain or edits one: its name, colour, mark and
// parent, and for an existing brain making it the default, its sharing page
// on the web app and its removal. A shared brain is read-only: its mark and
// name, a note that it is edited on the web, the sharing link and "Done".
// The inbox stays at the root: it offers no parent and is always saved
// without one, and it cannot be removed.
//
// The sheet never writes the vault: it hands the model a brain edit and
// shows the model's answer. A parent it is opened with that the choices do
// not offer (removed, shared, too deep) is kept and sent back as it was; a
// stored colour keeps its spelling unless another swatch is chosen.
//
//   auto* sheet = new BrainEditor(model, brain.id, {}, window);
//   sheet->setAttribute(Qt::WA_DeleteOnClose);
//   sheet->open();
#pragma once

#include <optional>
#include <string>

#include "Vevu/screens/organizer/BrainEditorFacts.hpp"
#include "Vevu/screens/organizer/OrganizerSheet.hpp"

class QPushButton;

namespace vevu {

class ChoiceGrid;
class FormSection;
class ParentPicker;
class WebLinkRow;

// A new brain, under the parent or at the top.
struct NewBrain {
    std::optional<std::string> parentId;
};

class BrainEditor : public OrganizerSheet {
public:
    // The brain with the id as the model holds it, under its own parent. An
    // id no brain has opens an editor whose saves the model refuses as gone.
    BrainEditor(AppModel& model, const std::string& brainId, OpenAddress openAddress = {}, QWidget* parent = nullptr);
    BrainEditor(AppModel& model, NewBrain brain, OpenAddress openAddress = {}, QWidget* parent = nullptr);

    [[nodiscard]] const BrainEditorFacts& facts() const { return facts_; }
    [[nodiscard]] const std::string& color() const { return color_; }
    [[nodiscard]] const std::optional<std::string>& emoji() const { return emoji_; }
    [[nodiscard]] const std::optional<std::string>& parentId() const { return parentId_; }

    // Null where the sheet has none (a shared brain has no grids or picker).
    [[nodiscard]] ChoiceGrid* colorGrid() const { return colorGrid_; }
    [[nodiscard]] ChoiceGrid* markGrid() const { return markGrid_; }
    [[nodiscard]] ParentPicker* parentPicker() const { return parentPicker_; }
    [[nodiscard]] WebLinkRow& sharingRow() const { return *sharingRow_; }
    [[nodiscard]] QPushButton* defaultButton() const { return defaultButton_; }
    [[nodiscard]] QPushButton* removeButton() const { return removeButton_; }

private:
    BrainEditor(AppModel& model, std::optional<Brain> brain, std::optional<std::string> parentId,
                OpenAddress openAddress, QWidget* parent);

    [[nodiscard]] BrainEditorSource source() const;
    void buildReadOnly();
    void buildEditable();
    void addColorSection();
    void addMarkSection();
    void addParentSection();
    void addSharingSection();
    void addActionsSection();
    void showFacts();
    void showParentChoices();
    [[nodiscard]] QString parentLabel(const std::string& id) const;

    void chooseColor(int index);
    void chooseMark(int index);
    void modelChanged() override;
    void showNameState() override;
    void save() override;
    void makeDefault();
    void remove();

    std::optional<Brain> brain_;
    std::string color_;
    std::optional<std::string> emoji_;
    std::optional<std::string> parentId_;
    BrainEditorFacts facts_;
    bool brainsChanged_ = false;

    ChoiceGrid* colorGrid_ = nullptr;
    ChoiceGrid* markGrid_ = nullptr;
    QWidget* parentRow_ = nullptr;
    ParentPicker* parentPicker_ = nullptr;
    QWidget* inboxNote_ = nullptr;
    FormSection* sharingSection_ = nullptr;
    WebLinkRow* sharingRow_ = nullptr;
    FormSection* actionsSection_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
};

}  // namespace vevu
