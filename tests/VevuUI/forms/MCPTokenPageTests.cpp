/*
 * Drives the page of a single connection, and the form that opens and pops it, against a fake
 * service. Connections reach the shared store either straight through tokens.set() or by being
 * made through the client and then loaded, after which a test opens the page and acts through its
 * real buttons and fields. Replies arrive on the event loop, so their effects are awaited with
 * qWaitFor, while plans added to the fake delay a request or make it fail. Checks compare what the
 * page shows with what the store holds and with whether the page asked to be dismissed.
 */
#include "forms/MCPTokenPage.hpp"

#include <QLineEdit>
#include <QMessageBox>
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
#include "forms/HostedMCPForm.hpp"
#include "forms/SelectableText.hpp"
#include "forms/WriteBrainToggles.hpp"

using namespace vevu;
using namespace vevu::fixtures;
using Ids = std::vector<std::string>;

namespace {

// The order matters: the rowsOn lists below read Work (b1) first and Home (b2) second.
const std::vector<Brain> kWritable = {brainNamed("b1", "Work"), brainNamed("b2", "Home")};

class MCPTokenPageTest : public HostedMCPScreenTest {
protected:
    // The page of a connection listed in the store, as the form opens it.
    std::unique_ptr<MCPTokenPage> openPage(const std::string& tokenId, std::vector<Brain> writable = kWritable) {
        // The page gets the store by reference and a callback that captures the fixture, so it
        // must be gone before the fixture is. Tests keep it in a local variable, which ends with
        // the test body.
        auto page = std::make_unique<MCPTokenPage>(*store, tokenId, std::move(writable), "vevu.example",
                                                   [this] { ++dismissals; });
        page->resize(480, 900);
        page->show();
        return page;
    }

    // A connection made on the fake and loaded into the store.
    MCPToken madeAndLoaded(const std::string& label, bool write) {
        // Made through the client and not the store, so the store knows nothing of it until load()
        // has its answer.
        const MCPNewToken made = createMCPToken(*client, label, write, std::nullopt);
        store->load();
        // EXPECT and not ASSERT, because a fatal assertion can't return from a function that has a
        // return value. After a timeout the caller still goes on with the token.
        EXPECT_TRUE(QTest::qWaitFor([&] { return hasToken(made.id); }, kWaitMs));
        return made.listed();
    }

    [[nodiscard]] bool hasToken(const std::string& id) const {
        for (const MCPToken& token : *store->tokens) {
            if (token.id == id) return true;
        }
        return false;
    }

