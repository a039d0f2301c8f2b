/*
 * Exercises the form that edits a person's fields, and its birthday row also on its own. Small
 * owner structs record what the widgets report; FieldsOwner can also set each reported change
 * straight back, which is how a real owner may behave. Tests type, press and pick through the real
 * child widgets, then compare the reports with the form's own state. The rule behind most checks
 * is that an edit gives one report holding the whole change, while setting a change from outside
 * gives none.
 */
#include "forms/PersonFieldsForm.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ComboBoxPicking.hpp"
#include "forms/ContactRows.hpp"
#include "forms/FormSection.hpp"
#include "forms/GrowingTextEdit.hpp"
#include "forms/RemoveButton.hpp"
#include "forms/WebsiteRows.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/TextLabel.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TimeFixtures.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using Look = BirthdayRow::Look;

namespace {

using fixtures::pickEntry;

// A form whose owner keeps every reported change and, like the person page,
// may set each one straight back.
struct FieldsOwner {
    std::vector<PersonChange> reported;
    // Read at each report, so a test can turn it on after construction. Off by default, which
    // shows that the form keeps its own state without help from its owner.
    bool setsBack = false;
    PersonFieldsForm form;

    // Leaving out the clock passes an empty function on, and the birthday row then works from the
    // real time.
    explicit FieldsOwner(PersonChange change = {}, BirthdayRow::Clock now = {})
        : form(std::move(change), std::move(now)) {
        QObject::connect(&form, &PersonFieldsForm::changeEdited, [this](const PersonChange& next) {
            // Recorded before it is set back, so if setChange() reported again, the extra entry
            // would show up in the count.
            reported.push_back(next);
            if (setsBack) form.setChange(next);
        });
        // Sized by hand because many tests never show the form on screen.
        form.resize(420, form.sizeHint().height());
    }
};

// A button's action runs from the event loop just after its click.
void press(QAbstractButton& button) {
    button.click();
    QCoreApplication::processEvents();
}

QStringList entries(const QComboBox& combo) {
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i) shown << combo.itemText(i);
    return shown;
}

LabeledContact contact(std::string id, std::string value, std::string label) {
    return {std::move(id), std::move(value), std::move(label)};
}

