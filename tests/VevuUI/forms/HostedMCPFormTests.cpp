/*
 * Drives the hosted MCP settings form against a real store whose calls reach a fake service. A
 * test prepares the service first, shows the form, then finds widgets by their visible text or
 * accessible name and clicks them. Answers come back through the event loop, so results are waited
 * for and not read straight after a click. What the fake received shows what was sent, and the
 * store's fields show what was kept. A delay or failure has to be queued before the click that
 * should meet it.
 */
#include "forms/HostedMCPForm.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostedMCPScreenFixture.hpp"
#include "forms/ConnectionRow.hpp"
#include "forms/FormSection.hpp"
#include "forms/MCPTokenPage.hpp"
#include "forms/PendingWriteRow.hpp"
#include "model/JSONValue.hpp"

using namespace vevu;
using namespace vevu::fixtures;

namespace {

// Handed to the form as its endpoint and compared with the clipboard after the server URL is
// copied.
const std::string kEndpoint = "https://vevu.example/api/mcp";

class HostedMCPFormTest : public HostedMCPScreenTest {
protected:
    // The form as the settings pane shows it, with the vault's brains.
    std::unique_ptr<HostedMCPForm> showForm(std::vector<Brain> brains = {}, HostedMCPForm::SaveToPasswords save = {}) {
        // The form gets the fixture's store by reference. The store is not owned by the form, so a
        // test can destroy a form, show another or read results afterwards.
        auto form = std::make_unique<HostedMCPForm>(*store, std::move(brains), kEndpoint, "vevu.example",
                                                    std::move(save), pinnedCardClock());
        form->resize(480, 900);
        form->show();
        return form;
    }

    // Shows the form and waits for the first load to end. The Brains section is absent while
    // loading and after a failed first load, so its presence marks the ready state.
    std::unique_ptr<HostedMCPForm> showReadyForm(std::vector<Brain> brains = {},
                                                 HostedMCPForm::SaveToPasswords save = {}) {
        auto form = showForm(std::move(brains), std::move(save));
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the form.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sectionHeaded(*form, "Brains") != nullptr; }, kWaitMs));
        return form;
    }

    // The shown section with this header.
    static FormSection* sectionHeaded(QWidget& root, const QString& header) {
        // Only visible sections are searched, so a hidden one counts as missing. A section may
        // have no header at all, hence the null test before its text is read.
        for (FormSection* section : shownBelow<FormSection>(root)) {
            if (section->header() != nullptr && section->header()->text() == header) return section;
        }
        return nullptr;
    }

    // Clicks a shown button and fails the test when there is none.
    static void click(QWidget& root, const QString& text) {
        // When the button is missing, ASSERT returns from this helper only. The calling test
        // carries on, with the failure recorded.
        QAbstractButton* button = buttonReading(root, text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        button->click();
    }

    // Clicks the switch with this accessible name, as a user would, so the form's own handler
    // runs. The name must match exactly, for example "Publish Work".
    static void flip(QWidget& root, const QString& name) {
        SwitchRow* row = switchNamed(root, name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        row->box().click();
    }

    // Reports a timeout as false and does not fail by itself, so callers wrap it in ASSERT_TRUE.
    [[nodiscard]] static bool waitForButton(QWidget& root, const QString& text) {
        return QTest::qWaitFor([&] { return buttonReading(root, text) != nullptr; }, kWaitMs);
    }
};

TEST_F(HostedMCPFormTest, FollowsThePhasesAndTriesAgainWithoutLoadingAgain) {
    // One failure is queued for the settings request, so the first load fails and the retry gets
    // past it.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/settings").count(1).status(500).body(R"({"error":"Down."})"));
    auto form = showForm({brainNamed("b1", "Work")});

    // Loading: the progress section only.
    EXPECT_EQ(shownBelow<QProgressBar>(*form).size(), 1u);
    // The draft and the brain list stay away until a load has succeeded, so nothing can be changed
    // on top of unknown settings.
    EXPECT_EQ(buttonReading(*form, "Create token"), nullptr);
    EXPECT_EQ(sectionHeaded(*form, "Brains"), nullptr);

    ASSERT_TRUE(waitForButton(*form, "Try again"));
    EXPECT_TRUE(showsText(*form, "Down."));
    EXPECT_TRUE(shownBelow<QProgressBar>(*form).empty());
    EXPECT_EQ(buttonReading(*form, "Create token"), nullptr);

    // The retried load keeps the failure shown until it ends.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/settings").count(1).delay(0.3));
    // The 0.3 second delay queued above holds the retry open, which leaves time to look at the
    // form while it is loading.
    click(*form, "Try again");
    // Runs the event loop for 50 ms, well inside the 300 ms delay, so the checks below see the
    // retry still under way.
    QTest::qWait(50);
    EXPECT_TRUE(showsText(*form, "Down."));
    EXPECT_TRUE(shownBelow<QProgressBar>(*form).empty());

    // The ready sections replace the failure only when the retry has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionHeaded(*form, "Brains") != nullptr; }, kWaitMs));
    EXPECT_FALSE(showsText(*form, "Down."));
    EXPECT_NE(buttonReading(*form, "Create token"), nullptr);
    EXPECT_NE(sectionHeaded(*form, "Connect"), nullptr);
    EXPECT_TRUE(showsText(*form, "No connections yet."));
    // No pending writes, no section for them.
    EXPECT_EQ(sectionHeaded(*form, "Waiting to be added"), nullptr);
}

TEST_F(HostedMCPFormTest, EachShowingLoadsAgainAndShowsTheStoredPhaseAtOnce) {
    auto first = showReadyForm();
    // Destroys the first form but not the store, which stays in its ready phase for the second
    // form to find.
    first.reset();
    // Forgets the first form's requests, so the GET awaited at the end has to come from the second
    // form.
    fake().clearRequests();
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/settings").count(1).delay(0.3));
    // Uses showForm, which does not wait: the next check must see the form before any delayed
    // answer could arrive.
    auto second = showForm();
    // The store is ready: no progress while it loads again.
    EXPECT_NE(sectionHeaded(*second, "Brains"), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo("GET", "/v1/mcp/settings").empty(); }, kWaitMs));
}

