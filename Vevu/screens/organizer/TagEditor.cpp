/*
 * Builds the tag sheet in one of two forms, read-only for a shared tag and editable otherwise, as
 * tagEditorFacts decides once at construction. The public constructors reduce an id or a NewTag to
 * the same private one, where an absent tag_ means a new tag. parentId_ holds the parent to be
 * saved: the picker's callback updates it, and save reads it together with the name field. Changes
 * to the model's tags set tagsChanged_, and the next modelChanged refills the picker.
 */
#include "Vevu/screens/organizer/TagEditor.hpp"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "Vevu/screens/organizer/ParentPicker.hpp"
#include "forms/FormSection.hpp"
#include "forms/IconLabel.hpp"
#include "kit/PlainText.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"
#include "planning/Nesting.hpp"

namespace vevu {

namespace {

namespace tag_text = tag_editor_text;

// Returns a copy, so later changes in the model do not reach the open editor. For an unknown id
// the result carries just that id, which still makes save build an update rather than create a
// tag.
std::optional<Tag> tagWithId(const AppModel& model, const std::string& id) {
    const std::vector<Tag>& tags = model.tags.get();
    const auto found = std::ranges::find(tags, id, &Tag::id);
    if (found != tags.end()) return *found;
    return Tag{id, std::string(), std::nullopt, std::nullopt, std::nullopt};
}

}  // namespace

TagEditor::TagEditor(AppModel& model, const std::string& tagId, OpenAddress openAddress, QWidget* parent)
    : TagEditor(model, tagWithId(model, tagId), std::nullopt, std::move(openAddress), parent) {}

TagEditor::TagEditor(AppModel& model, NewTag tag, OpenAddress openAddress, QWidget* parent)
    : TagEditor(model, std::nullopt, std::move(tag.parentId), std::move(openAddress), parent) {}

// tag_ has to stay declared before parentId_ and facts_, since both are initialised from it. For
// an existing tag its own parent is used and the parentId argument is ignored.
TagEditor::TagEditor(AppModel& model, std::optional<Tag> tag, std::optional<std::string> parentId,
                     OpenAddress openAddress, QWidget* parent)
    : OrganizerSheet(model, openAddress ? std::move(openAddress) : defaultScreenSeams(model).openAddress, parent),
      tag_(std::move(tag)),
      parentId_(tag_ ? tag_->parentId : std::move(parentId)),
      facts_(tagEditorFacts(tag_, webHost())) {
    setObjectName(QStringLiteral("TagEditor"));
    setWindowTitle(!tag_ ? QStringLiteral("New Tag") : QStringLiteral("#") + QString::fromStdString(tag_->name));
    if (facts_.shared) {
        buildReadOnly();
    } else {
        buildEditable();
    }
    addButtons(facts_.cancelTitle, facts_.canSave, tagEditorWidth, facts_.height);
    // Comes after addButtons because it sets the state of the Save button, which is disabled from
    // the start for a new tag with an empty name.
    showNameState();
    // Sets the flag and nothing more; showParentChoices does the work, so a model change that
    // leaves the tags alone does not rebuild the choices.
    follow(model.tags, [this] { tagsChanged_ = true; });
}

void TagEditor::buildReadOnly() {
    auto* section = new FormSection(QString(), facts_.sharedFooter);
    section->addRow(new IconLabel(QStringLiteral("number"), QString::fromStdString(tag_->name), TextStyle::body));
    form().addSection(section);
}

void TagEditor::buildEditable() {
    addNameSection(facts_.nameHeader, tag_text::namePrompt, tag_ ? QString::fromStdString(tag_->name) : QString());

    auto* parentSection = new FormSection();
    auto* row = new ParentPickerRow(tag_text::parentLabel, tag_text::topLevel, parentSection);
    parentPicker_ = &row->picker();
    // Runs for the user's picks alone, so refilling the picker cannot overwrite parentId_.
    parentPicker_->onPicked([this](const std::optional<std::string>& picked) { parentId_ = picked; });
    parentSection->addRow(row);
    form().addSection(parentSection);
    showParentChoices();

    // From here on the sheet is for an existing tag; for a new one removeButton_ stays null.
    if (!facts_.showsRemove) return;
    auto* removeSection = new FormSection();
    removeButton_ = new QPushButton(mnemonicSafe(tag_text::remove), removeSection);
    removeButton_->setFlat(true);
    // A push button in a dialog is auto-default unless told otherwise, and Return could then press
    // it.
    removeButton_->setAutoDefault(false);
    vevuDestructive(*removeButton_);
    connect(removeButton_, &QPushButton::clicked, this, [this] { remove(); });
    removeSection->addRow(removeButton_);
    form().addSection(removeSection);
}

// Derived when the editor opens and when the model's tags change, never as
// the name is typed.
void TagEditor::showParentChoices() {
    if (parentPicker_ == nullptr || !tagsChanged_) return;
    tagsChanged_ = false;
    const std::vector<Tag>& tags = model().tags.get();
    const std::optional<std::string> editedId = tag_ ? std::optional(tag_->id) : std::nullopt;
    parentPicker_->setChoices(tagParentChoices(tags, editedId));
    // Passes parentId_, not the parent in tag_, so a pick not yet saved survives a refresh. The
    // path label is handed over in either case, and the picker shows it when no choice has that
    // id.
    parentPicker_->setValue(
        parentId_,
        parentId_ ? QString::fromStdString(Nesting::pathLabel(*parentId_, tags, tagPathSeparator)) : QString());
}

void TagEditor::modelChanged() { showParentChoices(); }

void TagEditor::showNameState() {
    QLineEdit* field = nameField();
    // The read-only sheet adds no name section, so there is no footer or Save state to update.
    if (field == nullptr) return;
    const TagNameFacts name = tagNameFacts(field->text(), failure(), isBusy());
    buttons().setSaveDisabled(name.saveDisabled);
    nameFooter()->setText(name.footer);
    nameFooter()->setColorRole(name.footerIsFailure ? ColorRole::red : ColorRole::secondary);
}

void TagEditor::save() {
    QLineEdit* field = nameField();
    if (field == nullptr || facts_.shared || isBusy()) return;
    const std::string name = field->text().toStdString();
    // Only the stored form matters here, so failure and busy are given neutral values. A name that
    // normalises to nothing starts no write.
    if (tagNameFacts(field->text(), std::nullopt, false).storedForm.empty()) return;
    AppModel::OrganizeEdit edit =
        tag_ ? AppModel::updateTagEdit(tag_->id, name, parentId_) : AppModel::createTagEdit(name, parentId_);
    runWrite(Write::save, model().editBrains(std::move(edit)));
}

void TagEditor::remove() {
    if (!tag_ || facts_.shared) return;
    // The deletion starts from the callback, not from this call. tag_ is not reassigned after
    // construction, so it still holds the tag by then.
    confirmRemoval(tag_text::confirmTitle, tag_text::confirmMessage,
                   [this] { runWrite(Write::removal, model().deleteTag(tag_->id)); });
}

}  // namespace vevu
