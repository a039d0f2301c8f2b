/*
 * Shows one person with their details, and lets the user edit or delete them and open their files.
 * The model's people drive it: personsChanged copies the current person into person_, and render
 * brings the widgets in line with that copy and with the editing, saving and problem state. Typed
 * fields collect in change_ until save sends them, while photo and file changes are sent at once;
 * failures come back as a sentence to show. Files are decrypted on a worker, and opening_ decides
 * whether the finished copy may still be shown.
 */
#include "Vevu/screens/people/PersonHeader.hpp"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/vault/OpenedFiles.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/people/FilePreview.hpp"
#include "Vevu/screens/people/LinkButton.hpp"
#include "Vevu/screens/people/PeopleDeletion.hpp"
#include "Vevu/screens/people/PeopleTexts.hpp"
#include "Vevu/screens/people/PersonDetails.hpp"
#include "Vevu/screens/people/PersonFileCopy.hpp"
#include "Vevu/screens/people/PersonFilesSection.hpp"
#include "Vevu/screens/people/PersonPhoto.hpp"
#include "forms/FormSection.hpp"
#include "forms/PersonFieldsForm.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"

namespace vevu {

namespace {

const QString editTitle = QStringLiteral("Edit");
const QString saveTitle = QStringLiteral("Save");
const QString addPhotoTitle = QStringLiteral("Add photo…");
const QString changePhotoTitle = QStringLiteral("Change photo…");
const QString removePhotoTitle = QStringLiteral("Remove photo");
const QString deletePersonTitle = QStringLiteral("Delete person…");

// The visible title goes through mnemonicSafe while assistive technology gets it unchanged.
// Auto-default is off so that, inside a dialog, merely focusing one of these buttons does not make
// it the one Return presses.
QPushButton* button(const QString& title, QWidget* parent) {
    auto* made = new QPushButton(mnemonicSafe(title), parent);
    made->setAccessibleName(title);
    made->setAutoDefault(false);
    return made;
}

TextLabel* line(TextStyle style, QWidget* parent) {
    auto* label = new TextLabel(QString(), style, ColorRole::secondary, parent);
    label->hide();
    return label;
}

// An empty text also hides the label, so it takes up no line or spacing in its column.
void showText(TextLabel& label, const QString& text) {
    label.setText(text);
    label.setVisible(!text.isEmpty());
}

std::string couldNotOpen(const std::string& name) { return "Could not open " + name + "."; }

// What the preview needs of a file: everything but its content.
PersonFile withoutContent(PersonFile file) {
    // The parameter is a copy, so clearing its content leaves the person's own file untouched. The
    // result travels with the opening, and a second set of large buffers would be carried along
    // for nothing.
    file.stored.reset();
    file.bytes.reset();
    return file;
}

}  // namespace

// Gathers what reaches outside the widget, such as the file picker, the folder for opened files
// and the writer of copies. The longer constructor accepts another set, and the code below checks
// the callables it uses from it before calling them.
PersonHeaderParts defaultPersonHeaderParts(AppModel& model) {
    return PersonHeaderParts{.seams = defaultScreenSeams(model),
                             .openedFiles = [] { return openedfiles::folder(); },
                             .writeCopy = person_file_copy::write};
}

PersonHeader::PersonHeader(AppModel& model, const VaultPerson& person, QWidget* parent)
    : PersonHeader(model, person, defaultPersonHeaderParts(model), parent) {}

PersonHeader::PersonHeader(AppModel& model, const VaultPerson& person, PersonHeaderParts parts, QWidget* parent)
    : QWidget(parent), model_(model), parts_(std::move(parts)), person_(person), follower_(*this, [this] {
          personsChanged();
      }) {
    setObjectName(QStringLiteral("PersonHeader"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new VevuCard(padding, this);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
    buildTopRow(*column_);
    problemLabel_ = new TextLabel(QString(), TextStyle::callout, ColorRole::accentText, content);
    problemLabel_->hide();
    column_->addWidget(problemLabel_);
    card->setContent(content);
    outer->addWidget(card);

    // The shortcut works while the focus is in the header or one of its children, so it does not
    // take the key from the rest of the window. It bypasses the button, so the button's enabled
    // state is checked here: a blank name or a save under way blocks both routes alike.
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [this] {
        if (editing_ && save_->isEnabled()) save();
    });

    // A change in people runs the callback given to follower_ above, while the key has a callback
    // of its own. The render that follows fills the labels, which are still empty at this point.
    follower_.follow(model_.people);
    follower_.follow(model_.dek, [this] { keyChanged(); });
    render();
}

PersonHeader::~PersonHeader() {
    // An opening still under way finds the header gone and removes its copy.
    if (previewDialog_) {
        // Disconnecting first keeps the dialog's end from calling previewClosed on a header that
        // is being destroyed. The copy it showed is removed below instead.
        previewDialog_->disconnect(this);
        delete previewDialog_.data();
    }
    if (preview_) person_file_copy::remove(*preview_);
}

// The form's widgets and the dialogs come and go. These guarded pointers turn null when their
// widget is deleted, so a caller must expect null, for example from fieldsForm() outside editing.
PersonFieldsForm* PersonHeader::fieldsForm() const { return fields_.data(); }
PersonFilesSection* PersonHeader::filesSection() const { return files_.data(); }
QPushButton* PersonHeader::photoButton() const { return photoButton_.data(); }
QPushButton* PersonHeader::removePhotoButton() const { return removePhotoButton_.data(); }
QPushButton* PersonHeader::deletePersonButton() const { return deletePerson_.data(); }
QMessageBox* PersonHeader::deleteQuestion() const { return deleteQuestion_.data(); }
FilePreview* PersonHeader::previewDialog() const { return previewDialog_.data(); }

void PersonHeader::buildTopRow(QVBoxLayout& column) {
    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    photo_ = new PersonPhoto(model_, photoSize, top);
    row->addWidget(photo_, 0, Qt::AlignTop);

    auto* lines = new QWidget(top);
    auto* stack = new QVBoxLayout(lines);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    name_ = new TextLabel(QString(), TextStyle::title3, ColorRole::primary, lines);
    name_->setWeight(QFont::DemiBold);
    subtitle_ = line(TextStyle::callout, lines);
    stack->addWidget(name_);
    stack->addWidget(subtitle_);

    details_ = new QWidget(lines);
    auto* details = new QVBoxLayout(details_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(4);
    // The link rows sit in a container of their own, so renderDetails can clear them all without
    // touching the birthday, notes and file count beneath.
    auto* links = new QWidget(details_);
    linkRows_ = new QVBoxLayout(links);
    linkRows_->setContentsMargins(0, 0, 0, 0);
    linkRows_->setSpacing(4);
    details->addWidget(links);
    birthday_ = line(TextStyle::caption, details_);
    notes_ = line(TextStyle::callout, details_);
    notes_->setContentsMargins(0, 2, 0, 0);
    fileCount_ = line(TextStyle::caption, details_);
    details->addWidget(birthday_);
    details->addWidget(notes_);
    details->addWidget(fileCount_);
    stack->addWidget(details_);
    row->addWidget(lines, 1, Qt::AlignTop);

    edit_ = button(editTitle, top);
    cancel_ = button(people_texts::cancel, top);
    save_ = button(saveTitle, top);
    save_->setDefault(true);
    save_->setToolTip(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));
    for (QPushButton* each : {edit_, cancel_, save_}) row->addWidget(each, 0, Qt::AlignTop);
    connect(edit_, &QPushButton::clicked, this, [this] { edit(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    column.addWidget(top);
}

void PersonHeader::buildForm() {
    // With a form in place this does nothing, so render can call it on every pass. The fields take
    // their values from change_ when they are built, so showing fresh values needs dropForm first,
    // as in edit.
    if (form_) return;
    form_ = new FormColumn;
    form_->setFixedHeight(formIdealHeight);

    auto* photoSection = new FormSection(QStringLiteral("Photo"));
    auto* photoRow = new QWidget;
    auto* photoButtons = new QHBoxLayout(photoRow);
    photoButtons->setContentsMargins(0, 0, 0, 0);
    photoButton_ = button(addPhotoTitle, photoRow);
    removePhotoButton_ = button(removePhotoTitle, photoRow);
    photoButtons->addWidget(photoButton_);
    photoButtons->addWidget(removePhotoButton_);
    photoButtons->addStretch(1);
    connect(photoButton_, &QPushButton::clicked, this, [this] { choosePhoto(); });
    connect(removePhotoButton_, &QPushButton::clicked, this, [this] { removePhoto(); });
    photoSection->addRow(photoRow);
    form_->addSection(photoSection);

    fields_ = new PersonFieldsForm(change_, [this] { return model_.runtime().clock().nowMillis(); });
    connect(fields_.data(), &PersonFieldsForm::changeEdited, this, [this](const PersonChange& change) {
        change_ = change;
        // A name made of blanks alone counts as empty: "  " keeps Save disabled, while "Mia"
        // enables it unless a save is running. Just the button is updated here, as nothing else on
        // show depends on the typed fields.
        save_->setEnabled(!saving_ && !QString::fromStdString(change_.name).trimmed().isEmpty());
    });
    form_->addSection(fields_);

    files_ = new PersonFilesSection({.open = [this](const std::string& id) { openFile(id); },
                                     .remove = [this](const std::string& id) { removeFile(id); },
                                     .add = [this] { addFiles(); }});
    form_->addSection(files_);

    auto* deleteSection = new FormSection;
    deletePerson_ = button(deletePersonTitle, deleteSection);
    connect(deletePerson_, &QPushButton::clicked, this, [this] { askToDelete(); });
    deleteSection->addRow(deletePerson_);
    form_->addSection(deleteSection);
    column_->addWidget(form_);
}

// Deleting null is harmless, so this may be called when no form was built. Afterwards form_ reads
// as null and the next buildForm makes a new one.
void PersonHeader::dropForm() { delete form_.data(); }

void PersonHeader::personsChanged() {
    // The person is looked up by id, since their position in the list can shift when others are
    // added, removed or renamed.
    const std::vector<VaultPerson>& people = model_.people.get();
    const auto found = std::ranges::find(people, person_.id, &VaultPerson::id);
    // A person gone from the vault stays as last shown until the page goes.
    if (found != people.end() && !(*found == person_)) person_ = *found;
    // change_ is left alone, so an update that arrives during editing does not overwrite what the
    // user has typed.
    render();
}

void PersonHeader::keyChanged() {
    // A key that arrives needs no action here; only its loss does. Zero below means that no
    // opening is awaited, so a copy still being written is removed when it reaches opened.
    if (model_.dek->has_value()) return;
    // Locked: nothing decrypted stays on screen or on disk.
    opening_ = 0;
    closePreview();
}

// Runs after each change of state and sets the widgets from the fields, so callers change the
// fields first and need not track which labels are affected.
void PersonHeader::render() {
    const QString name = QString::fromStdString(person_.name);
    name_->setText(name);
    showText(*subtitle_, person_details::subtitle(person_));
    photo_->setPerson(person_);
    edit_->setVisible(!editing_);
    edit_->setAccessibleName(editTitle + QLatin1Char(' ') + name);
    cancel_->setVisible(editing_);
    save_->setVisible(editing_);
    save_->setEnabled(!saving_ && !QString::fromStdString(change_.name).trimmed().isEmpty());
    problemLabel_->setText(problem_ ? QString::fromStdString(*problem_) : QString());
    problemLabel_->setVisible(problem_.has_value());
    details_->setVisible(!editing_);
    // Only the half on show is refreshed. The other one catches up in the render that follows a
    // switch of editing_.
    if (!editing_) renderDetails();
    if (editing_) renderForm();
}

void PersonHeader::renderDetails() {
    const std::vector<person_details::ContactLink> links = person_details::contactLinks(person_);
    // The rows stay when the number of links and each one's text and address match in order. An
    // unrelated change, such as new notes, then leaves a focused link in place.
    bool same = links.size() == links_.size();
    for (std::size_t index = 0; same && index < links.size(); ++index) {
        same = links_[index]->label().toStdString() == links[index].text &&
               links_[index]->property("url").toString().toStdString() == links[index].url;
    }
    if (!same) {
        // takeAt gives up the layout item but does not delete its widget, so both are deleted
        // here. links_ points into those rows and has to be cleared before anything reads it
        // again.
        while (QLayoutItem* item = linkRows_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        links_.clear();
        for (const person_details::ContactLink& link : links) {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            // The click handler holds a copy of the link, because the local list ends with this
            // call.
            auto* open = new LinkButton(
                QString::fromStdString(link.text), TextStyle::callout, [this, link] { openLink(link.text, link.url); },
                row);
            // The address is stored on the button so that the comparison above can read it back on
            // the next pass.
            open->setProperty("url", QString::fromStdString(link.url));
            open->setAccessibleDescription(QString::fromStdString(link.label));
            auto* label =
                new TextLabel(QString::fromStdString(link.label), TextStyle::caption, ColorRole::secondary, row);
            layout->addWidget(open, 0, Qt::AlignVCenter);
            layout->addWidget(label, 0, Qt::AlignVCenter);
            layout->addStretch(1);
            linkRows_->addWidget(row);
            links_.push_back(open);
        }
    }
    showText(*birthday_,
             person_.birthday ? QStringLiteral("Birthday ") + QString::fromStdString(*person_.birthday) : QString());
    showText(*notes_, person_.notes ? QString::fromStdString(*person_.notes) : QString());
    showText(*fileCount_, person_details::fileCount(person_.files.size()));
}

void PersonHeader::renderForm() {
    // This comes first because the photo buttons and files_ do not exist before it. The fields
    // form is not refreshed below, which keeps the typed text and the cursor.
    buildForm();
    // The title depends on whether a photo exists, and the accessible name has to be set along
    // with it, since button() fixed it to the first title.
    photoButton_->setText(mnemonicSafe(person_.avatar ? changePhotoTitle : addPhotoTitle));
    photoButton_->setAccessibleName(person_.avatar ? changePhotoTitle : addPhotoTitle);
    removePhotoButton_->setVisible(person_.avatar.has_value());
    files_->setFiles(person_.files);
}

// An empty value clears the problem on show. A successful edit passes one, so an earlier sentence
// goes away then.
void PersonHeader::setProblem(std::optional<std::string> problem) {
    problem_ = std::move(problem);
    render();
}

void PersonHeader::edit() {
    // The order matters: change_ is filled before buildForm hands it to the fields, and dropForm
    // discards any form still holding the values of an earlier edit.
    change_ = PersonChange::from(person_);
    problem_.reset();
    editing_ = true;
    dropForm();
    buildForm();
    render();
}

// The typed values stay in change_ but are lost in effect, as the next edit starts again from
// person_. Photo and file changes made meanwhile were sent separately and are not undone.
void PersonHeader::cancel() {
    editing_ = false;
    dropForm();
    render();
}

void PersonHeader::save() {
    if (!editing_ || saving_ || QString::fromStdString(change_.name).trimmed().isEmpty()) return;
    // Set before the edit starts, so a second click or shortcut cannot send the same change again.
    // The render then disables Save until saved reports back.
    saving_ = true;
    render();
    startModelAction(*this, model_, model_.editPeople(AppModel::updatePersonEdit(person_.id, change_)),
                     [this](std::optional<std::string> failure) { saved(std::move(failure)); });
}

// On failure the form stays open with what was typed and the sentence is shown, so the user can
// try again; on success it closes. saving_ is reset in both cases and before the render, which
// works out from it whether Save is enabled.
void PersonHeader::saved(std::optional<std::string> failure) {
    problem_ = std::move(failure);
    saving_ = false;
    if (!problem_ && editing_) {
        editing_ = false;
        dropForm();
    }
    render();
}

// The shared route for photo and file edits. Unlike save it leaves saving_ and the form alone, so
// the user can go on typing while such an edit runs.
void PersonHeader::startEdit(AppModel::OrganizeEdit edit) {
    startModelAction(*this, model_, model_.editPeople(std::move(edit)),
                     [this](std::optional<std::string> failure) { setProblem(std::move(failure)); });
}

void PersonHeader::choosePhoto() {
    if (!parts_.seams.pickFiles) return;
    // The picker answers later through photoChosen, so nothing about the person is captured here;
    // the id is read when the choice arrives.
    startModelAction(*this, model_, parts_.seams.pickFiles(),
                     [this](std::vector<std::filesystem::path> chosen) { photoChosen(chosen); });
}

void PersonHeader::photoChosen(const std::vector<std::filesystem::path>& chosen) {
    if (chosen.empty() || !model_.fileIntake) return;
    // The picker can return several files, but a person has one photo, so the first is taken and
    // the rest are ignored.
    FileIntake::Loaded loaded = model_.fileIntake->load(chosen.front());
    // A photo that cannot be read says why, as the files do.
    if (loaded.error) {
        setProblem(std::move(loaded.error));
        return;
    }
    if (!loaded.attachment) return;
    startEdit(AppModel::setPersonAvatarEdit(person_.id, std::move(*loaded.attachment)));
}

// The edit that sets a photo also removes it when given none.
void PersonHeader::removePhoto() { startEdit(AppModel::setPersonAvatarEdit(person_.id, std::nullopt)); }

void PersonHeader::askToDelete() {
    // The pointer is set while a question is open and turns null once the closed box is deleted,
    // so repeated clicks do not stack up questions.
    if (deleteQuestion_) return;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    // The question contains the person's name, and with automatic format detection a name such as
    // "<b>Mia</b>" would be shown as markup.
    box->setTextFormat(Qt::PlainText);
    const QString question = QStringLiteral("Delete ") + QString::fromStdString(person_.name) + QLatin1Char('?');
    box->setWindowTitle(question);
    box->setText(question);
    box->setInformativeText(people_texts::deleteMessage);
    QPushButton* confirm = box->addButton(mnemonicSafe(people_texts::deleteButton), QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(QMessageBox::Cancel);
    // Cancel is the default as well as the escape button, so neither Return nor Escape straight
    // after opening deletes anyone.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(confirm, &QPushButton::clicked, this, [this] { deletePerson(); });
    deleteQuestion_ = box;
    // open() returns at once instead of waiting for the answer; the deletion starts from the
    // connection made above.
    box->open();
}

void PersonHeader::deletePerson() {
    startModelAction(*this, model_, deletePeople(model_, {person_.id}),
                     [this](std::optional<std::string> failure) { setProblem(std::move(failure)); });
}

void PersonHeader::addFiles() {
    if (!parts_.seams.pickFiles) return;
    startModelAction(*this, model_, parts_.seams.pickFiles(),
                     [this](std::vector<std::filesystem::path> chosen) { filesChosen(chosen); });
}

void PersonHeader::filesChosen(const std::vector<std::filesystem::path>& chosen) {
    if (chosen.empty() || !model_.fileIntake) return;
    std::vector<IncomingAttachment> read;
    std::optional<std::string> firstSentence;
    // A file that cannot be read does not hold back the others. If the second and third of three
    // fail, the first is still added, and the sentence kept is the second's.
    for (const std::filesystem::path& file : chosen) {
        FileIntake::Loaded loaded = model_.fileIntake->load(file);
        if (loaded.attachment) read.push_back(std::move(*loaded.attachment));
        if (loaded.error && !firstSentence) firstSentence = std::move(loaded.error);
    }
    if (firstSentence) setProblem(std::move(firstSentence));
    if (read.empty()) return;
    startEdit(AppModel::addPersonFilesEdit(person_.id, std::move(read)));
}

void PersonHeader::removeFile(const std::string& fileId) {
    startEdit(AppModel::removePersonFileEdit(person_.id, fileId));
}

// The pointer leads into person_.files and holds only until person_ is next replaced, so it must
// not be kept across an asynchronous step. openFile copies what it needs for that reason.
const PersonFile* PersonHeader::fileWithId(const std::string& fileId) const {
    const auto found = std::ranges::find(person_.files, fileId, &PersonFile::id);
    return found != person_.files.end() ? &*found : nullptr;
}

void PersonHeader::failToOpen(const std::string& name) { setProblem(couldNotOpen(name)); }

void PersonHeader::openFile(const std::string& fileId) {
    const PersonFile* file = fileWithId(fileId);
    if (file == nullptr) return;
    const std::optional<crypto::SymmetricKey>& key = model_.dek.get();
    const std::optional<std::filesystem::path> folder = parts_.openedFiles ? parts_.openedFiles() : std::nullopt;
    // A locked vault, no folder to write to and no writer all end in the same sentence, before any
    // work is started.
    if (!key || !folder || !parts_.writeCopy) {
        failToOpen(file->filename);
        return;
    }
    // openings_ numbers the openings and opening_ holds the one still awaited. If file A is opened
    // as 1 and file B as 2 before A is ready, opening_ is 2, and A's copy arriving with 1 is
    // discarded in opened.
    const std::uint64_t opening = ++openings_;
    opening_ = opening;
    // Decrypted and written off the main thread: a large file never stalls
    // the page.
    auto run = [header = QPointer<PersonHeader>(this), opening, shown = withoutContent(*file), sealed = *file,
                key = *key, folder = *folder, writeCopy = parts_.writeCopy]() mutable -> async::Task<> {
        // The work owns its file, key, folder and writer and does not touch the header, which can
        // change or be deleted on the main thread in the meantime.
        auto work = [sealed = std::move(sealed), key = std::move(key), folder = std::move(folder),
                     writeCopy = std::move(writeCopy)] { return writeCopy(sealed, key, folder); };
        std::optional<std::filesystem::path> copy = co_await async::offMain(work);
        if (!header) {
            if (copy) person_file_copy::remove(*copy);
            co_return;
        }
        header->opened(opening, shown, std::move(copy));
    };
    (void)async::spawn(model_.runtime(), std::move(run));
}

void PersonHeader::opened(std::uint64_t opening, const PersonFile& file, std::optional<std::filesystem::path> copy) {
    if (opening != opening_) {
        // A newer opening, or the vault locked meanwhile: this copy is not
        // to be shown.
        if (copy) person_file_copy::remove(*copy);
        return;
    }
    // The awaited opening has arrived, so nothing is pending from here on, whether or not a copy
    // was made.
    opening_ = 0;
    if (!copy) {
        failToOpen(file.filename);
        return;
    }
    showPreview(file, *copy);
}

void PersonHeader::showPreview(const PersonFile& file, const std::filesystem::path& copy) {
    if (previewDialog_) {
        // Without this the old dialog's end could reach previewClosed, which would clear the state
        // this method is about to set.
        previewDialog_->disconnect(this);
        delete previewDialog_.data();
    }
    // The copy shown before goes as this one replaces it.
    if (preview_) person_file_copy::remove(*preview_);
    // From here the header is responsible for removing the copy, which happens when the dialog
    // closes, another file replaces it, the key goes or the header is destroyed.
    preview_ = copy;
    auto* dialog = new FilePreview({.copy = copy, .name = file.filename, .mimeType = file.mimeType, .size = file.size},
                                   parts_.seams.openFile, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog] { previewClosed(dialog); });
    previewDialog_ = dialog;
    dialog->show();
}

void PersonHeader::previewClosed(const FilePreview* dialog) {
    // A signal from a dialog that has already been replaced must not remove the copy now on show.
    // The pointer is compared and never dereferenced.
    if (dialog != previewDialog_.data()) return;
    // Cleared by hand, because a dialog deleted on close lives on until the event loop gets to it
    // and the guarded pointer would stay set until then.
    previewDialog_ = nullptr;
    if (preview_) person_file_copy::remove(*preview_);
    preview_.reset();
}

void PersonHeader::closePreview() {
    if (previewDialog_) {
        // Rejecting the dialog emits finished, which runs previewClosed, and that removes the copy
        // and clears preview_. The lines below serve the case without a dialog.
        previewDialog_->reject();
        return;
    }
    if (preview_) person_file_copy::remove(*preview_);
    preview_.reset();
}

void PersonHeader::openLink(const std::string& text, const std::string& url) {
    // A missing opener counts as a failed one. The sentence names the text the user clicked, not
    // the address built from it.
    if (parts_.seams.openAddress && parts_.seams.openAddress(url)) return;
    setProblem(couldNotOpen(text));
}

}  // namespace vevu