TEST_F(HostedMCPFormTest, BrainRowsFollowSharingAndPublishing) {
    (void)setMCPBrain(*client, "b2", "Home", true, false);
    (void)setMCPBrain(*client, "s1", "Team", true, false);
    // Any archive time marks the brain as archived. It is passed to the form like the others and
    // must be left out of the list.
    Brain archived = brainNamed("b9", "Old");
    archived.archivedAt = 1;
    // The service already holds settings for b2 and s1 when the form loads. Here s1 carries a
    // share and s2 sits under s1, which makes both of them shared brains for the form.
    auto form = showReadyForm({brainNamed("b1", "Work"), brainNamed("b2", "Home"),
                               brainNamed("s1", "Team", std::nullopt, "share-1"), brainNamed("s2", "Team notes", "s1"),
                               archived});

    // Work is not published and has just its publish switch. Home is published and so gains a full
    // text switch. Team, Team notes and Old add none, and Write belongs to the token draft.
    EXPECT_EQ(switchNames(*form),
              (std::vector<QString>{"Publish Work", "Publish Home", "Full text for Home", "Write"}));
    EXPECT_FALSE(switchNamed(*form, "Publish Work")->isOn());
    EXPECT_TRUE(switchNamed(*form, "Publish Home")->isOn());
    EXPECT_FALSE(switchNamed(*form, "Full text for Home")->isOn());
    // A shared brain, and a brain under one, carry a text and no switch.
    EXPECT_TRUE(showsText(*form, "Published on the web"));
    EXPECT_TRUE(showsText(*form, "Shared. Set on the web"));
    EXPECT_FALSE(showsText(*form, "Old"));
}

