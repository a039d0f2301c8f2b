/*
 * Drives a real PersonMergeForm and checks which options it offers, which one is marked and what
 * it reports. People built by small helpers go into a Sheet, which owns the form and records its
 * two signals; the tests click option buttons or call the setters, then compare the recorded
 * answers with what the form shows. The Sheet never writes an answer back, so a mark that moves
 * after a click was moved by the form itself. Conflict questions list the keeper first while the
 * keep question stays in the order given, so one index can mean different people in the two.
 */
#include "forms/PersonMergeForm.hpp"

#include <QButtonGroup>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/FormSection.hpp"
#include "forms/RadioOption.hpp"
#include "kit/TextLabel.hpp"
#include "support/PersonFixtures.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using Field = PersonMergeField;

namespace {

// Takes the company before the emails, while personNamed takes them the other way round, so the
// last two arguments swap places in the call. Left out, they mean no company and no emails.
VaultPerson person(std::string id, std::string name, std::optional<std::string> company = std::nullopt,
                   std::vector<std::string> emails = {}) {
    return fixtures::personNamed(std::move(id), std::move(name), std::move(emails), std::move(company));
}

VaultPerson withTitle(VaultPerson person, std::string title) {
    person.title = std::move(title);
    return person;
}

VaultPerson withPhoto(VaultPerson person, std::string filename) {
    // The file id is built from the person's id, so two people with photos hold different files:
    // p1 gets pfile-p1. An empty filename still leaves the avatar set, which the photo test relies
    // on.
    person.avatar = PersonFile{.id = "pfile-" + person.id, .filename = std::move(filename)};
    return person;
}

// A sheet that keeps both answers the form reports.
struct Sheet {
    // Both lists are declared before the form so that they outlive it: members are destroyed in
    // reverse order, and the form's signal handlers write into these lists.
    std::vector<std::string> keepers;
    std::vector<PersonMergeResolution> resolutions;
    PersonMergeForm form;

