// A person's page header through the real widget over an open vault: what
// view mode shows and the links it opens, the names its buttons and links
// are read by, edit mode with its save, cancel and Ctrl+S, the photo
// (chosen, not a photo, unreadable, removed) and the delete. Another
// person's page is in PersonPageTests.
#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/screens/people/LinkButton.hpp"
#include "Vevu/screens/people/PersonPhoto.hpp"
#include "forms/PersonFieldsForm.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/people/PersonHeaderTest.hpp"

namespace vevu {
namespace {

// Every test here follows one path: a person is seeded into the vault, a header is opened on that
// person's id, clicks and keys drive it, and the outcome is read from the header, the model or
// what the fixture recorded. Saves, deletes and photo changes finish after the click returns, so
// the tests wait for the state that ends the work before they compare. Where nothing should happen
// there is no such state, and settle is called instead. The offline suite reuses the seeded person
// and the rename helper with the service stopped, and the photo suite adds a header already in
// edit mode.
class PersonHeaderViewTest : public fixtures::PersonHeaderTest {
protected:
    // Fills everything the view-mode test reads: title and company for the subtitle, one address
    // of each kind for the links, a birthday, notes and files. Tests that expect an absent line
    // seed a bare name instead.
    VaultPerson seedAda() {
        VaultPerson ada =
            VaultPerson::make({.id = "person-ada",
                               .name = "Ada Lovelace",
                               .company = "Analytical Engines",
                               .title = "Engineer",
                               .emails = {"ada@example.com"},
                               .phones = {{.id = "contact-p1", .value = "+1 (555) 010-2030", .label = "mobile"}},
                               .websites = {"ada.example"},
                               .birthday = "1815-12-10",
                               .notes = "Met at the Difference Engine demo."});
        // The number of entries is what the "3 files" line is checked against, and notes.txt is
        // also looked up by its "Remove notes.txt" button in edit mode.
        ada.files = {keptFile("pfile-1", "notes.txt", "text/plain", "hello"),
                     keptFile("pfile-2", "plan.pdf", "application/pdf", "%PDF"),
                     keptFile("pfile-3", "voice.m4a", "audio/mp4", "....")};
        // Both stamps lie two minutes (120'000 ms) before mondayMorning, so a write stamped at
        // that time or later would change updatedAt. The Ctrl+S test relies on this to tell
        // whether anything was saved.
        ada.createdAt = ada.updatedAt = mondayMorning - 120'000;
        return seedPerson(ada);
    }
    // Keeps the order of links(), so a comparison with this list fails on a wrong order as well as
    // on a wrong text.
    static QStringList linkTexts(const PersonHeader& shown) {
        QStringList texts;
        for (const LinkButton* link : shown.links()) texts << link->label();
        return texts;
    }
    // Replaces the whole name through key input, as a user would. Selecting everything first makes
    // the typed text overwrite the old name instead of being added to it.
    void rename(PersonFieldsForm& form, const QString& name) {
        form.nameField().selectAll();
        // Typing an empty string sends no keys and would leave the old name standing, so the
        // selection is removed with Backspace.
        if (name.isEmpty()) {
            press(&form.nameField(), Qt::Key_Backspace);
            return;
        }
        typeInto(&form.nameField(), name);
    }
};

TEST_F(PersonHeaderViewTest, ViewModeShowsTheStoredPersonWithLinksAndFileCount) {
    PersonHeader& shown = open(seedAda().id);
    EXPECT_FALSE(shown.editing());
    EXPECT_EQ(shown.nameLabel().text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(shown.subtitleLabel().text(), QStringLiteral("Engineer, Analytical Engines"));
    // Emails come first, then phones, then websites. Later checks index links() by this order: 0
    // is the email, 1 the phone, 2 the website.
    EXPECT_EQ(linkTexts(shown), (QStringList{"ada@example.com", "+1 (555) 010-2030", "ada.example"}));
    EXPECT_EQ(shown.birthdayLabel().text(), QStringLiteral("Birthday 1815-12-10"));
    EXPECT_EQ(shown.notesLabel().text(), QStringLiteral("Met at the Difference Engine demo."));
    EXPECT_EQ(shown.fileCountLabel().text(), QStringLiteral("3 files"));
    EXPECT_TRUE(shown.editButton().isVisible());
    EXPECT_FALSE(shown.saveButton().isVisible());
    EXPECT_EQ(shown.editButton().accessibleName(), QStringLiteral("Edit Ada Lovelace"));
    // The form exists in edit mode only; callers must expect null in view mode.
    EXPECT_EQ(shown.fieldsForm(), nullptr);
    // Links are buttons named by their text.
    EXPECT_EQ(find<LinkButton>(shown, QStringLiteral("+1 (555) 010-2030")), shown.links()[1]);

    for (LinkButton* link : shown.links()) click(link);
    EXPECT_EQ(recorded().openedAddresses,
              (std::vector<std::string>{"mailto:ada@example.com", "tel:+15550102030", "https://ada.example"}));
    EXPECT_FALSE(shown.problem());
}

TEST_F(PersonHeaderViewTest, ButtonsAndLinksAreReadAsButtonsWithTheirNames) {
    struct Case {
        QWidget* widget;
        QString name;
    };
    // A fatal assertion returns from the function it stands in, so a null widget ends this table
    // only and the test goes on to the next one.
    const auto expectButtons = [](const std::vector<Case>& table) {
        for (const Case& c : table) {
            ASSERT_NE(c.widget, nullptr) << c.name.toStdString();
            const fixtures::AccessibleReading reading = readingOf(*c.widget);
            EXPECT_EQ(reading.name, c.name);
            EXPECT_EQ(reading.role, QAccessible::Button) << c.name.toStdString();
        }
    };
    PersonHeader& shown = open(seedAda().id);
    // Fatal because the table below indexes up to links()[2], which would read past the end of a
    // shorter list.
    ASSERT_EQ(shown.links().size(), 3u);
    expectButtons({{&shown.editButton(), "Edit Ada Lovelace"},
                   {shown.links()[0], "ada@example.com"},
                   {shown.links()[1], "+1 (555) 010-2030"},
                   {shown.links()[2], "ada.example"}});
    // The phone's label is given as the description, so the name a reader hears first stays the
    // number itself.
    EXPECT_EQ(shown.links()[1]->accessibleDescription(), QStringLiteral("mobile"));

    // The next table copies its pointers at the moment it is built, so edit mode has to be entered
    // before it.
    click(&shown.editButton());
    expectButtons({{&shown.cancelButton(), "Cancel"},
                   {&shown.saveButton(), "Save"},
                   {shown.photoButton(), "Add photo…"},
                   {shown.deletePersonButton(), "Delete person…"},
                   {find<QWidget>(shown, QStringLiteral("Remove notes.txt")), "Remove notes.txt"}});

    // The same button reads "Add photo…" for Ada, who has none; only a person seeded with a photo
    // reaches the "Change photo…" and "Remove photo" names.
    const VaultPerson grace =
        seedWithPhoto("person-grace", "Grace Hopper", photoFile("photo-grace", pngBytes(Qt::darkGreen)));
    PersonHeader& photographed = open(grace.id);
    click(&photographed.editButton());
    expectButtons({{photographed.photoButton(), "Change photo…"}, {photographed.removePhotoButton(), "Remove photo"}});
}

TEST_F(PersonHeaderViewTest, ALinkNothingOpensSaysSo) {
    PersonHeader& shown = open(seedAda().id);
    recorded().opens = false;
    click(shown.links()[0]);
    EXPECT_EQ(shown.problem(), "Could not open ada@example.com.");
    EXPECT_TRUE(shown.problemLabel().isVisible());
}

TEST_F(PersonHeaderViewTest, APersonWithNothingMoreShowsOnlyTheName) {
    PersonHeader& shown = open(seedPerson("Grace").id);
    // isHidden is true only when the widget itself was hidden, while isVisible is also false under
    // a parent that is not shown. This proves the header hid each line.
    EXPECT_TRUE(shown.subtitleLabel().isHidden());
    EXPECT_TRUE(shown.links().empty());
    EXPECT_TRUE(shown.birthdayLabel().isHidden());
    EXPECT_TRUE(shown.notesLabel().isHidden());
    EXPECT_TRUE(shown.fileCountLabel().isHidden());
}

TEST_F(PersonHeaderViewTest, SaveWritesTheEditsAndLeavesEditMode) {
    PersonHeader& shown = open(seedAda().id);
    click(&shown.editButton());
    ASSERT_TRUE(shown.editing());
    PersonFieldsForm* form = shown.fieldsForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField().text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(form->companyField().text(), QStringLiteral("Analytical Engines"));
    EXPECT_TRUE(shown.cancelButton().isVisible());
    EXPECT_FALSE(shown.editButton().isVisible());

    rename(*form, QStringLiteral("Ada King"));
    // change() reflects the form as typed, before anything is saved.
    EXPECT_EQ(shown.change().name, "Ada King");
    click(&shown.saveButton());
    // Leaving edit mode marks a finished save. A failed one stays in edit mode with a problem, so
    // this wait would run out.
    ASSERT_TRUE(waitFor([&] { return !shown.editing(); }));
    EXPECT_FALSE(shown.problem());
    EXPECT_EQ(modelPerson("person-ada").name, "Ada King");
    // The header follows the model's reload of the person.
    ASSERT_TRUE(waitFor([&] { return shown.nameLabel().text() == QStringLiteral("Ada King"); }));
    EXPECT_EQ(shown.fieldsForm(), nullptr);
}

TEST_F(PersonHeaderViewTest, ABlankNameKeepsSaveDisabledAndCtrlSSavesOnlyInEditMode) {
    PersonHeader& shown = open(seedAda().id);
    // updatedAt serves as the trace of a write: as long as it equals this value, no save has
    // reached the person.
    const double before = modelPerson("person-ada").updatedAt;
    // In view mode the shortcut must do nothing. No state announces that, so settle gives a
    // wrongly started save the chance to show before the stamp is compared.
    press(&shown.editButton(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(modelPerson("person-ada").updatedAt, before);

    click(&shown.editButton());
    PersonFieldsForm& form = *shown.fieldsForm();
    rename(form, QString());
    // Three spaces are not an empty text, so this shows that the name is judged by its content and
    // not by its length.
    typeInto(&form.nameField(), QStringLiteral("   "));
    EXPECT_FALSE(shown.saveButton().isEnabled());
    // The shortcut must obey the same rule as the disabled button, or it would be a way to store a
    // blank name.
    press(&form.nameField(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(shown.editing());
    EXPECT_EQ(modelPerson("person-ada").updatedAt, before);

    // The form reference taken above is still good, as the refused Ctrl+S never left edit mode.
    // The same form now has a usable name and the same key saves it.
    rename(form, QStringLiteral("Augusta Ada"));
    EXPECT_TRUE(shown.saveButton().isEnabled());
    press(&form.nameField(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !shown.editing(); }));
    EXPECT_EQ(modelPerson("person-ada").name, "Augusta Ada");
}

TEST_F(PersonHeaderViewTest, CancelDropsTheEditsAndTheNextEditStartsFromTheStoredPerson) {
    PersonHeader& shown = open(seedAda().id);
    click(&shown.editButton());
    rename(*shown.fieldsForm(), QStringLiteral("Someone Else"));
    click(&shown.cancelButton());
    EXPECT_FALSE(shown.editing());
    EXPECT_EQ(shown.nameLabel().text(), QStringLiteral("Ada Lovelace"));
    click(&shown.editButton());
    // The form is asked for again, not held across the cancel, because view mode has none. Its
    // name must come from the stored person and not from the dropped "Someone Else".
    EXPECT_EQ(shown.fieldsForm()->nameField().text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(modelPerson("person-ada").name, "Ada Lovelace");
}

TEST_F(PersonHeaderViewTest, ASaveThatFailsKeepsEditModeAndTheTypedValues) {
    PersonHeader& shown = open(seedAda().id);
    click(&shown.editButton());
    rename(*shown.fieldsForm(), QStringLiteral("Ada King"));
    // Locked after the typing, so the save fails with an edit in progress that could be lost.
    model().lockVault();
    settle();
    click(&shown.saveButton());
    ASSERT_TRUE(waitFor([&] { return shown.problem().has_value(); }));
    EXPECT_EQ(shown.problem(), "Unlock your vault first.");
    EXPECT_EQ(shown.problemLabel().text(), QStringLiteral("Unlock your vault first."));
    EXPECT_TRUE(shown.editing());
    // The header has to come out of the saving state with Save enabled and the text intact, so
    // that the user can unlock and try again.
    EXPECT_FALSE(shown.saving());
    EXPECT_EQ(shown.fieldsForm()->nameField().text(), QStringLiteral("Ada King"));
    EXPECT_TRUE(shown.saveButton().isEnabled());
}

// The service is down for this suite alone.
class PersonHeaderOfflineTest : public PersonHeaderViewTest {};

TEST_F(PersonHeaderOfflineTest, WithTheServiceDownAnEditIsKeptHere) {
    PersonHeader& shown = open(seedAda().id);
    // Stopped only after the person is seeded and the page is open, so the edit alone meets the
    // missing service.
    fake().stop();
    click(&shown.editButton());
    rename(*shown.fieldsForm(), QStringLiteral("Ada Offline"));
    click(&shown.saveButton());
    // Unlike a locked vault, an unreachable service does not fail the save: edit mode ends, no
    // problem is shown and the model has the new name.
    ASSERT_TRUE(waitFor([&] { return !shown.editing(); }));
    EXPECT_FALSE(shown.problem());
    EXPECT_EQ(modelPerson("person-ada").name, "Ada Offline");
}

class PersonHeaderPhotoTest : public PersonHeaderViewTest {
protected:
    // The photo buttons belong to edit mode, so the photo tests start from here.
    PersonHeader& editing(const std::string& id) {
        PersonHeader& shown = open(id);
        click(&shown.editButton());
        return shown;
    }
    // What the fake intake hands back for a readable picture: real PNG bytes of one colour, to be
    // filed under the path the test picks.
    static FileIntake::Loaded picture(const std::string& name, const QColor& colour) {
        const crypto::Bytes png = pngBytes(colour);
        return FileIntake::Loaded{IncomingAttachment{name, "image/png", png, std::nullopt, std::nullopt}, std::nullopt};
    }
};

TEST_F(PersonHeaderPhotoTest, TheFirstChosenFileBecomesThePhotoAndRemovePhotoTakesItAway) {
    PersonHeader& shown = editing(seedPerson("Ada").id);
    EXPECT_EQ(shown.photoButton()->accessibleName(), QStringLiteral("Add photo…"));
    EXPECT_TRUE(shown.removePhotoButton()->isHidden());
    intake().files["/home/me/a.png"] = picture("a.png", Qt::red);
    intake().files["/home/me/b.png"] = picture("b.png", Qt::green);
    intake().files["/home/me/c.png"] = picture("c.png", Qt::blue);
    // Three files are picked but only the first may be used. All three are readable, so the list
    // of reads, holding a.png alone, proves that the others were not even opened.
    recorded().picked = {"/home/me/a.png", "/home/me/b.png", "/home/me/c.png"};
    click(shown.photoButton());
    ASSERT_TRUE(waitFor([&] { return shown.person().avatar.has_value(); }));
    EXPECT_EQ(intake().reads, (std::vector<std::filesystem::path>{"/home/me/a.png"}));
    // A PNG went in and a JPEG is stored: the photo is converted on its way to the person.
    EXPECT_EQ(shown.person().avatar->mimeType, "image/jpeg");
    EXPECT_FALSE(shown.problem());
    EXPECT_EQ(shown.photoButton()->accessibleName(), QStringLiteral("Change photo…"));
    ASSERT_FALSE(shown.removePhotoButton()->isHidden());
    EXPECT_TRUE(shown.editing());

    click(shown.removePhotoButton());
    ASSERT_TRUE(waitFor([&] { return !shown.person().avatar.has_value(); }));
    // Removing the photo reaches the model without a click on Save, just as choosing it did; both
    // happen while edit mode stays open.
    EXPECT_FALSE(modelPerson(shown.personId()).avatar);
    EXPECT_TRUE(shown.removePhotoButton()->isHidden());
}

TEST_F(PersonHeaderPhotoTest, AFileThatIsNoPictureOrCannotBeReadSaysWhyAndChangesNothing) {
    struct Case {
        std::string name;
        FileIntake::Loaded loaded;
        std::optional<std::string> problem;
    };
    // Three outcomes of a read: a file that loads but is no picture gets the header's own
    // sentence, a refusal has its sentence passed on unchanged, and an empty result, as for a
    // folder, shows no problem at all.
    const std::vector<Case> table{
        {"notes.txt",
         fixtures::FakeFileIntake::Loaded{
             IncomingAttachment{"notes.txt", "text/plain", {'h', 'i'}, std::nullopt, std::nullopt}, std::nullopt},
         "Choose a photo."},
        {"empty.png", fixtures::FakeFileIntake::refusal("empty.png is empty."), "empty.png is empty."},
        {"folder", FileIntake::Loaded{}, std::nullopt},
    };
    PersonHeader& shown = editing(seedPerson("Ada").id);
    for (const Case& c : table) {
        intake().files["/home/me/" + c.name] = c.loaded;
        recorded().picked = {"/home/me/" + c.name};
        // Counted before the click, so the wait below sees this case's own pick. For the folder it
        // is the only sign that the click did anything.
        const int picks = recorded().picks;
        click(shown.photoButton());
        ASSERT_TRUE(waitFor([&] { return recorded().picks == picks + 1; })) << c.name;
        // Waiting for a problem in the folder case could only time out, so that case relies on
        // settle and then compares no problem with no problem.
        if (c.problem) {
            ASSERT_TRUE(waitFor([&] { return shown.problem().has_value(); })) << c.name;
        }
        settle();
        EXPECT_EQ(shown.problem(), c.problem) << c.name;
        EXPECT_FALSE(modelPerson(shown.personId()).avatar) << c.name;
        shown.cancel();
        shown.edit();  // clears the line for the next case
    }
}

TEST_F(PersonHeaderViewTest, DeleteAsksFirstAndThenGoesBackToThePeopleList) {
    PersonHeader& shown = open(seedAda().id);
    // Puts the window on Ada's page first, so that the later move to the people list is a real
    // change.
    model().setWindowSection(WindowSection::of(WindowSection::Kind::person, "person-ada"));
    click(&shown.editButton());
    click(shown.deletePersonButton());
    // The click returns while the question is still open, which lets the test read it and answer
    // it.
    QMessageBox* question = shown.deleteQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Delete Ada Lovelace?"));
    EXPECT_EQ(question->informativeText(),
              QStringLiteral("They come off every thought that tags them. Thoughts stay."));
    QAbstractButton* confirm = nullptr;
    for (QAbstractButton* each : question->buttons()) {
        // Found by its role and not its text, so the text can be checked separately and the
        // destructive role is proved too.
        if (question->buttonRole(each) == QMessageBox::DestructiveRole) confirm = each;
    }
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Delete"));
    click(confirm);
    ASSERT_TRUE(waitFor([&] { return inSection(WindowSection::Kind::people); }));
    // Read once the section has changed: by the time the list is shown, the person must already be
    // gone from it.
    EXPECT_TRUE(std::ranges::none_of(model().people.get(), [](const VaultPerson& p) { return p.id == "person-ada"; }));
    EXPECT_FALSE(shown.problem());
}

TEST_F(PersonHeaderViewTest, AFailedDeleteKeepsThePageAndSaysWhy) {
    PersonHeader& shown = open(seedAda().id);
    model().setWindowSection(WindowSection::of(WindowSection::Kind::person, "person-ada"));
    model().lockVault();
    settle();
    // Called directly, past the question, since only the failing delete matters here.
    shown.deletePerson();
    ASSERT_TRUE(waitFor([&] { return shown.problem().has_value(); }));
    EXPECT_EQ(shown.problem(), "Unlock your vault first.");
    // The window may leave the page only after a delete that worked; otherwise the reason would be
    // shown on a page no longer in view.
    EXPECT_TRUE(inSection(WindowSection::Kind::person, "person-ada"));
}

}  // namespace
}  // namespace vevu
