// The sheet that makes a tag or edits one: its name and parent, and for an
// existing tag its removal. While the name is typed the footer shows the
// form the tag will be stored in when that differs from what was typed
// ("Saved as #big-ideas."); saving waits for a name whose stored form is not
// empty, and the model receives the name as typed. A tag of a shared brain
// is read-only: its name, a note that it is edited on the web, and "Done".
//
// A parent it is opened with that the choices do not offer is kept and sent
// back as it was.
#pragma once

#include <optional>
#include <string>

#include "Vevu/screens/organizer/OrganizerSheet.hpp"
#include "Vevu/screens/organizer/TagEditorFacts.hpp"

class QPushButton;

namespace vevu {

class ParentPicker;

// A new tag, under the parent or at the top.
struct NewTag {
    std::optional<std::string> parentId;
};

class TagEditor : public OrganizerSheet {
public:
    // The tag with the id as the model holds it, under its own parent. An id
    // no tag has opens an editor whose saves the model refuses as gone.
    TagEditor(AppModel& model, const std::string& tagId, OpenAddress openAddress = {}, QWidget* parent = nullptr);
    TagEditor(AppModel& model, NewTag tag, OpenAddress openAddress = {}, QWidget* parent = nullptr);

    [[nodiscard]] const TagEditorFacts& facts() const { return facts_; }
    [[nodiscard]] const std::optional<std::string>& parentId() const { return parentId_; }
    // Null where the sheet has none.
    [[nodiscard]] ParentPicker* parentPicker() const { return parentPicker_; }
    [[nodiscard]] QPushButton* removeButton() const { return removeButton_; }

private:
    TagEditor(AppModel& model, std::optional<Tag> tag, std::optional<std::string> parentId, OpenAddress openAddress,
              QWidget* parent);

    void buildReadOnly();
    void buildEditable();
    void showParentChoices();

    void modelChanged() override;
    void showNameState() override;
    void save() override;
    void remove();

    std::optional<Tag> tag_;
    std::optional<std::string> parentId_;
    TagEditorFacts facts_;
    bool tagsChanged_ = true;
    ParentPicker* parentPicker_ = nullptr;
    QPushButton* removeButton_ = nullptr;
};

}  // namespace vevu