    // Counts runs of the callback given to openPage(). Pages opened by a HostedMCPForm don't touch
    // it.
    int dismissals = 0;
};

// The id is fixed at "t1", which is the id to hand to openPage() after putting this token in the
// store. The two optionals are separate inputs: no value in canWrite reads as false, while no
// value in writeBrainIds means every brain.
MCPToken listed(std::optional<bool> canWrite, std::optional<Ids> writeBrainIds) {
    return MCPToken{.id = "t1",
                    .label = "Claude",
                    .createdAt = kScreenNow,
                    .canWrite = canWrite,
                    .writeBrainIds = std::move(writeBrainIds)};
}

// Pins down how two optionals become one section. Write access off hides the brain rows whatever
// the list says; write access on shows a row for each writable brain, lit according to the list.
TEST_F(MCPTokenPageTest, TheWritesSectionFollowsCanWriteAndTheWriteList) {
    struct Case {
        const char* what;
        std::optional<bool> canWrite;
        std::optional<Ids> ids;
        std::vector<Brain> writable;
        std::vector<bool> rowsOn;  // one per brain row shown
        bool readOnlyText;
        bool everyBrainText;
        bool noBrainsText;
    };
    // A missing list and an empty one are opposites: with write on, nullopt lights both rows
    // {true, true} and Ids{} lights neither. Ids{"b2"} gives {false, true}, as only Home is
    // listed. In the "false" case the list holds b1, yet no row shows. With no writable brains and
    // no list, two texts show together.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, std::nullopt, kWritable, {}, true, false, false},
        {"false", false, Ids{"b1"}, kWritable, {}, true, false, false},
        {"every brain", true, std::nullopt, kWritable, {true, true}, false, true, false},
        {"an empty list", true, Ids{}, kWritable, {false, false}, false, false, false},
        {"one listed", true, Ids{"b2"}, kWritable, {false, true}, false, false, false},
        {"no writable brains, every brain", true, std::nullopt, {}, {}, false, true, true},
        {"no writable brains, a list", true, Ids{}, {}, {}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole list before the page opens, so each case starts from a single
        // connection and needs no request.
        store->tokens.set({listed(c.canWrite, c.ids)});
        auto page = openPage("t1", c.writable);
        EXPECT_EQ(page->title(), "Claude");
        SwitchRow* write = switchNamed(*page, "Write");
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(write->isOn(), c.canWrite.value_or(false));
        std::vector<bool> on;
        for (SwitchRow* row : shownBelow<SwitchRow>(*page)) {
            // The Write switch is a SwitchRow too, so it is left out by address; what remains are
            // the brain rows in the order shown.
            if (row != write) on.push_back(row->isOn());
        }
        EXPECT_EQ(on, c.rowsOn);
        EXPECT_EQ(showsText(*page, "Read-only. It can't queue writes."), c.readOnlyText);
        EXPECT_EQ(showsText(*page, "Writes every published personal brain, including ones added later."),
                  c.everyBrainText);
        EXPECT_EQ(showsText(*page, "No personal brains to write yet."), c.noBrainsText);
    }
}

// Follows two changes from click to stored result. The first is slowed down so that the locked
// state can be seen, the second narrows "every brain" to a list.
TEST_F(MCPTokenPageTest, SwitchesSendTheConnectionChangesAndWaitWhileOneRuns) {
    const MCPToken token = madeAndLoaded("Script", false);
    auto page = openPage(token.id);
    // The delay keeps the change running while the checks after the click look at the page.
    // Without it they would race with the answer.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens/").count(1).delay(0.3));
    switchNamed(*page, "Write")->box().click();
    // The row is looked up by name for each check instead of being kept, so no check depends on
    // the page reusing its rows across a change.
    EXPECT_FALSE(switchNamed(*page, "Write")->box().isEnabled());
    EXPECT_FALSE(page->revokeButton().isEnabled());
    EXPECT_FALSE(page->urlButton().isEnabled());
    // Only controls that would start another change are locked; typing a URL and going back remain
    // possible.
    EXPECT_TRUE(page->urlField().isEnabled());
    EXPECT_TRUE(page->backButton().isEnabled());
    ASSERT_TRUE(settled());
    // The brain rows appear only once write access is on, so this row showing up is the sign that
    // the page has followed the answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return switchNamed(*page, "Allow writes to Work") != nullptr; }, kWaitMs));
    EXPECT_TRUE(switchNamed(*page, "Write")->box().isEnabled());
    EXPECT_TRUE(switchNamed(*page, "Write")->isOn());

    switchNamed(*page, "Allow writes to Work")->box().click();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !switchNamed(*page, "Allow writes to Work")->isOn(); }, kWaitMs));
    EXPECT_TRUE(switchNamed(*page, "Allow writes to Home")->isOn());
    // The connection started without a list, meaning every brain. Turning Work off has to write
    // out the rest: {b1, b2} without b1 is {b2}. The "every brain" text goes with it.
    EXPECT_EQ(store->tokens->at(0).writeBrainIds, Ids{"b2"});
    EXPECT_FALSE(showsText(*page, "Writes every published personal brain, including ones added later."));
    EXPECT_EQ(dismissals, 0);
}

// Checks the title and enabled rules first as plain static functions, then on a live page, where
// editing the field must update the button at once.
TEST_F(MCPTokenPageTest, TheURLButtonFollowsTheTrimmedFieldAndTheSavedURL) {
    struct Case {
        const char* typed;
        std::optional<std::string> saved;
        bool busy;
        const char* title;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"", "https://a.example", false, "Turn off URL", true},
        {" \t", "https://a.example", false, "Turn off URL", true},
        {"", std::nullopt, false, "Save URL", false},
        {"  ", std::nullopt, false, "Save URL", false},
        {" https://a.example\t", "https://a.example", false, "Save URL", false},
        {"https://b.example", "https://a.example", false, "Save URL", true},
        {"https://b.example", "https://a.example", true, "Save URL", false},
        // A line break is not trimmed here: it reads as a change.
        {"\n", std::nullopt, false, "Save URL", true},
        {"\n", "https://a.example", false, "Save URL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        EXPECT_EQ(MCPTokenPage::urlButtonTitle(c.typed, c.saved), c.title);
        EXPECT_EQ(MCPTokenPage::urlButtonEnabled(c.typed, c.saved, c.busy), c.enabled);
    }

    MCPToken token = listed(true, std::nullopt);
    token.webhookUrl = "https://a.example";
    store->tokens.set({token});
    auto page = openPage("t1");
    // The field opens with the saved URL.
    EXPECT_EQ(page->urlField().text(), "https://a.example");
    EXPECT_EQ(page->urlButton().text(), "Save URL");
    EXPECT_FALSE(page->urlButton().isEnabled());
    page->urlField().clear();
    EXPECT_EQ(page->urlButton().text(), "Turn off URL");
    EXPECT_TRUE(page->urlButton().isEnabled());
    page->urlField().setText("\n");
    EXPECT_EQ(page->urlButton().text(), "Save URL");
    EXPECT_TRUE(page->urlButton().isEnabled());
}