    // The handlers capture this, so a Sheet has to stay where it was built. They are connected
    // once the form exists, so a signal sent during its construction would not be recorded.
    Sheet(std::vector<VaultPerson> people, std::string keeperId, PersonMergeResolution resolution = {})
        : form(std::move(people), std::move(keeperId), std::move(resolution)) {
        QObject::connect(&form, &PersonMergeForm::keeperIdEdited,
                         [this](const std::string& id) { keepers.push_back(id); });
        QObject::connect(&form, &PersonMergeForm::resolutionEdited,
                         [this](const PersonMergeResolution& next) { resolutions.push_back(next); });
        form.resize(420, form.sizeHint().height());
    }
};

std::vector<std::string> optionTexts(const PersonMergeForm::Question& question) {
    std::vector<std::string> texts;
    for (const RadioOption* option : question.options) texts.push_back(option->label().text().toStdString());
    return texts;
}

// The person id of the option shown as picked; "" for none.
std::string picked(const PersonMergeForm::Question& question) {
    std::string id;
    int checked = 0;
    // Options and personIds run in parallel: the id at a position belongs to the option at the
    // same position.
    for (std::size_t i = 0; i < question.options.size(); ++i) {
        if (question.options[i]->button().isChecked()) {
            id = question.personIds[i];
            ++checked;
        }
    }
    // Two marked options fail the test here without ending it; the id returned is then that of the
    // last one marked.
    EXPECT_LE(checked, 1);
    return id;
}

class PersonMergeFormTest : public fixtures::WidgetTest {};

TEST_F(PersonMergeFormTest, KeepOptionsShowNameAndFirstEmail) {
    Sheet sheet({person("p1", "Ada", std::nullopt, {" \"Ada@Example.com\" ", "ada@work.example"}),
                 person("p2", "R&D <b>Team</b>", std::nullopt, {"not-an-address"}),
                 person("p3", "\u05D3\u05D5\u05D3", std::nullopt, {"dav@example.com"})},
                "p1");
    const PersonMergeForm::Question& keep = sheet.form.keepQuestion();
    ASSERT_NE(keep.section->header(), nullptr);
    EXPECT_EQ(keep.section->header()->text(), "Keep");
    ASSERT_NE(keep.section->footer(), nullptr);
    EXPECT_EQ(keep.section->footer()->text(),
              "Emails, phones, websites, and files are combined. Pick a winner when the same field differs.");
    EXPECT_EQ(optionTexts(keep), (std::vector<std::string>{"Ada \u00B7 ada@example.com", "R&D <b>Team</b>",
                                                           "\u05D3\u05D5\u05D3 \u00B7 dav@example.com"}));
    EXPECT_EQ(keep.options[1]->button().accessibleName(), "R&D <b>Team</b>");
    EXPECT_EQ(keep.personIds, (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_EQ(picked(keep), "p1");
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(sheet.form).empty());
}

TEST_F(PersonMergeFormTest, NoConflictsShowsOnlyKeepAndTheNote) {
    // Names differing only in surrounding blanks agree; a value only one
    // person holds is no conflict.
    Sheet sheet({person("p1", "Ada Lovelace", "Acme"), person("p2", "  Ada Lovelace\n")}, "p1");
    EXPECT_TRUE(sheet.form.conflictFields().empty());
    ASSERT_NE(sheet.form.noConflictsNote(), nullptr);
    // The note is a container, so its text is looked up in the label inside it.
    const auto* note = sheet.form.noConflictsNote()->findChild<TextLabel*>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "No field conflicts. Everything else unions.");
    EXPECT_EQ(note->colorRole(), ColorRole::secondary);
}

TEST_F(PersonMergeFormTest, OptionsComeKeeperFirstAndFollowTheKeeper) {
    // The names differ only in case, ada against Ada, and that already counts as a conflict. With
    // p2 as keeper the company order is p2, p1, p3: the keeper moves to the front and the others
    // stay in the given order. Equal values are not folded together, so Acme appears once for p1
    // and once for p3.
    Sheet sheet({person("p1", "Ada", "Acme"), person("p2", "Ada", "Beta"), person("p3", "ada", "Acme")}, "p2");
    ASSERT_EQ(sheet.form.conflictFields(), (std::vector<Field>{Field::name, Field::company}));
    const PersonMergeForm::Question& company = sheet.form.conflictQuestion(Field::company);
    ASSERT_NE(company.section->header(), nullptr);
    EXPECT_EQ(company.section->header()->text(), "Company");
    EXPECT_EQ(company.personIds, (std::vector<std::string>{"p2", "p1", "p3"}));
    EXPECT_EQ(optionTexts(company), (std::vector<std::string>{"Beta", "Acme", "Acme"}));
    // The keeper wins by default.
    EXPECT_EQ(picked(company), "p2");
    EXPECT_EQ(sheet.form.conflictQuestion(Field::name).section->header()->text(), "Name");

    // Picking another keeper reorders at once and reports only the keeper.
    sheet.form.keepQuestion().options[2]->button().click();
    EXPECT_EQ(sheet.keepers, std::vector<std::string>{"p3"});
    // The default winner moves from p2 to p3 without a resolution being reported, because a
    // default is not an answer the user gave.
    EXPECT_TRUE(sheet.resolutions.empty());
    // The question is fetched again after the click, so the check does not depend on the earlier
    // reference still being valid once the order has changed.
    EXPECT_EQ(sheet.form.conflictQuestion(Field::company).personIds, (std::vector<std::string>{"p3", "p1", "p2"}));
    EXPECT_EQ(picked(sheet.form.conflictQuestion(Field::company)), "p3");
    EXPECT_EQ(picked(sheet.form.keepQuestion()), "p3");
}

TEST_F(PersonMergeFormTest, APhotoSectionOnlyWithTwoPhotos) {
    Sheet one({withPhoto(person("p1", "Ada"), "ada.jpg"), person("p2", "Ada")}, "p1");
    EXPECT_TRUE(one.form.conflictFields().empty());

    // The second photo has no filename, so its option falls back to the person's name, Ada.
    Sheet two({withPhoto(person("p1", "Ada"), "ada.jpg"), withPhoto(person("p2", "Ada"), "")}, "p1");
    ASSERT_EQ(two.form.conflictFields(), std::vector<Field>{Field::avatar});
    const PersonMergeForm::Question& photo = two.form.conflictQuestion(Field::avatar);
    EXPECT_EQ(photo.section->header()->text(), "Photo");
    EXPECT_EQ(optionTexts(photo), (std::vector<std::string>{"ada.jpg", "Ada"}));
}

TEST_F(PersonMergeFormTest, AKeeperIdNamingNobodyPicksNoKeeperOption) {
    Sheet sheet({person("p1", "Ada", "Acme"), person("p2", "Ada", "Beta")}, "p9");
    EXPECT_EQ(picked(sheet.form.keepQuestion()), "");
    // The first person is the keeper and the default winner.
    const PersonMergeForm::Question& company = sheet.form.conflictQuestion(Field::company);
    EXPECT_EQ(company.personIds.front(), "p1");
    EXPECT_EQ(picked(company), "p1");
    // The owner setting a known keeper marks it.
    sheet.form.setKeeperId("p2");
    // Calling the setter moves the mark; an id that matches nobody, as in the next step, takes it
    // away again instead of leaving it on p2.
    EXPECT_EQ(picked(sheet.form.keepQuestion()), "p2");
    sheet.form.setKeeperId("gone");
    EXPECT_EQ(picked(sheet.form.keepQuestion()), "");
}

TEST_F(PersonMergeFormTest, AKeeperWithAnEmptyTitleShowsNoTitlePicked) {
    // The keeper holds no title and so gets no option, yet the other two still disagree. Marking
    // either would claim a winner nobody chose, so the question must show no pick.
    Sheet sheet({person("p1", "Ada"), withTitle(person("p2", "Ada"), "CTO"), withTitle(person("p3", "Ada"), "CEO")},
                "p1");
    const PersonMergeForm::Question& title = sheet.form.conflictQuestion(Field::title);
    EXPECT_EQ(title.personIds, (std::vector<std::string>{"p2", "p3"}));
    EXPECT_EQ(picked(title), "");
}

TEST_F(PersonMergeFormTest, APickWritesOnlyItsFieldsEntry) {
    // The notes entry names a person who is not in the sheet, for a field that is not in conflict.
    // It must still come through the company pick untouched, since the whole resolution is
    // reported each time and the owner would otherwise lose it.
    const PersonMergeResolution start{{Field::name, "p2"}, {Field::notes, "p9"}};
    Sheet sheet({person("p1", "Ada", "Acme"), person("p2", "Ada L", "Beta")}, "p1", start);
    EXPECT_EQ(picked(sheet.form.conflictQuestion(Field::name)), "p2");
    EXPECT_EQ(picked(sheet.form.conflictQuestion(Field::company)), "p1");
    // With p1 as keeper the company order is p1, p2, so the option at position 1 is p2.
    sheet.form.conflictQuestion(Field::company).options[1]->button().click();
    PersonMergeResolution expected = start;
    expected[Field::company] = "p2";
    ASSERT_EQ(sheet.resolutions.size(), 1U);
    EXPECT_EQ(sheet.resolutions[0], expected);
    EXPECT_TRUE(sheet.keepers.empty());
    EXPECT_EQ(picked(sheet.form.conflictQuestion(Field::company)), "p2");
    EXPECT_EQ(picked(sheet.form.conflictQuestion(Field::name)), "p2");
    // Setting the same answers back changes nothing and reports nothing.
    sheet.form.setResolution(expected);
    EXPECT_EQ(sheet.resolutions.size(), 1U);
    EXPECT_EQ(picked(sheet.form.conflictQuestion(Field::company)), "p2");
}

TEST_F(PersonMergeFormTest, AClickOnAnOptionsTextPicksIt) {
    Sheet sheet({person("p1", "Ada", "Acme"), person("p2", "Ada", "Beta")}, "p1");
    // The label has no usable geometry until the form is shown and laid out, and the click
    // position below is taken from it.
    ASSERT_TRUE(fixtures::showAndWait(sheet.form));
    RadioOption& beta = *sheet.form.conflictQuestion(Field::company).options[1];
    ASSERT_FALSE(beta.label().geometry().isEmpty());
    // The click goes to the option widget at the middle of its text, not to the radio button, so
    // it proves that the text area picks too.
    QTest::mouseClick(&beta, Qt::LeftButton, {}, beta.label().geometry().center());
    ASSERT_EQ(sheet.resolutions.size(), 1U);
    EXPECT_EQ(sheet.resolutions[0].at(Field::company), "p2");
}

TEST_F(PersonMergeFormTest, LongValuesShowOnAtMostThreeLines) {
    VaultPerson a = person("p1", "Ada");
    a.notes = std::string(2000, 'a') + "\nline\nline\nline\nline";
    VaultPerson b = person("p2", "Ada");
    b.notes = "short";
    Sheet sheet({a, b}, "p1");
    // The keeper p1 comes first, so option 0 carries the long notes.
    const RadioOption& option = *sheet.form.conflictQuestion(Field::notes).options[0];
    EXPECT_EQ(option.label().lineLimit(), std::optional<int>(3));
    EXPECT_EQ(sheet.form.conflictQuestion(Field::notes).section->header()->text(), "General notes");
}

TEST_F(PersonMergeFormTest, AMergeOfTwentyPeople) {
    std::vector<VaultPerson> people;
    // The remainder by 3 gives only three different names, while each company is different. The
    // emails differ as well but are combined, so only name and company are expected as conflicts.
    for (int i = 0; i < 20; ++i) {
        people.push_back(person("p" + std::to_string(i), "Person " + std::to_string(i % 3),
                                "Company " + std::to_string(i), {"p" + std::to_string(i) + "@example.com"}));
    }
    Sheet sheet(people, "p7");
    EXPECT_EQ(sheet.form.keepQuestion().options.size(), 20U);
    ASSERT_EQ(sheet.form.conflictFields(), (std::vector<Field>{Field::name, Field::company}));
    const PersonMergeForm::Question& company = sheet.form.conflictQuestion(Field::company);
    ASSERT_EQ(company.personIds.size(), 20U);
    // Moving p7 to the front shifts p0 to p6 one place down, into positions 1 to 7. From position
    // 8 on, index and number agree again, so position 19 is p19.
    EXPECT_EQ(company.personIds[0], "p7");
    EXPECT_EQ(company.personIds[1], "p0");
    EXPECT_EQ(company.personIds[8], "p8");
    company.options[19]->button().click();
    ASSERT_EQ(sheet.resolutions.size(), 1U);
    EXPECT_EQ(sheet.resolutions[0].at(Field::company), "p19");
    sheet.form.keepQuestion().options[0]->button().click();
    EXPECT_EQ(sheet.form.conflictQuestion(Field::company).personIds[0], "p0");
    // The company was picked by hand and stays with p19 when the keeper becomes p0. The name was
    // never picked, so its default follows the new keeper.
    EXPECT_EQ(picked(sheet.form.conflictQuestion(Field::company)), "p19");
    EXPECT_EQ(picked(sheet.form.conflictQuestion(Field::name)), "p0");
}

TEST_F(PersonMergeFormTest, NobodyToMerge) {
    // With no people there is no first person to fall back on as keeper; the form must still
    // build, without options and with the note.
    Sheet sheet({}, "");
    EXPECT_TRUE(sheet.form.keepQuestion().options.empty());
    EXPECT_NE(sheet.form.noConflictsNote(), nullptr);
}

}  // namespace