// Runs four flips on one form, each starting from the state the one before left. Home begins
// published with full text, Work begins unpublished.
TEST_F(HostedMCPFormTest, BrainSwitchesSendThePublishAndFullTextValuesAndWaitForEachOther) {
    (void)setMCPBrain(*client, "b2", "Home", true, true);
    auto form = showReadyForm({brainNamed("b1", "Work"), brainNamed("b2", "Home")});
    fake().clearRequests();

    // The last two fields are the values expected in the request body, as publishShape and
    // includeBody.
    struct Case {
        QString flip;
        std::string brainId;
        bool publish;
        bool fullText;
    };
    // The order matters: "Full text for Work" can be flipped only after "Publish Work" has turned
    // on, since an unpublished brain has no such switch.
    const std::vector<Case> cases = {
        {"Publish Work", "b1", true, false},        // on, without full text
        {"Full text for Work", "b1", true, true},   // full text on keeps it published
        {"Full text for Home", "b2", true, false},  // full text off
        {"Publish Home", "b2", false, false},       // off sends full text off
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.flip.toStdString());
        // Holds the answer back for 0.3 seconds, so the disabled switches can be seen while the
        // change is running.
        fake().addSwitch(FakeSwitchPlan("/v1/mcp/brains/").count(1).delay(0.3));
        flip(*form, step.flip);
        // Every brain switch is disabled at once while one change runs.
        for (SwitchRow* row : shownBelow<SwitchRow>(*form)) {
            // The Write switch is part of the token draft and not a brain setting, so it is left
            // out of this check.
            if (row->box().accessibleName() != "Write") {
                EXPECT_FALSE(row->box().isEnabled());
            }
        }
        ASSERT_TRUE(settled());
        // The flip must reach the service as exactly one PUT for that brain, carrying both values
        // together even though one switch was moved.
        const auto sent = requestsTo("PUT", "/v1/mcp/brains/" + step.brainId);
        ASSERT_EQ(sent.size(), 1u);
        const JSONValue body = JSONValue::parse(sent[0].body);
        EXPECT_EQ(body.find("publishShape")->boolValue(), step.publish);
        EXPECT_EQ(body.find("includeBody")->boolValue(), step.fullText);
        fake().clearRequests();
        // The store settles before the form has necessarily updated its widgets. Clicking a
        // disabled switch does nothing, so the next step has to wait until the switches are
        // enabled again.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return switchNamed(*form, "Publish Work") && switchNamed(*form, "Publish Work")->box().isEnabled(); },
            kWaitMs));
    }
    // After the four steps Work is published with full text. Home is unpublished, so its full text
    // switch is gone and not merely off.
    EXPECT_FALSE(switchNamed(*form, "Publish Home")->isOn());
    EXPECT_EQ(switchNamed(*form, "Full text for Home"), nullptr);
    EXPECT_TRUE(switchNamed(*form, "Full text for Work")->isOn());
}

TEST_F(HostedMCPFormTest, AFailureShowsTheAlertAndClosingItClearsTheMessage) {
    auto form = showReadyForm({brainNamed("b1", "Work")});
    // Service text is shown as typed, never as markup.
    const std::string sentence = "<b>Down</b> & out.";
    // The sentence is spliced into the JSON between two raw strings. It holds no quotes or
    // backslashes, so it needs no escaping.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/brains/").count(1).status(500).body(R"({"error":")" + sentence + R"("})"));
    flip(*form, "Publish Work");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->alert() != nullptr; }, kWaitMs));
    // This pointer is kept on purpose: the second failure must change the text of this same box.
    QMessageBox* alert = form->alert();
    EXPECT_EQ(alert->windowTitle(), "Hosted MCP");
    EXPECT_EQ(alert->text().toStdString(), sentence);
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    // The failed change was put back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !switchNamed(*form, "Publish Work")->isOn(); }, kWaitMs));

    // A second failure while the alert is open replaces its sentence.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens").count(1).status(400).body(R"({"error":"Name it."})"));
    // click() acts on the button directly and not through a mouse event, so the open alert does
    // not get in its way.
    click(*form, "Create token");
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert->text() == "Name it."; }, kWaitMs));
    // Counts the boxes below the form to show that a second failure does not stack another alert
    // on the first.
    EXPECT_EQ(form->findChildren<QMessageBox*>().size(), 1u);

    alert->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->alert() == nullptr; }, kWaitMs));
    // Closing the alert also empties the store's message. The first dereference reads the field's
    // current value, which is itself an optional.
    EXPECT_EQ(*store->message, std::nullopt);

    // A later failure presents it again.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/brains/").count(1).status(500).body(R"({"error":"Again."})"));
    // The earlier failure put the switch back to off, so this flip tries to publish once more and
    // meets the new failure.
    flip(*form, "Publish Work");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->alert() != nullptr; }, kWaitMs));
    EXPECT_EQ(form->alert()->text(), "Again.");
    // Closing it any other way clears the message too.
    form->alert()->reject();
    // reject() closes the box without its Ok button, as Escape does, and the store's message must
    // still be emptied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->message->has_value(); }, kWaitMs));
}

