/*
 * Edits one PersonChange, kept in change_, which the fields only mirror. A user's edit goes
 * through edit(), which alters change_, shows it in the fields again and then emits changeEdited.
 * setChange() replaces the value from outside and emits nothing. Because each edit shows
 * everything again, showChange() leaves a text field alone when it already holds the right text.
 */
#include "forms/PersonFieldsForm.hpp"

#include <QLineEdit>
#include <QVBoxLayout>

#include "forms/ContactRows.hpp"
#include "forms/FormSection.hpp"
#include "forms/GrowingTextEdit.hpp"
#include "forms/WebsiteRows.hpp"
#include "kit/IconTextButton.hpp"
#include "model/VevuIds.hpp"

namespace vevu {

namespace {

constexpr int notesMinimumLines = 3;
constexpr int notesMaximumLines = 10;

std::vector<std::string> labelList(const auto& labels) { return {labels.begin(), labels.end()}; }

// The new id tells apart two blank contacts that have the same label.
LabeledContact newContact(std::string_view label) { return {VevuIds::newId("contact"), {}, std::string(label)}; }

void showText(QLineEdit& field, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    // setText() moves the cursor to the end and clears the undo history. While the user types, the
    // field already matches, so it is not touched.
    if (field.text() != shown) field.setText(shown);
}

}  // namespace

PersonFieldsForm::PersonFieldsForm(PersonChange change, BirthdayRow::Clock now, QWidget* parent)
    : QWidget(parent), change_(std::move(change)), now_(std::move(now)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(FormColumn::sectionGap);
    buildDetails();
    buildEmails();
    buildPhones();
    buildWebsites();
    buildNotes();
    // Comes last because showChange() uses the widgets of all five builders without a null check.
    showChange();
}

FormSection& PersonFieldsForm::addSection(const QString& header, const QString& footer) {
    auto* section = new FormSection(header, footer, this);
    // Sections appear in the order they are added, so the order of the build calls is the order on
    // screen. The constructor must have set the layout first.
    layout()->addWidget(section);
    sections_.push_back(section);
    return *section;
}

// The pointer to member lets one function serve name, company and title. It names a field, not an
// address, so it stays right when setChange() replaces change_.
QLineEdit& PersonFieldsForm::addTextField(FormSection& section, const QString& title,
                                          std::string PersonChange::*field) {
    auto* line = new QLineEdit(&section);
    line->setPlaceholderText(title);
    line->setAccessibleName(title);
    // textEdited fires for the user's typing but not for setText(), so showChange() cannot set off
    // another edit here.
    connect(line, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        edit([&](PersonChange& change) { change.*field = text.toStdString(); });
    });
    section.addRow(line);
    return *line;
}

void PersonFieldsForm::buildDetails() {
    FormSection& section = addSection({}, tr("Renaming updates @mentions in thoughts that already tag this person."));
    nameField_ = &addTextField(section, tr("Name"), &PersonChange::name);
    companyField_ = &addTextField(section, tr("Company"), &PersonChange::company);
    titleField_ = &addTextField(section, tr("Title"), &PersonChange::title);
    birthdayRow_ = new BirthdayRow(
        [this](const std::string& value) { edit([&](PersonChange& change) { change.birthday = value; }); }, now_,
        &section);
    section.addRow(birthdayRow_);
}

void PersonFieldsForm::buildEmails() {
    FormSection& section = addSection(tr("Emails"));
    emailRows_ = new ContactRows(
        labelList(LabeledContact::emailLabels), QStringLiteral("jane.doe@example.com"), true,
        [this](const std::vector<LabeledContact>& items) {
            // The rows hand over their whole list, which replaces the old one, so removals and
            // label changes need no handling of their own.
            edit([&](PersonChange& change) { change.emails = items; });
        },
        &section);
    section.addRow(emailRows_);
    addEmailButton_ = new IconTextButton(
        QStringLiteral("plus"), tr("Add email"), ColorRole::accent,
        [this] { edit([](PersonChange& change) { change.emails.push_back(newContact("email")); }); }, &section);
    section.addRow(addEmailButton_);
}

void PersonFieldsForm::buildPhones() {
    FormSection& section = addSection(tr("Phones"));
    phoneRows_ = new ContactRows(
        labelList(LabeledContact::phoneLabels), QStringLiteral("+1 555 555 0100"), false,
        [this](const std::vector<LabeledContact>& items) {
            edit([&](PersonChange& change) { change.phones = items; });
        },
        &section);
    section.addRow(phoneRows_);
    addPhoneButton_ = new IconTextButton(
        QStringLiteral("plus"), tr("Add phone"), ColorRole::accent,
        [this] { edit([](PersonChange& change) { change.phones.push_back(newContact("mobile")); }); }, &section);
    section.addRow(addPhoneButton_);
}

void PersonFieldsForm::buildWebsites() {
    FormSection& section = addSection(tr("Websites"));
    websiteRows_ = new WebsiteRows(
        [this](const std::vector<std::string>& websites) {
            edit([&](PersonChange& change) { change.websites = websites; });
        },
        &section);
    section.addRow(websiteRows_);
    addWebsiteButton_ = new IconTextButton(
        QStringLiteral("plus"), tr("Add website"), ColorRole::accent,
        [this] { edit([](PersonChange& change) { change.websites.emplace_back(); }); }, &section);
    section.addRow(addWebsiteButton_);
}

void PersonFieldsForm::buildNotes() {
    FormSection& section = addSection(tr("General notes"));
    notesField_ = new GrowingTextEdit(notesMinimumLines, notesMaximumLines, &section);
    notesField_->setPlaceholderText(tr("Context you want next to their name"));
    notesField_->setAccessibleName(tr("Context you want next to their name"));
    connect(notesField_, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit has no signal for user edits alone: textChanged also fires for
        // setPlainText(). Without this check, showing a change from outside would count as an edit
        // and emit changeEdited.
        if (showing_) return;
        edit([&](PersonChange& change) { change.notes = notesField_->toPlainText().toStdString(); });
    });
    section.addRow(notesField_);
}

void PersonFieldsForm::setChange(PersonChange change) {
    // Emits nothing, so an owner can pass a value back in response to changeEdited without
    // starting a loop.
    change_ = std::move(change);
    showChange();
}

// The signal goes last, so a listener finds the fields already matching the value it receives.
void PersonFieldsForm::edit(const std::function<void(PersonChange&)>& apply) {
    apply(change_);
    showChange();
    emit changeEdited(change_);
}

void PersonFieldsForm::showChange() {
    showing_ = true;
    showText(*nameField_, change_.name);
    showText(*companyField_, change_.company);
    showText(*titleField_, change_.title);
    if (birthdayRow_->value() != change_.birthday) birthdayRow_->setValue(change_.birthday);
    emailRows_->setItems(change_.emails);
    phoneRows_->setItems(change_.phones);
    websiteRows_->setWebsites(change_.websites);
    const QString notes = QString::fromStdString(change_.notes);
    // setPlainText() would reset the cursor and undo history, so notes that already match are left
    // alone as the user types.
    if (notesField_->toPlainText() != notes) notesField_->setPlainText(notes);
    showing_ = false;
}

}  // namespace vevu
