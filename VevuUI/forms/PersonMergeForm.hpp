// The body of the sheet that merges people into one: who survives (the
// keeper), and, for each single-valued field on which the people disagree,
// whose value wins. The sheet owns both answers, a keeper id and a
// resolution map; the form shows them and reports each pick through
// `keeperIdEdited` or `resolutionEdited`. What is combined rather than
// chosen (e-mail addresses, phones, websites, files) is not shown.
//
// The keeper is the first person whose id is the keeper id, else the first
// person. A field's winner is the map's entry, else the keeper. Picking a
// winner writes that field's entry and leaves every other entry as it was;
// nothing is ever removed from the map.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "people/PersonMergeConflict.hpp"
#include "people/PersonMergeField.hpp"
#include "people/VaultPerson.hpp"

class QButtonGroup;
class QVBoxLayout;

namespace vevu {

class FormSection;
class RadioOption;

class PersonMergeForm : public QWidget {
    Q_OBJECT

public:
    // The options of one question, with the person id each one picks.
    struct Question {
        FormSection* section = nullptr;
        std::vector<RadioOption*> options{};
        std::vector<std::string> personIds{};
        QButtonGroup* group = nullptr;
    };

    PersonMergeForm(std::vector<VaultPerson> people, std::string keeperId, PersonMergeResolution resolution,
                    QWidget* parent = nullptr);
    ~PersonMergeForm() override;
    PersonMergeForm(const PersonMergeForm&) = delete;
    PersonMergeForm& operator=(const PersonMergeForm&) = delete;

    void setPeople(std::vector<VaultPerson> people);
    void setKeeperId(std::string keeperId);
    void setResolution(PersonMergeResolution resolution);
    [[nodiscard]] const std::string& keeperId() const { return keeperId_; }
    [[nodiscard]] const PersonMergeResolution& resolution() const { return resolution_; }

    [[nodiscard]] const Question& keepQuestion() const { return keep_; }
    // Null while some field conflicts.
    [[nodiscard]] FormSection* noConflictsNote() const { return note_; }
    // In the order the conflicts come.
    [[nodiscard]] const std::vector<PersonMergeField>& conflictFields() const { return fields_; }
    [[nodiscard]] const Question& conflictQuestion(PersonMergeField field) const;

signals:
    void keeperIdEdited(const std::string& keeperId);
    void resolutionEdited(const vevu::PersonMergeResolution& resolution);

private:
    [[nodiscard]] const VaultPerson* keeper() const;
    void buildKeep();
    // Rebuilds the conflict sections when the conflicts changed, then marks
    // every current choice.
    void showAnswers();
    void buildConflicts(const std::vector<PersonMergeConflict>& conflicts);
    void clearConflicts();
    [[nodiscard]] Question makeQuestion(FormSection& section, std::vector<std::pair<std::string, QString>> options,
                                        std::optional<int> lineLimit);
    void pickKeeper(const std::string& id);
    void pickWinner(PersonMergeField field, const std::string& id);

    std::vector<VaultPerson> people_;
    std::string keeperId_;
    PersonMergeResolution resolution_;
    QVBoxLayout* layout_;
    Question keep_;
    std::optional<std::vector<PersonMergeConflict>> conflicts_;
    FormSection* note_ = nullptr;
    std::vector<PersonMergeField> fields_;
    std::vector<Question> questions_;
};

}  // namespace vevu