// Saves one URL with success, then has the next save refused, to show that the field takes the
// service's value only after a success.
TEST_F(MCPTokenPageTest, ASavedURLShowsTheSigningSecretAndAFailedSaveKeepsTheText) {
    const MCPToken token = madeAndLoaded("Hook", false);
    auto page = openPage(token.id);
    // SelectableText is used here as the mark of the signing secret, so none may show while the
    // connection has no URL.
    EXPECT_TRUE(shownBelow<SelectableText>(*page).empty());
    EXPECT_TRUE(showsText(*page, "This connection has no URL, so it sends no notice."));

    page->urlField().setText("  https://hooks.example/in ");
    page->urlButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownBelow<SelectableText>(*page).empty(); }, kWaitMs));
    const MCPToken& saved = store->tokens->at(0);
    ASSERT_TRUE(saved.webhookSecret.has_value());
    // Compared with the stored value because the secret comes with the service's answer; the test
    // can't know it beforehand.
    EXPECT_EQ(shownBelow<SelectableText>(*page)[0]->text().toStdString(), *saved.webhookSecret);
    // The field shows what the service kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->urlField().text() == "https://hooks.example/in"; }, kWaitMs));
    EXPECT_TRUE(showsText(*page, QString::fromUtf8(HostedMCP::webhookCopy.data())));
    // After the save the field equals the saved URL, so there is no change left to send.
    EXPECT_FALSE(page->urlButton().isEnabled());

    // The plan comes after the successful save, as both requests go to the same path and count(1)
    // is meant for the refused one.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens/").count(1).status(400).body(R"({"error":"Use https."})"));
    page->urlField().setText("ftp://nope");
    page->urlButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->message->has_value(); }, kWaitMs));
    ASSERT_TRUE(settled());
    // Gives late events a moment to run. A field put back to the saved URL just after the failure
    // would otherwise slip past the check below.
    QTest::qWait(20);
    EXPECT_EQ(**store->message, "Use https.");
    EXPECT_EQ(page->urlField().text(), "ftp://nope");
}

