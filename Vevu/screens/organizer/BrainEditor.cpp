/*
 * Edits one brain, or makes a new one, in a sheet whose sections depend on facts derived from the
 * model. The fields work on their own copies (color_, emoji_, parentId_ and the name field), which
 * reach the model only when save builds a change from them. A shared brain gets a read-only row
 * instead, so the name, colour, mark and parent widgets are then missing and the methods that
 * touch them check for null. When the model changes, the facts and parent choices are worked out
 * again while the user's unsaved choices stay.
 */
#include "Vevu/screens/organizer/BrainEditor.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "Vevu/screens/organizer/ChoiceGrid.hpp"
#include "Vevu/screens/organizer/ParentPicker.hpp"
#include "Vevu/screens/organizer/StyleCells.hpp"
#include "Vevu/screens/organizer/WebLinkRow.hpp"
#include "forms/FormSection.hpp"
#include "kit/BrainMark.hpp"
#include "kit/PlainText.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"
#include "planning/Nesting.hpp"
#include "writes/BrainWrites.hpp"

namespace vevu {

namespace {

namespace brain_text = brain_editor_text;

constexpr double readOnlyMarkSize = 18;
constexpr int readOnlyRowSpacing = 10;

// Always yields a brain: an id the model no longer has gives a nameless one with that id, so the
// sheet still opens as an edit and not as a new brain.
std::optional<Brain> brainWithId(const AppModel& model, const std::string& id) {
    const std::vector<Brain>& brains = model.brains.get();
    const auto found = std::ranges::find(brains, id, &Brain::id);
    if (found != brains.end()) return *found;
    Brain gone;
    gone.id = id;
    gone.name.clear();
    return gone;
}

// Every mark offered, in order: none, the drawn marks, the emoji.
std::vector<std::optional<std::string>> offeredMarks() {
    std::vector<std::optional<std::string>> marks{std::nullopt};
    for (const std::string_view mark : BrainStyle::customMarks) marks.emplace_back(std::string(mark));
    for (const std::string_view mark : BrainStyle::emojis) marks.emplace_back(std::string(mark));
    return marks;
}

QPushButton* formButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(mnemonicSafe(title), parent);
    button->setFlat(true);
    // Keeps a focused form button from taking Return away from the sheet's save button.
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

}  // namespace

// The brain is copied out of the model here; later changes to it there do not reach the fields.
BrainEditor::BrainEditor(AppModel& model, const std::string& brainId, OpenAddress openAddress, QWidget* parent)
    : BrainEditor(model, brainWithId(model, brainId), std::nullopt, std::move(openAddress), parent) {}

// No brain is passed on, which is what makes save create one; only the parent may be filled in
// beforehand.
BrainEditor::BrainEditor(AppModel& model, NewBrain brain, OpenAddress openAddress, QWidget* parent)
    : BrainEditor(model, std::nullopt, std::move(brain.parentId), std::move(openAddress), parent) {}

// An empty openAddress falls back to the desktop's. The members after brain_ read brain_ and not
// the parameter, which has been moved from, so brain_ must stay declared ahead of them.
BrainEditor::BrainEditor(AppModel& model, std::optional<Brain> brain, std::optional<std::string> parentId,
                         OpenAddress openAddress, QWidget* parent)
    : OrganizerSheet(model, openAddress ? std::move(openAddress) : defaultScreenSeams(model).openAddress, parent),
      brain_(std::move(brain)),
      color_(brain_ ? brain_->color : std::string(BrainStyle::defaultColor)),
      emoji_(brain_ ? brain_->emoji : std::nullopt),
      parentId_(brain_ ? brain_->parentId : std::move(parentId)) {
    setObjectName(QStringLiteral("BrainEditor"));
    // Worked out before anything is built, since the facts decide between the two forms and supply
    // the headers, titles and height used below.
    facts_ = brainEditorFacts(source());
    setWindowTitle(!brain_ ? QStringLiteral("New Brain") : QString::fromStdString(brain_->name));
    if (facts_.shared) {
        buildReadOnly();
    } else {
        buildEditable();
    }
    addSharingSection();
    addActionsSection();
    addButtons(facts_.cancelTitle, facts_.canSave, brainEditorWidth, facts_.height);
    // Both calls come after the building: showFacts uses the sharing and action widgets unchecked,
    // and showNameState needs the buttons.
    showFacts();
    showNameState();

    // Only a change of the brains sets the flag, so a change of account or snapshot does not
    // rebuild the parent choices.
    follow(model.brains, [this] { brainsChanged_ = true; });
    follow(model.account);
    follow(model.remoteSnapshot);
}

BrainEditorSource BrainEditor::source() const {
    const AppModel& model = this->model();
    return BrainEditorSource{
        .brain = brain_,
        .inboxId = VaultWrites::inboxId(model.remoteSnapshot.get()),
        .defaultBrainId = model.defaultBrainId(),
        .signedIn = model.account.get().has_value(),
        .webHost = webHost(),
    };
}

// Reads brain_ without a check, so the facts may say shared only when there is a brain.
void BrainEditor::buildReadOnly() {
    auto* section = new FormSection(QString(), facts_.sharedFooter);
    auto* row = new QWidget(section);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(readOnlyRowSpacing);
    line->addWidget(new BrainMark(*brain_, readOnlyMarkSize, TextStyle::body, row));
    auto* name = new TextLabel(QString::fromStdString(brain_->name), TextStyle::body, ColorRole::primary, row);
    line->addWidget(name, 1);
    section->addRow(row);
    form().addSection(section);
}

void BrainEditor::buildEditable() {
    addNameSection(facts_.nameHeader, brain_text::namePrompt,
                   brain_ ? QString::fromStdString(brain_->name) : QString());
    addColorSection();
    addMarkSection();
    addParentSection();
}

void BrainEditor::addColorSection() {
    auto* section = new FormSection(brain_text::colorHeader);
    colorGrid_ = new ChoiceGrid(12, 6, 8, section);
    const int count = static_cast<int>(BrainStyle::colors.size());
    for (int position = 1; position <= count; ++position) {
        // Positions count from 1 for the swatch while the grid's indexes count from 0: position 1
        // shows colors[0] and is chosen as index 0.
        colorGrid_->addCell(
            new ColorSwatch(std::string(BrainStyle::colors[static_cast<std::size_t>(position - 1)]), position, count));
    }
    const auto chosen =
        std::ranges::find_if(BrainStyle::colors, [&](std::string_view hex) { return sameColor(hex, color_); });
    // A colour outside the palette leaves no swatch chosen, and color_ keeps it until another is
    // picked, so saving does not alter it.
    if (chosen != BrainStyle::colors.end())
        colorGrid_->setChosen(static_cast<int>(chosen - BrainStyle::colors.begin()));
    colorGrid_->onChosen([this](int index) { chooseColor(index); });
    section->addRow(colorGrid_);
    form().addSection(section);
}

void BrainEditor::addMarkSection() {
    auto* section = new FormSection(brain_text::emojiHeader);
    markGrid_ = new ChoiceGrid(10, 4, 4, section);
    const std::string current = emoji_.value_or(std::string());
    int index = 0;
    for (std::optional<std::string>& mark : offeredMarks()) {
        auto* cell = new MarkCell(std::move(mark));
        cell->setColor(color_);
        markGrid_->addCell(cell);
        // No mark compares as empty text, so a brain without one matches the first cell, index 0.
        // A mark that is not offered chooses no cell and stays in emoji_.
        if (cell->mark().value_or(std::string()) == current) markGrid_->setChosen(index);
        ++index;
    }
    markGrid_->onChosen([this](int chosen) { chooseMark(chosen); });
    section->addRow(markGrid_);
    form().addSection(section);
}

void BrainEditor::addParentSection() {
    auto* section = new FormSection();
    // The note and the picker row are both built; showFacts shows one and hides the other.
    inboxNote_ = new TextLabel(brain_text::inboxAtRoot, TextStyle::body, ColorRole::secondary, section);
    section->addRow(inboxNote_);

    auto* row = new ParentPickerRow(brain_text::parentLabel, brain_text::topLevel, section);
    parentRow_ = row;
    parentPicker_ = &row->picker();
    parentPicker_->onPicked([this](const std::optional<std::string>& picked) { parentId_ = picked; });
    section->addRow(row);
    // Set by hand because showParentChoices returns early without it, and the picker would open
    // with no choices.
    brainsChanged_ = true;
    showParentChoices();
    form().addSection(section);
}

void BrainEditor::addSharingSection() {
    // The footer starts as a blank placeholder; showFacts puts the real text in.
    sharingSection_ = new FormSection(QString(), QStringLiteral(" "));
    sharingRow_ = new WebLinkRow(QStringLiteral("person.2"), sharingSection_);
    connect(sharingRow_, &QAbstractButton::clicked, this, [this] { openBrainsPage(); });
    sharingSection_->addRow(sharingRow_);
    form().addSection(sharingSection_);
}

void BrainEditor::addActionsSection() {
    actionsSection_ = new FormSection();
    defaultButton_ = formButton(facts_.defaultTitle, actionsSection_);
    connect(defaultButton_, &QPushButton::clicked, this, [this] { makeDefault(); });
    actionsSection_->addRow(defaultButton_);
    removeButton_ = formButton(brain_text::remove, actionsSection_);
    vevuDestructive(*removeButton_);
    connect(removeButton_, &QPushButton::clicked, this, [this] { remove(); });
    actionsSection_->addRow(removeButton_);
    form().addSection(actionsSection_);
}

void BrainEditor::showFacts() {
    // These two widgets exist only in the editable form, and they are created together, so one
    // check covers both.
    if (parentRow_ != nullptr) {
        parentRow_->setVisible(facts_.showsParentPicker);
        inboxNote_->setVisible(!facts_.showsParentPicker);
    }
    sharingSection_->setVisible(facts_.showsSharing);
    sharingRow_->setTitle(facts_.sharingTitle);
    sharingRow_->setHint(facts_.sharingHint);
    if (TextLabel* footer = sharingSection_->footer()) footer->setText(facts_.sharingFooter);
    actionsSection_->setVisible(facts_.showsActions);
    // Passed through mnemonicSafe again, as in formButton, because a button's setText reads an
    // ampersand as a shortcut mark.
    defaultButton_->setText(mnemonicSafe(facts_.defaultTitle));
    defaultButton_->setEnabled(facts_.defaultEnabled);
    removeButton_->setVisible(facts_.showsRemove);
}

// Derived when the editor opens and when the model's brains change, never
// as the name is typed.
void BrainEditor::showParentChoices() {
    if (parentPicker_ == nullptr || !brainsChanged_) return;
    brainsChanged_ = false;
    const std::optional<std::string> editedId = brain_ ? std::optional(brain_->id) : std::nullopt;
    parentPicker_->setChoices(brainParentChoices(model().brains.get(), editedId));
    // Set again from parentId_ after the choices are replaced, so a parent picked but not yet
    // saved survives a change of the model.
    parentPicker_->setValue(parentId_, parentId_ ? parentLabel(*parentId_) : QString());
}

QString BrainEditor::parentLabel(const std::string& id) const {
    return QString::fromStdString(Nesting::pathLabel(id, model().brains.get(), brainPathSeparator));
}

void BrainEditor::chooseColor(int index) {
    color_ = std::string(BrainStyle::colors[static_cast<std::size_t>(index)]);
    // The marks are drawn in the brain's colour, so each cell is repainted with the new one. The
    // cast holds because addMarkSection puts nothing but MarkCells in this grid.
    if (markGrid_ == nullptr) return;
    for (ChoiceCell* cell : markGrid_->cells()) static_cast<MarkCell*>(cell)->setColor(color_);
}

void BrainEditor::chooseMark(int index) {
    // Read back from the cell, which took over its mark when the grid was built.
    emoji_ = static_cast<MarkCell*>(markGrid_->cells()[static_cast<std::size_t>(index)])->mark();
}

// The facts are renewed first because showFacts only displays them; the name, colour and mark are
// left as the user has them.
void BrainEditor::modelChanged() {
    facts_ = brainEditorFacts(source());
    showFacts();
    showParentChoices();
}

void BrainEditor::showNameState() {
    // The read-only form has no name field, so its save state is left alone.
    if (QLineEdit* field = nameField()) buttons().setSaveDisabled(brainSaveDisabled(field->text(), isBusy()));
    TextLabel* footer = nameFooter();
    if (footer == nullptr) return;
    // The footer doubles as the place for a failed write's message, in red, and returns to the
    // usual hint once there is no failure.
    footer->setText(failure().value_or(brain_text::nameFooter));
    footer->setColorRole(failure() ? ColorRole::red : ColorRole::secondary);
}

void BrainEditor::save() {
    QLineEdit* field = nameField();
    // Checked again here because the press is acted on a turn later, when a write may already be
    // running.
    if (field == nullptr || facts_.shared || isBusy()) return;
    if (trimmedBrainName(field->text()).empty()) return;
    BrainChange change = brainChange(field->text(), color_, emoji_, parentId_, facts_.inbox);
    AppModel& model = this->model();
    // An existing brain is updated by its id; without one the same change creates a brain.
    AppModel::OrganizeEdit edit = brain_ ? AppModel::updateBrainEdit(brain_->id, std::move(change))
                                         : AppModel::createBrainEdit(std::move(change));
    runWrite(Write::save, model.editBrains(std::move(edit)));
}

void BrainEditor::makeDefault() {
    // A brain not yet created has no id to make the default. This goes straight to
    // startModelAction, not through runWrite as saving and removing do.
    if (!brain_) return;
    startModelAction(*this, model(), model().setDefaultBrain(brain_->id));
}

void BrainEditor::remove() {
    // A new, shared or inbox brain is refused before the question is asked; the deletion itself
    // sits in the callback given to confirmRemoval.
    if (!brain_ || facts_.shared || facts_.inbox) return;
    confirmRemoval(brain_text::confirmTitle, brain_text::confirmMessage,
                   [this] { runWrite(Write::removal, model().deleteBrain(brain_->id)); });
}

}  // namespace vevu