TEST_F(HostedMCPFormTest, TheAlertStaysWhileTheStoreChangesUnderIt) {
    auto form = showReadyForm();
    store->message.set("Could not update Hosted MCP.");
    // Checked without waiting: setting the message brings the alert up within the same call.
    ASSERT_NE(form->alert(), nullptr);
    (void)createMCPToken(*client, "Script", false, std::nullopt);
    // The token was made through the client, behind the store's back, so the store learns of it
    // from this load. The new row then proves that the form was updated while the alert was open.
    store->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownBelow<ConnectionRow>(*form).empty(); }, kWaitMs));
    // A load that succeeds neither closes the alert nor changes its sentence.
    ASSERT_NE(form->alert(), nullptr);
    EXPECT_EQ(form->alert()->text(), "Could not update Hosted MCP.");
}

TEST_F(HostedMCPFormTest, ATokenWithAnEmptyLabelReadsNewTokenAndConnection) {
    auto form = showReadyForm();
    click(*form, "Create token");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionHeaded(*form, "New token") != nullptr; }, kWaitMs));
    const auto rows = shownBelow<ConnectionRow>(*form);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->titleLabel().text(), "Connection");
    EXPECT_EQ(rows[0]->accessLabel().text(), "Read-only");
    EXPECT_FALSE(showsText(*form, "No connections yet."));
    // The secret is shown, selectable, for copying.
    const MCPNewToken& token = **store->newToken;
    EXPECT_FALSE(token.secret.empty());
    // Records that a label with the secret was found. Without it the checks inside the loop could
    // be skipped and the test would still pass.
    bool secretShown = false;
    for (QLabel* label : shownBelow<QLabel>(*form)) {
        if (label->text().toStdString() == token.secret) {
            secretShown = true;
            EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(secretShown);
}

// Creates two tokens in a row on one form. The first is saved, so the second can show that neither
// the draft nor the saved state carries over.
TEST_F(HostedMCPFormTest, ACreationClearsTheDraftAndOffersSavingAgain) {
    std::vector<std::string> saved;
    auto form = showReadyForm({brainNamed("b1", "Work"), brainNamed("b2", "Home")},
                              [&saved](const MCPNewToken& token, const HostedMCPForm::SaveDone& done) {
                                  // Keeps the token's id, then calls done with no sentence, which
                                  // means the save succeeded.
                                  saved.push_back(token.id);
                                  done(std::nullopt);
                              });
    click(*form, "Create token");
    ASSERT_TRUE(waitForButton(*form, "Save to Passwords"));
    click(*form, "Save to Passwords");
    ASSERT_TRUE(waitForButton(*form, "Saved to Passwords"));
    // Once saved, the button stays in place but is disabled, so the same token can't be saved
    // twice from here.
    EXPECT_FALSE(buttonReading(*form, "Saved to Passwords")->isEnabled());
    ASSERT_EQ(saved, std::vector<std::string>{store->newToken->value().id});

    // A draft that writes one brain of two.
    QTest::keyClicks(&form->labelField(), "Backup");
    flip(*form, "Write");
    ASSERT_TRUE(QTest::qWaitFor([&] { return switchNamed(*form, "Allow writes to Home") != nullptr; }, kWaitMs));
    EXPECT_TRUE(switchNamed(*form, "Allow writes to Work")->isOn());  // every brain while the list is absent
    // With no list, both brains may be written. Turning Work off makes a list of the remaining
    // one, so the request below must carry just "b2".
    flip(*form, "Allow writes to Work");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !switchNamed(*form, "Allow writes to Work")->isOn(); }, kWaitMs));
    fake().clearRequests();
    click(*form, "Create token");
    // The section with the new secret is headed by the token's label when there is one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionHeaded(*form, "Backup") != nullptr; }, kWaitMs));

    const auto sent = requestsTo("POST", "/v1/mcp/tokens");
    ASSERT_EQ(sent.size(), 1u);
    const JSONValue body = JSONValue::parse(sent[0].body);
    EXPECT_EQ(*body.find("label")->stringValue(), "Backup");
    EXPECT_EQ(body.find("write")->boolValue(), true);
    // The list is sent by brain id, not by name.
    const JSONArray& ids = *body.find("writeBrainIds")->arrayValue();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(*ids[0].stringValue(), "b2");

    // A successful creation empties the label and turns Write off, so the next token starts
    // read-only again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->labelField().text().isEmpty(); }, kWaitMs));
    EXPECT_FALSE(switchNamed(*form, "Write")->isOn());
    EXPECT_TRUE(showsText(*form, "Read-only. It can't queue writes."));
    // The first token's save had disabled this button. A new token has not been saved yet, so the
    // button is offered and enabled again.
    ASSERT_NE(buttonReading(*form, "Save to Passwords"), nullptr);
    EXPECT_TRUE(buttonReading(*form, "Save to Passwords")->isEnabled());
    // The new connection is listed first, and writes.
    const auto rows = shownBelow<ConnectionRow>(*form);
    // Two rows: the unlabelled token from the start of the test and Backup.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->titleLabel().text(), "Backup");
    EXPECT_EQ(rows[0]->accessLabel().text(), "Write");
}