// Takes one connection through three rounds on the same page: a refused revoke, a cancelled one
// and one that succeeds. Runs inside the whole form, since the form owns the alert and the page
// stack.
TEST_F(MCPTokenPageTest, ARevokeAsksFirstThenPopsThePageAndAFailedOneKeepsIt) {
    const MCPToken kept = madeAndLoaded("Kept", false);
    HostedMCPForm form(*store, kWritable, "https://vevu.example/api/mcp", "vevu.example", {}, pinnedCardClock());
    form.resize(480, 900);
    form.show();
    // The store is already loaded, but the form must have shown its row before the connection is
    // opened from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownBelow<ConnectionRow>(form).empty(); }, kWaitMs));
    form.openConnection(kept.id);
    MCPTokenPage* page = form.page();
    ASSERT_NE(page, nullptr);

    // Failed: the page and its sections stay, and the form's alert tells.
    fake().addSwitch(
        FakeSwitchPlan("/v1/mcp/tokens/").method("DELETE").count(1).status(500).body(R"({"error":"Token busy."})"));
    page->revokeButton().click();
    QMessageBox* confirm = page->confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), "Revoke this connection?");
    EXPECT_EQ(confirm->informativeText(), "The tool using it loses access.");
    // Found by its text, since this button has its own caption and role; Cancel is a standard
    // button and can be asked for directly.
    QAbstractButton* revoke = nullptr;
    for (QAbstractButton* button : confirm->buttons()) {
        if (button->text() == "Revoke") revoke = button;
    }
    ASSERT_NE(revoke, nullptr);
    EXPECT_EQ(confirm->buttonRole(revoke), QMessageBox::DestructiveRole);
    ASSERT_NE(confirm->button(QMessageBox::Cancel), nullptr);
    revoke->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.alert() != nullptr; }, kWaitMs));
    EXPECT_EQ(form.alert()->text(), "Token busy.");
    ASSERT_TRUE(settled());
    QTest::qWait(20);
    // The same pointer, so the page was kept and not closed and built again.
    EXPECT_EQ(form.page(), page);
    EXPECT_TRUE(page->revokeButton().isVisibleTo(page));
    form.alert()->accept();

    // Cancel does nothing.
    page->revokeButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->confirmation() != nullptr; }, kWaitMs));
    page->confirmation()->button(QMessageBox::Cancel)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->confirmation() == nullptr; }, kWaitMs));
    // The one request counted is the refused revoke from the first round; a cancelled question
    // must add none.
    EXPECT_TRUE(requestsTo("DELETE", "/v1/mcp/tokens/" + kept.id).size() == 1);

    // Done: the page pops.
    page->revokeButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->confirmation() != nullptr; }, kWaitMs));
    for (QAbstractButton* button : page->confirmation()->buttons()) {
        if (button->text() == "Revoke") button->click();
    }
    // From here on the page variable must not be used, as the form has let go of the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.page() == nullptr; }, kWaitMs));
    EXPECT_TRUE(store->tokens->empty());
    EXPECT_EQ(form.stack().currentIndex(), 0);
}

// Covers a connection that vanishes without the page's doing. The page turns into a notice and
// waits for the user, since dismissing itself would pull the screen away unasked.
TEST_F(MCPTokenPageTest, AConnectionGoneElsewhereShowsRevokedAndStays) {
    const MCPToken token = madeAndLoaded("Elsewhere", true);
    auto page = openPage(token.id);
    EXPECT_FALSE(showsText(*page, MCPTokenPage::revokedText));
    // Goes round the store, as another device would; the page can notice only after the following
    // load().
    revokeMCPToken(*client, token.id);
    store->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(*page, MCPTokenPage::revokedText); }, kWaitMs));
    EXPECT_EQ(page->title(), "Connection");
    EXPECT_EQ(switchNamed(*page, "Write"), nullptr);
    EXPECT_FALSE(page->revokeButton().isVisibleTo(page.get()));
    EXPECT_TRUE(page->backButton().isVisibleTo(page.get()));
    EXPECT_EQ(dismissals, 0);
    page->backButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissals == 1; }, kWaitMs));
}

// Two revokes meet: the connection goes while the user is still being asked. Answering "Revoke"
// then sends a request the service refuses, and the page must still close, with the refusal told
// in the form's alert.
TEST_F(MCPTokenPageTest, AConnectionGoneWhileItsConfirmationIsOpenStillEndsThePage) {
    const MCPToken token = madeAndLoaded("Twice", false);
    HostedMCPForm form(*store, kWritable, "https://vevu.example/api/mcp", "vevu.example", {}, pinnedCardClock());
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownBelow<ConnectionRow>(form).empty(); }, kWaitMs));
    form.openConnection(token.id);
    MCPTokenPage* page = form.page();
    page->revokeButton().click();
    QMessageBox* confirm = page->confirmation();
    ASSERT_NE(confirm, nullptr);

    revokeMCPToken(*client, token.id);
    store->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(*page, MCPTokenPage::revokedText); }, kWaitMs));
    ASSERT_EQ(page->confirmation(), confirm);  // the question stays open

    for (QAbstractButton* button : confirm->buttons()) {
        if (button->text() == "Revoke") button->click();
    }
    // The service no longer knows it; the page goes all the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.page() == nullptr; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.alert() != nullptr; }, kWaitMs));
    EXPECT_EQ(form.alert()->text(), "Token not found.");
}

// An id the store doesn't hold gives the same notice and fallback title as a revoked connection.
TEST_F(MCPTokenPageTest, AnUnknownConnectionIsNotAnError) {
    auto page = openPage("nobody");
    EXPECT_EQ(page->title(), "Connection");
    EXPECT_TRUE(showsText(*page, MCPTokenPage::revokedText));
}

}  // namespace