// Key focus needs a shown and active window, so the steps go in that order. The assertions leave
// only this helper when they fail; the calling test carries on.
void focusIn(QWidget& field) {
    QWidget& window = *field.window();
    ASSERT_TRUE(fixtures::showAndWait(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
}

// The editor of a date picker and the list of a combo box are read through
// their control, which carries the name.
bool insideNamedControl(QWidget& widget) {
    // Climbs to the nearest spin box or combo box, and that one alone decides. The line edit
    // inside a date picker, for example, has no name itself but passes if its picker has one.
    for (QWidget* above = widget.parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(above) || qobject_cast<QComboBox*>(above)) {
            return !above->accessibleName().isEmpty();
        }
    }
    return false;
}

class PersonFieldsFormTest : public fixtures::WidgetTest {};

// Checks the fixed texts and their order, then that each interactive widget has an accessible name
// of its own or sits in a named control.
TEST_F(PersonFieldsFormTest, FiveSectionsWithTheirTexts) {
    FieldsOwner owner;
    const std::vector<FormSection*>& sections = owner.form.sections();
    ASSERT_EQ(sections.size(), 5U);
    // The first section has a footer but no header, which is why the header list below starts at
    // the second.
    EXPECT_EQ(sections[0]->header(), nullptr);
    ASSERT_NE(sections[0]->footer(), nullptr);
    EXPECT_EQ(sections[0]->footer()->text(),
              QStringLiteral("Renaming updates @mentions in thoughts that already tag this person."));
    EXPECT_EQ(sections[0]->footer()->textStyle(), TextStyle::footnote);
    EXPECT_EQ(sections[0]->footer()->colorRole(), ColorRole::secondary);
    const QStringList headers{"Emails", "Phones", "Websites", "General notes"};
    // Shifted by one: headers[0], "Emails", belongs to sections[1], and headers[3] to sections[4].
    for (int i = 0; i < headers.size(); ++i) {
        ASSERT_NE(sections[static_cast<std::size_t>(i + 1)]->header(), nullptr);
        EXPECT_EQ(sections[static_cast<std::size_t>(i + 1)]->header()->text(), headers[i]);
    }
    EXPECT_EQ(owner.form.nameField().placeholderText(), "Name");
    EXPECT_EQ(owner.form.companyField().placeholderText(), "Company");
    EXPECT_EQ(owner.form.titleField().placeholderText(), "Title");
    EXPECT_EQ(owner.form.addEmailButton().label(), "Add email");
    EXPECT_EQ(owner.form.addPhoneButton().label(), "Add phone");
    EXPECT_EQ(owner.form.addWebsiteButton().label(), "Add website");
    EXPECT_EQ(owner.form.notesField().placeholderText(), "Context you want next to their name");
    // An empty form has no contact rows, so a row of each kind is added before its placeholder and
    // input hints can be read.
    press(owner.form.addEmailButton());
    press(owner.form.addPhoneButton());
    EXPECT_TRUE(owner.form.emailRows().valueField(0).placeholderText().endsWith("@example.com"));
    EXPECT_EQ(owner.form.phoneRows().valueField(0).placeholderText(), "+1 555 555 0100");
    EXPECT_TRUE(owner.form.emailRows().valueField(0).inputMethodHints() & Qt::ImhEmailCharactersOnly);
    EXPECT_TRUE(owner.form.phoneRows().valueField(0).inputMethodHints() & Qt::ImhNoPredictiveText);
    for (QWidget* unnamed : fixtures::unnamedInteractiveWidgets(owner.form)) {
        if (!insideNamedControl(*unnamed)) ADD_FAILURE() << unnamed->metaObject()->className();
    }
}

// Text that a widget might be tempted to change: an ampersand, markup, Hebrew with vowel points,
// and spaces at both ends. Each must come back the same, and showing it must not count as an edit.
TEST_F(PersonFieldsFormTest, NamesShowExactlyAsStored) {
    for (const char* name : {"R&D Team", "<b>Ada</b>", "\u05D3\u05B8\u05BC\u05D5\u05B4\u05D3 Levi", " Jo "}) {
        FieldsOwner owner(PersonChange{.name = name, .company = name});
        EXPECT_EQ(owner.form.nameField().text().toStdString(), name);
        EXPECT_EQ(owner.form.companyField().text().toStdString(), name);
        EXPECT_TRUE(owner.reported.empty());
    }
}

// Runs each kind of edit twice, with an owner that only listens and with one that sets the change
// back.
TEST_F(PersonFieldsFormTest, EachEditReportsOneWholeNewChange) {
    const PersonChange start{.name = "Ada",
                             .company = "Acme",
                             .birthday = "1990-05-17",
                             .emails = {contact("contact-a", "ada@example.com", "work")},
                             .phones = {contact("contact-p", "555", "mobile")},
                             .websites = {"https://a.example"}};
    struct Case {
        const char* what;
        // act performs the edit on the form, while expect makes the same edit on a plain copy of
        // the start value. Comparing whole changes also catches an edit that disturbs another
        // field.
        std::function<void(PersonFieldsForm&)> act;
        std::function<void(PersonChange&)> expect;
    };
    const std::vector<Case> cases{
        {"name", [](PersonFieldsForm& f) { QTest::keyClicks(&f.nameField(), "x"); },
         [](PersonChange& c) { c.name += "x"; }},
        {"title", [](PersonFieldsForm& f) { QTest::keyClicks(&f.titleField(), "y"); },
         [](PersonChange& c) { c.title = "y"; }},
        {"email value", [](PersonFieldsForm& f) { QTest::keyClicks(&f.emailRows().valueField(0), "z"); },
         [](PersonChange& c) { c.emails[0].value += "z"; }},
        {"phone value", [](PersonFieldsForm& f) { QTest::keyClicks(&f.phoneRows().valueField(0), "1"); },
         [](PersonChange& c) { c.phones[0].value += "1"; }},
        {"website", [](PersonFieldsForm& f) { QTest::keyClicks(&f.websiteRows().field(0), "/"); },
         [](PersonChange& c) { c.websites[0] += "/"; }},
        {"notes", [](PersonFieldsForm& f) { QTest::keyClicks(&f.notesField(), "n"); },
         [](PersonChange& c) { c.notes = "n"; }},
        {"remove phone", [](PersonFieldsForm& f) { press(f.phoneRows().removeButton(0)); },
         [](PersonChange& c) { c.phones.clear(); }},
        {"remove birthday", [](PersonFieldsForm& f) { press(f.birthdayRow().removeButton()); },
         [](PersonChange& c) { c.birthday.clear(); }},
        {"pick a day", [](PersonFieldsForm& f) { f.birthdayRow().datePicker().setDate(QDate(1991, 6, 2)); },
         [](PersonChange& c) { c.birthday = "1991-06-02"; }},
        {"add website", [](PersonFieldsForm& f) { press(f.addWebsiteButton()); },
         [](PersonChange& c) { c.websites.emplace_back(); }},
    };
    for (const Case& c : cases) {
        for (const bool setsBack : {false, true}) {
            FieldsOwner owner(start);
            owner.setsBack = setsBack;
            c.act(owner.form);
            PersonChange expected = start;
            c.expect(expected);
            // Exactly one report, in both modes. Picking a day, for instance, must not report once
            // for the picker and again for the value set back.
            ASSERT_EQ(owner.reported.size(), 1U) << c.what;
            EXPECT_TRUE(owner.reported[0] == expected) << c.what;
            EXPECT_TRUE(owner.form.change() == expected) << c.what;
        }
    }
}

// Setting back the value just typed must leave the field alone. Writing the text again would send
// the caret to another place, and the following letters would land there.
TEST_F(PersonFieldsFormTest, AnOwnerSettingEachChangeBackKeepsFocusAndCaret) {
    FieldsOwner owner(PersonChange{.name = "Aa", .notes = "ab", .emails = {contact("contact-a", "ad", "email")}});
    owner.setsBack = true;
    struct Field {
        QWidget* widget;
        // A function for each field, since line edits and the notes editor give their caret
        // position in different ways.
        std::function<int()> caret;
    };
    QLineEdit& name = owner.form.nameField();
    QLineEdit& email = owner.form.emailRows().valueField(0);
    GrowingTextEdit& notes = owner.form.notesField();
    const std::vector<Field> fields{
        {&name, [&] { return name.cursorPosition(); }},
        {&email, [&] { return email.cursorPosition(); }},
        {&notes, [&] { return notes.textCursor().position(); }},
    };
    for (const Field& field : fields) {
        focusIn(*field.widget);
        // Type in the middle: the caret must stay after each typed letter.
        QTest::keyClick(field.widget, Qt::Key_End);
        // Each text has two letters, so End puts the caret at 2 and Left at 1. Three typed letters
        // move it to 4, and "Aa" becomes "Axyza". A caret thrown to the end after the first letter
        // would give "Axayz".
        QTest::keyClick(field.widget, Qt::Key_Left);
        const std::size_t before = owner.reported.size();
        QTest::keyClicks(field.widget, "xyz");
        // One report for each letter, not one for the whole burst.
        EXPECT_EQ(owner.reported.size(), before + 3);
        EXPECT_TRUE(field.widget->hasFocus());
        EXPECT_EQ(field.caret(), 4);
    }
    EXPECT_EQ(owner.form.change().name, "Axyza");
    EXPECT_EQ(owner.form.change().emails[0].value, "axyzd");
    EXPECT_EQ(owner.form.change().notes, "axyzb");
}

// Starts from an empty form so that each value shown must come from setChange(), including rows
// that have to be made.
TEST_F(PersonFieldsFormTest, SettingAChangeEmitsNothingAndShowsIt) {
    FieldsOwner owner;
    owner.form.setChange({.name = "Bo",
                          .title = "CTO",
                          .birthday = "spring",
                          .notes = "hi",
                          .emails = {contact("contact-1", "bo@example.com", "work")},
                          .websites = {"a", "b"}});
    EXPECT_TRUE(owner.reported.empty());
    EXPECT_EQ(owner.form.titleField().text(), "CTO");
    // "spring" is no calendar day, so it is shown as text and not dropped.
    EXPECT_EQ(owner.form.birthdayRow().look(), Look::rawText);
    EXPECT_EQ(owner.form.notesField().toPlainText(), "hi");
    EXPECT_EQ(owner.form.emailRows().rowCount(), 1);
    EXPECT_EQ(owner.form.websiteRows().rowCount(), 2);
}

// Rows added while still empty look alike, so only their ids tell them apart. Both must get one at
// once, before anything is typed.
TEST_F(PersonFieldsFormTest, AddEmailTwiceGivesTwoRowsWithDifferentIds) {
    FieldsOwner owner;
    press(owner.form.addEmailButton());
    press(owner.form.addEmailButton());
    const std::vector<LabeledContact>& emails = owner.form.change().emails;
    ASSERT_EQ(emails.size(), 2U);
    EXPECT_NE(emails[0].id, emails[1].id);
    for (const LabeledContact& email : emails) {
        EXPECT_TRUE(email.id.starts_with("contact-")) << email.id;
        EXPECT_EQ(email.value, "");
        EXPECT_EQ(email.label, "email");
    }
    EXPECT_EQ(owner.form.emailRows().rowCount(), 2);
    // Copied before the removal, after which the second contact moves to index 0. Its id must stay
    // the same on the way.
    const std::string kept = emails[1].id;
    press(owner.form.emailRows().removeButton(0));
    ASSERT_EQ(owner.form.change().emails.size(), 1U);
    EXPECT_EQ(owner.form.change().emails[0].id, kept);
    EXPECT_EQ(owner.form.emailRows().rowCount(), 1);

    press(owner.form.addPhoneButton());
    ASSERT_EQ(owner.form.change().phones.size(), 1U);
    // A new phone starts with another label than a new email.
    EXPECT_EQ(owner.form.change().phones[0].label, "mobile");
}

// Removal goes by id and not by position. Pressing the button of row 2, with id contact-x, takes
// rows 0 and 2 away and leaves only contact-y.
TEST_F(PersonFieldsFormTest, RemovingAContactRemovesEveryContactWithItsId) {
    FieldsOwner owner(PersonChange{.emails = {contact("contact-x", "a@x", "email"), contact("contact-y", "b@y", "work"),
                                              contact("contact-x", "c@x", "other")}});
    press(owner.form.emailRows().removeButton(2));
    ASSERT_EQ(owner.form.change().emails.size(), 1U);
    EXPECT_EQ(owner.form.change().emails[0].id, "contact-y");
}

// The label list holds the offered labels, with the contact's own label put in front when it isn't
// one of them. Entries are shown capitalised, but the stored form stays in lower case.
TEST_F(PersonFieldsFormTest, AnUnknownLabelIsListedFirstAndLabelsAreStoredAsGiven) {
    FieldsOwner owner(PersonChange{.phones = {contact("contact-f", "555 0101", "fax")}});
    QComboBox& labels = owner.form.phoneRows().labelPicker(0);
    EXPECT_EQ(entries(labels), (QStringList{"Fax", "Mobile", "Work", "Home", "Other"}));
    EXPECT_EQ(labels.currentText(), "Fax");
    pickEntry(labels, labels.findText("Work"));
    ASSERT_EQ(owner.reported.size(), 1U);
    // The entry picked reads "Work", yet the change must carry "work".
    EXPECT_EQ(owner.reported[0].phones[0].label, "work");
    // Once the label is an offered one, the list is the offered labels only.
    EXPECT_EQ(entries(labels), (QStringList{"Mobile", "Work", "Home", "Other"}));
    EXPECT_EQ(labels.currentText(), "Work");
}

// Capitals start each word and the rest is lowered, so "WORK" gives "Work" and "cell phone" gives
// "Cell Phone". The accented letter shows that this isn't limited to ASCII, and empty text must
// come through.
TEST_F(PersonFieldsFormTest, LabelsShowCapitalised) {
    EXPECT_EQ(capitalizedLabel("email"), "Email");
    EXPECT_EQ(capitalizedLabel("cell phone"), "Cell Phone");
    EXPECT_EQ(capitalizedLabel("WORK"), "Work");
    EXPECT_EQ(capitalizedLabel("\u00E9t\u00E9"), "\u00C9t\u00E9");
    EXPECT_EQ(capitalizedLabel(""), "");
}

// Websites are plain strings without ids, so rows are tied to entries by position. Taking out
// index 1 moves the third site from index 2 to 1.
TEST_F(PersonFieldsFormTest, RemovingTheSecondOfThreeWebsites) {
    FieldsOwner owner(PersonChange{.websites = {"https://a.example", "https://b.example", "https://c.example"}});
    press(owner.form.websiteRows().removeButton(1));
    const std::vector<std::string> expected{"https://a.example", "https://c.example"};
    ASSERT_EQ(owner.reported.size(), 1U);
    EXPECT_EQ(owner.reported[0].websites, expected);
    ASSERT_EQ(owner.form.websiteRows().rowCount(), 2);
    EXPECT_EQ(owner.form.websiteRows().field(1).text(), "https://c.example");
    // The remaining rows still edit their own entries.
    QTest::keyClicks(&owner.form.websiteRows().field(1), "/");
    EXPECT_EQ(owner.form.change().websites[1], "https://c.example/");
}

// Uses a list long enough that keeping rows and fields matched by index can't pass by luck, with
// an owner that sets each change back.
TEST_F(PersonFieldsFormTest, FiveHundredEmailAddresses) {
    PersonChange change;
    for (int i = 0; i < 500; ++i) {
        change.emails.push_back(contact("contact-" + std::to_string(i), std::to_string(i) + "@example.com", "email"));
    }
    FieldsOwner owner(change);
    owner.setsBack = true;
    ContactRows& rows = owner.form.emailRows();
    ASSERT_EQ(rows.rowCount(), 500);
    // The address of row 300's field is kept. Removing row 250 moves it to index 299, where the
    // very same widget must be found.
    QLineEdit* after = &rows.valueField(300);
    press(rows.removeButton(250));
    ASSERT_EQ(rows.rowCount(), 499);
    // The rows of contacts that stay keep their fields.
    EXPECT_EQ(&rows.valueField(299), after);
    // Index 250 now holds the contact that was at 251, and the last index, 498, holds the one
    // numbered 499.
    EXPECT_EQ(rows.valueField(250).text(), "251@example.com");
    QTest::keyClicks(&rows.valueField(498), "!");
    EXPECT_EQ(owner.form.change().emails[498].value, "499@example.com!");
    EXPECT_EQ(owner.form.change().emails.size(), 499U);
    // A set of addresses: fewer than 499 would mean that two rows share one field.
    std::set<const QLineEdit*> distinct;
    for (int i = 0; i < rows.rowCount(); ++i) distinct.insert(&rows.valueField(i));
    EXPECT_EQ(distinct.size(), 499U);
}

// The shown lines follow the text within bounds: 1 line still shows 3, 5 shows 5, and 20 stays at
// 10. Heights must agree, so 1 and 3 lines are equally tall, as are 10 and 20.
TEST_F(PersonFieldsFormTest, NotesGrowFromThreeToTenLines) {
    FieldsOwner owner;
    GrowingTextEdit& notes = owner.form.notesField();
    const auto heightFor = [&](int lines) {
        QString text(QStringLiteral("line"));
        // Starts at 1 because the first line is already there; five lines need four line breaks.
        for (int i = 1; i < lines; ++i) text += QStringLiteral("\nline");
        notes.setPlainText(text);
        // Read right after the text is set, so the editor has to resize at once and not on a later
        // event.
        return std::pair(notes.shownLines(), notes.height());
    };
    const auto [one, oneHeight] = heightFor(1);
    const auto [three, threeHeight] = heightFor(3);
    const auto [five, fiveHeight] = heightFor(5);
    const auto [ten, tenHeight] = heightFor(10);
    const auto [twenty, twentyHeight] = heightFor(20);
    EXPECT_EQ(one, 3);
    EXPECT_EQ(three, 3);
    EXPECT_EQ(five, 5);
    EXPECT_EQ(ten, 10);
    EXPECT_EQ(twenty, 10);
    EXPECT_EQ(oneHeight, threeHeight);
    EXPECT_LT(threeHeight, fiveHeight);
    EXPECT_LT(fiveHeight, tenHeight);
    EXPECT_EQ(tenHeight, twentyHeight);
}

// --- The birthday row --------------------------------------------------------

struct BirthdayOwner {
    // Declared before the row, whose callback appends to it, so it is made first and destroyed
    // last.
    std::vector<std::string> reported;
    BirthdayRow row;
    // Unlike FieldsOwner, this never sets a value back. A look that changes after a press is
    // therefore the row's own doing.
    explicit BirthdayOwner(BirthdayRow::Clock now = {})
        : row([this](const std::string& value) { reported.push_back(value); }, std::move(now)) {
        row.resize(360, row.sizeHint().height());
    }
};

// The text alone chooses between three looks: empty offers the add button, a full ISO day gets the
// picker, and anything else stays editable as raw text.
TEST_F(PersonFieldsFormTest, BirthdayLookFollowsTheText) {
    struct Case {
        const char* value;
        Look look;
    };
    // Near misses matter most here. Month 13, a trailing space and a day without a year all fail
    // to be a full ISO day, so the original text is kept instead of being corrected or lost.
    const Case cases[] = {
        {"", Look::addButton},          {"1990-05-17", Look::datePicker}, {"1990-13-01", Look::rawText},
        {"1990-05-17 ", Look::rawText}, {"05-17", Look::rawText},         {"May 17, 1990", Look::rawText},
        {"0050-01-01", Look::rawText},  // a day the picker cannot show
    };
    for (const Case& c : cases) {
        BirthdayOwner owner;
        owner.row.setValue(c.value);
        EXPECT_EQ(owner.row.look(), c.look) << c.value;
        // Just one of button, picker and raw field may show. The remove button goes with the last
        // two, since an empty birthday has nothing to remove.
        EXPECT_EQ(owner.row.addButton().isVisibleTo(&owner.row), c.look == Look::addButton) << c.value;
        EXPECT_EQ(owner.row.datePicker().isVisibleTo(&owner.row), c.look == Look::datePicker) << c.value;
        EXPECT_EQ(owner.row.rawField().isVisibleTo(&owner.row), c.look == Look::rawText) << c.value;
        EXPECT_EQ(owner.row.removeButton().isVisibleTo(&owner.row), c.look != Look::addButton) << c.value;
        if (c.look == Look::rawText) {
            EXPECT_EQ(owner.row.rawField().text().toStdString(), c.value);
        }
        // Showing a value must not report it, and the value read back must equal the text given,
        // trailing space included.
        EXPECT_TRUE(owner.reported.empty()) << c.value;
        EXPECT_EQ(owner.row.value(), c.value);
    }
}

// Pressing the add button writes a day at once. A fixed clock proves that the day is taken in UTC,
// then a second row checks the default clock.
TEST_F(PersonFieldsFormTest, AddBirthdayWritesTodayInUtc) {
    // 21:30 on 28 February in New York is already 1 March in UTC.
    const double lateEvening = fixtures::utcMs(2026, 3, 1, 2, 30);
    BirthdayOwner owner([lateEvening] { return lateEvening; });
    EXPECT_EQ(owner.row.addButton().label(), "Add birthday");
    EXPECT_EQ(owner.row.addButton().icon(), "gift");
    press(owner.row.addButton());
    // The row has to report the new value and also switch to the picker by itself, as nobody sets
    // it back here.
    EXPECT_EQ(owner.reported, std::vector<std::string>{"2026-03-01"});
    EXPECT_EQ(owner.row.look(), Look::datePicker);
    EXPECT_EQ(owner.row.datePicker().date(), QDate(2026, 3, 1));
    EXPECT_TRUE(owner.row.removeButton().isVisibleTo(&owner.row));
    EXPECT_EQ(owner.row.removeButton().accessibleName(), "Remove birthday");

    // With the real clock: the UTC day of the press.
    BirthdayOwner now;
    // Taken on both sides of the press, because midnight UTC may pass in between; either day is
    // then right.
    const QDate before = QDateTime::currentDateTimeUtc().date();
    press(now.row.addButton());
    const QDate after = QDateTime::currentDateTimeUtc().date();
    ASSERT_EQ(now.reported.size(), 1U);
    const QDate written = QDate::fromString(QString::fromStdString(now.reported[0]), Qt::ISODate);
    EXPECT_TRUE(written == before || written == after) << now.reported[0];
}

// Text that isn't a day can be edited like any other, and each edit is reported. Removing it
// reports an empty string, which brings the add button back.
TEST_F(PersonFieldsFormTest, ARawBirthdayIsKeptAndCanBeRemoved) {
    BirthdayOwner owner;
    owner.row.setValue("spring 1990");
    QTest::keyClicks(&owner.row.rawField(), "!");
    EXPECT_EQ(owner.reported, std::vector<std::string>{"spring 1990!"});
    press(owner.row.removeButton());
    EXPECT_EQ(owner.reported.back(), "");
    EXPECT_EQ(owner.row.look(), Look::addButton);
}

TEST_F(PersonFieldsFormTest, TypingARawBirthdayIntoADayKeepsTheFieldUntilLeft) {
    BirthdayOwner owner;
    // One digit short of a full day, so the row opens with the raw field.
    owner.row.setValue("1990-05-1");
    focusIn(owner.row.rawField());
    QTest::keyClick(&owner.row.rawField(), Qt::Key_End);
    QTest::keyClicks(&owner.row.rawField(), "7");
    EXPECT_EQ(owner.reported.back(), "1990-05-17");
    // The text is now a full day, but swapping in the picker here would take the field away under
    // the user's hands. The look changes only when the editing ends, here with Return.
    EXPECT_EQ(owner.row.look(), Look::rawText);
    EXPECT_TRUE(owner.row.rawField().hasFocus());
    QTest::keyClick(&owner.row.rawField(), Qt::Key_Return);
    EXPECT_EQ(owner.row.look(), Look::datePicker);
    EXPECT_EQ(owner.row.datePicker().date(), QDate(1990, 5, 17));
}

// A birthday is a calendar day without a time. If it were turned into a moment and back, zones far
// from UTC could shift it to the day before or after, so the list includes places near both ends
// of the range.
TEST_F(PersonFieldsFormTest, SeventeenthOfMayReadsTheSameInEveryZone) {
    for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago", "America/New_York", "Asia/Kolkata", "UTC"}) {
        // Lives for one pass of the loop. Changing TZ isn't enough by itself; tzset() makes the C
        // library read it again.
        const fixtures::ScopedVariable tz("TZ", std::string(zone));
        tzset();
        BirthdayOwner owner;
        owner.row.setValue("1990-05-17");
        EXPECT_EQ(owner.row.datePicker().date(), QDate(1990, 5, 17)) << zone;
        // Picking writes the picked day, whatever the zone.
        owner.row.datePicker().setDate(QDate(1990, 5, 18));
        EXPECT_EQ(owner.reported, std::vector<std::string>{"1990-05-18"}) << zone;
    }
    // The last ScopedVariable is gone by now, so this reads the zone again for the tests that
    // follow.
    tzset();
}

}  // namespace