TEST_F(HostedMCPFormTest, AFailedSaveShowsItsSentenceAndKeepsTheButton) {
    // The save action reports failure at once by passing a sentence to done. The form shows that
    // sentence in the same alert it uses for service errors.
    auto form = showReadyForm(
        {}, [](const MCPNewToken&, const HostedMCPForm::SaveDone& done) { done("The keyring is locked."); });
    click(*form, "Create token");
    ASSERT_TRUE(waitForButton(*form, "Save to Passwords"));
    click(*form, "Save to Passwords");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->alert() != nullptr; }, kWaitMs));
    EXPECT_EQ(form->alert()->text(), "The keyring is locked.");
    // The button must not turn to its saved state, so the user can try again.
    ASSERT_NE(buttonReading(*form, "Save to Passwords"), nullptr);
    EXPECT_TRUE(buttonReading(*form, "Save to Passwords")->isEnabled());
}

TEST_F(HostedMCPFormTest, WithoutASaveActionNoSaveButton) {
    auto form = showReadyForm();
    click(*form, "Create token");
    // "Copy token" comes with the section for the new token, so once it is shown the missing save
    // button is a real absence and not a matter of timing.
    ASSERT_TRUE(waitForButton(*form, "Copy token"));
    EXPECT_EQ(buttonReading(*form, "Save to Passwords"), nullptr);
}

TEST_F(HostedMCPFormTest, AFailedCreationKeepsTheDraft) {
    auto form = showReadyForm();
    QTest::keyClicks(&form->labelField(), "Backup");
    // Ten requests may be dropped, not one, so the creation fails even if the call is tried
    // several times.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens").count(10).dropBefore());
    click(*form, "Create token");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->alert() != nullptr; }, kWaitMs));
    // A dropped connection brings no error sentence from the service, so the form falls back to
    // its own.
    EXPECT_EQ(form->alert()->text(), "Could not create a token.");
    // The draft is cleared on success alone: a failed creation must not cost the user what was
    // typed.
    EXPECT_EQ(form->labelField().text(), "Backup");
    EXPECT_TRUE(form->createButton().isEnabled());
}

