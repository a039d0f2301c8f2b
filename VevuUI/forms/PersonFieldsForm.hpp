// The body of the person editor: the editable fields of one person in five
// sections (details, e-mail addresses, phones, websites, general notes). The
// form edits a PersonChange its owner keeps: every edit reports the whole
// new change through `changeEdited` (typing writes one field, adding or
// removing a row changes one list). It never trims, validates or saves: an
// empty row the user added stays until they remove it.
//
// The owner may set each reported change back (or any other change) at any
// time: a field takes a new text only when its text differs, so the field
// being typed in keeps its focus and caret, and setting emits nothing.
#pragma once

#include <QWidget>

#include <functional>

#include "forms/BirthdayRow.hpp"
#include "people/PersonChange.hpp"

class QLineEdit;

namespace vevu {

class ContactRows;
class FormSection;
class GrowingTextEdit;
class IconTextButton;
class WebsiteRows;

class PersonFieldsForm : public QWidget {
    Q_OBJECT

public:
    explicit PersonFieldsForm(PersonChange change = {}, BirthdayRow::Clock now = {}, QWidget* parent = nullptr);

    void setChange(PersonChange change);
    [[nodiscard]] const PersonChange& change() const { return change_; }

    [[nodiscard]] QLineEdit& nameField() const { return *nameField_; }
    [[nodiscard]] QLineEdit& companyField() const { return *companyField_; }
    [[nodiscard]] QLineEdit& titleField() const { return *titleField_; }
    [[nodiscard]] BirthdayRow& birthdayRow() const { return *birthdayRow_; }
    [[nodiscard]] ContactRows& emailRows() const { return *emailRows_; }
    [[nodiscard]] IconTextButton& addEmailButton() const { return *addEmailButton_; }
    [[nodiscard]] ContactRows& phoneRows() const { return *phoneRows_; }
    [[nodiscard]] IconTextButton& addPhoneButton() const { return *addPhoneButton_; }
    [[nodiscard]] WebsiteRows& websiteRows() const { return *websiteRows_; }
    [[nodiscard]] IconTextButton& addWebsiteButton() const { return *addWebsiteButton_; }
    [[nodiscard]] GrowingTextEdit& notesField() const { return *notesField_; }
    // In order: details, Emails, Phones, Websites, General notes.
    [[nodiscard]] const std::vector<FormSection*>& sections() const { return sections_; }

signals:
    void changeEdited(const vevu::PersonChange& change);

private:
    void buildDetails();
    void buildEmails();
    void buildPhones();
    void buildWebsites();
    void buildNotes();
    [[nodiscard]] FormSection& addSection(const QString& header, const QString& footer = {});
    [[nodiscard]] QLineEdit& addTextField(FormSection& section, const QString& title, std::string PersonChange::*field);
    // Stores the edited change and reports it.
    void edit(const std::function<void(PersonChange&)>& apply);
    void showChange();

    PersonChange change_;
    BirthdayRow::Clock now_;
    bool showing_ = false;
    std::vector<FormSection*> sections_;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* companyField_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    BirthdayRow* birthdayRow_ = nullptr;
    ContactRows* emailRows_ = nullptr;
    IconTextButton* addEmailButton_ = nullptr;
    ContactRows* phoneRows_ = nullptr;
    IconTextButton* addPhoneButton_ = nullptr;
    WebsiteRows* websiteRows_ = nullptr;
    IconTextButton* addWebsiteButton_ = nullptr;
    GrowingTextEdit* notesField_ = nullptr;
};

}  // namespace vevu