TEST_F(HostedMCPFormTest, CreateClickedTwiceQuicklyMakesOneToken) {
    auto form = showReadyForm();
    fake().clearRequests();
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens").count(1).delay(0.3));
    // A real mouse event, unlike the click helper, so it is handled just as a user's press would
    // be.
    QTest::mouseClick(&form->createButton(), Qt::LeftButton);
    // The button is disabled before the first click returns, with no turn of the event loop. That
    // is what stops a second click arriving right behind it.
    EXPECT_FALSE(form->createButton().isEnabled());
    QTest::mouseClick(&form->createButton(), Qt::LeftButton);
    ASSERT_TRUE(settled());
    // The store settles first and the button follows, so the count is taken once both are done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->createButton().isEnabled(); }, kWaitMs));
    EXPECT_EQ(requestsTo("POST", "/v1/mcp/tokens").size(), 1u);
    EXPECT_EQ(store->tokens->size(), 1u);
}

TEST_F(HostedMCPFormTest, OnlyTheLastCopyReadsCopied) {
    auto form = showReadyForm();
    click(*form, "Copy server URL");
    ASSERT_TRUE(waitForButton(*form, "Copied"));
    // The clipboard holds the endpoint exactly as it was given to the form.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kEndpoint);

    click(*form, "Create token");
    ASSERT_TRUE(waitForButton(*form, "Copy token"));
    click(*form, "Copy token");
    // The URL button reads its own text again, so copying the token took the mark away from it.
    ASSERT_TRUE(waitForButton(*form, "Copy server URL"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), store->newToken->value().secret);
    // The one button still reading "Copied" is now the token's.
    const auto copied = buttonReading(*form, "Copied");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(dynamic_cast<IconTextButton*>(copied)->icon(), "doc.on.doc");
}

TEST_F(HostedMCPFormTest, TheLabelIsCutTo80Characters) {
    auto form = showReadyForm();
    QLineEdit& field = form->labelField();
    // The family emoji is one character to the reader but 8 UTF-16 units: three pairs and two
    // joiners. With 79 letters the text is 80 characters yet 87 units, so a limit counted in units
    // would cut it too early.
    const QString eighty = QString::fromUtf8("👩‍👩‍👧") + QString("a").repeated(79);
    struct Case {
        const char* what;
        QString entered;
        bool paste;
        QString kept;
    };
    // A flag is one character made of two code points, or 4 units. Of 200 pasted flags 80 stay
    // whole, which is 320 units.
    const std::vector<Case> cases = {
        {"exactly 80", eighty, false, eighty},
        {"an 81st typed", eighty + "b", false, eighty},
        {"200 pasted", QString::fromUtf8("🇫🇷").repeated(200), true, QString::fromUtf8("🇫🇷").repeated(80)},
        {"markup and ampersands stay", "R&D <b>x</b>", true, "R&D <b>x</b>"},
    };
    // The field is emptied before each case. The last case leaves its text in place, and the
    // creation after the loop uses it as the label.
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        field.clear();
        if (step.paste) {
            QGuiApplication::clipboard()->setText(step.entered);
            field.paste();
        } else {
            // Typed: all but the last character at once, then the last key.
            field.insert(step.entered.left(step.entered.size() - 1));
            // Both typed cases end in a plain letter of one unit, so splitting off the last unit
            // does not break the emoji. In the second case the "b" meets a full field and is
            // dropped.
            QTest::keyClicks(&field, step.entered.right(1));
        }
        EXPECT_EQ(field.text(), step.kept);
    }

    // The label of the created token shows as typed.
    click(*form, "Create token");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionHeaded(*form, "R&D <b>x</b>") != nullptr; }, kWaitMs));
    EXPECT_EQ(shownBelow<ConnectionRow>(*form)[0]->titleLabel().text(), "R&D <b>x</b>");
}

TEST_F(HostedMCPFormTest, PendingWritesShowWithTheirBrainAndAreDiscarded) {
    (void)setMCPBrain(*client, "b7", "Archive", true, false);
    // The writes date from 300,000 ms before the pinned clock, hence "5 minutes ago". The three
    // brain ids differ: b1 is in the vault, b7 is known from its stored setting, and "gone" is
    // known nowhere.
    queueWrites(R"([
        {"id":"w1","op":"create","brainId":"b1","createdAt":1765302100000,"body":{"title":"Milk"}},
        {"id":"w2","op":"create","brainId":"b7","createdAt":1765302100000},
        {"id":"w3","op":"create","brainId":"gone","createdAt":1765302100000}])");
    auto form = showReadyForm({brainNamed("b1", "Work")});
    ASSERT_NE(sectionHeaded(*form, "Waiting to be added"), nullptr);
    const auto rows = shownBelow<PendingWriteRow>(*form);
    ASSERT_EQ(rows.size(), 3u);
    // A vault brain's name, else the name stored with its setting, else none.
    EXPECT_EQ(rows[0]->captionLabel().text(), QString::fromUtf8("Work · 5 minutes ago"));
    EXPECT_EQ(rows[1]->captionLabel().text(), QString::fromUtf8("Archive · 5 minutes ago"));
    EXPECT_EQ(rows[2]->captionLabel().text(), "5 minutes ago");

    // Through the row's accessible action.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(rows[1]);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->actionInterface(), nullptr);
    // Asks for the action by name, as assistive technology does, without touching the visible
    // button.
    row->actionInterface()->doAction("Discard");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBelow<PendingWriteRow>(*form).size() == 2; }, kWaitMs));
    // The row leaving the form and the DELETE reaching the service are waited for separately. The
    // id in the path shows that the right write was discarded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("DELETE", "/v1/mcp/writes/w2").size() == 1; }, kWaitMs));

    // The last one gone, the section goes.
    for (PendingWriteRow* left : shownBelow<PendingWriteRow>(*form)) left->discardButton().click();
    // The two remaining rows were clicked one straight after the other, so this waits for both
    // discards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionHeaded(*form, "Waiting to be added") == nullptr; }, kWaitMs));
}

TEST_F(HostedMCPFormTest, AConnectionRowPushesItsPageAndAllConnectionsPopsIt) {
    // Made through the client before the form is shown, so the first load already lists it.
    const MCPNewToken made = createMCPToken(*client, "Script", true, std::nullopt);
    auto form = showReadyForm();
    const auto rows = shownBelow<ConnectionRow>(*form);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->accessLabel().text(), "Write");
    // The whole row takes the click, and the page is there as soon as the click returns.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_NE(form->page(), nullptr);
    EXPECT_EQ(form->stack().currentWidget(), form->page());
    // The page must carry the id of the clicked row's token, since labels may be empty or repeat.
    EXPECT_EQ(form->page()->tokenId(), made.id);
    EXPECT_EQ(form->page()->title(), "Script");

    form->page()->backButton().click();
    // Going back drops the page and does not just hide it: page() turns null once the event loop
    // has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->page() == nullptr; }, kWaitMs));
    EXPECT_NE(sectionHeaded(*form, "Connections"), nullptr);
}

TEST_F(HostedMCPFormTest, AFormDestroyedWhileCallsRunLeavesTheirResultsToTheStore) {
    // The save action here does nothing and never calls done, and the test does not use it.
    auto form = showReadyForm({brainNamed("b1", "Work")}, [](const MCPNewToken&, const HostedMCPForm::SaveDone&) {});
    // Two calls in flight: the setting and the token. (A load beside them
    // would race the setting's save at the service, and either answer may
    // come last.)
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/").count(2).delay(0.3));
    // Both calls start before either delay runs out, so neither has been answered when the form
    // goes away.
    flip(*form, "Publish Work");
    click(*form, "Create token");
    // From here on there is no form. The answers have to be taken in by the store alone.
    form.reset();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->newToken->has_value(); }, kWaitMs));
    // The setting for b1 is the first entry, and it keeps the published value that was sent.
    EXPECT_TRUE(store->settings->at(0).publishShape);
    EXPECT_EQ(store->tokens->size(), 1u);
    QTest::qWait(50);  // completions queued behind them run without a form
}

}  // namespace
