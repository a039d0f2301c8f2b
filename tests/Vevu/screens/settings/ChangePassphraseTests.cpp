// The passphrase change of the vault pane, driven through its fields: the
// live rules and when the change may run, what editing does to the last
// answer, and the change itself against the fake service: refused, done,
// done here only, and its key derivation off the main thread while the pane
// goes on working; over a vault of thousands of rows that waits to be sent,
// a heartbeat on the pane's thread through the whole change.
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "VaultPaneFixture.hpp"
#include "Vevu/screens/settings/ChangePassphraseSection.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "forms/Rule.hpp"
#include "support/LargeVault.hpp"

namespace vevu {
namespace change_passphrase_tests {

using Section = ChangePassphraseSection;

class ChangePassphraseTest : public fixtures::VaultPaneTest {
protected:
    [[nodiscard]] Section& section() const { return *pane->passphraseSection(); }

    void fill(const QString& current, const QString& next, const QString& again) const {
        section().currentField().setText(current);
        section().newField().setText(next);
        section().confirmField().setText(again);
    }
    // Runs the change and waits for the model's answer.
    void changeAndWait() {
        click(&section().changeButton());
        ASSERT_TRUE(waitFor([&] { return !section().isSaving(); }, std::chrono::seconds(30)));
    }
    [[nodiscard]] bool showsRules() const {
        return section().lengthRule().isVisibleTo(pane.get()) && section().matchRule().isVisibleTo(pane.get());
    }
    [[nodiscard]] QStringList typed() const {
        return {section().currentField().text(), section().newField().text(), section().confirmField().text()};
    }

    void SetUp() override {
        VaultPaneTest::SetUp();
        pane = std::make_unique<VaultSettingsPane>(model());
        pane->show();
    }

    std::unique_ptr<VaultSettingsPane> pane;
};

TEST_F(ChangePassphraseTest, TheRulesAndTheButtonFollowWhatIsTyped) {
    struct Case {
        const char* name;
        QString current;
        QString next;
        QString again;
        bool longEnough;
        bool matches;
        QString matchText;
        bool canSave;
    };
    const QString emoji = QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600");  // 4 characters, 8 units
    const QString composed = QStringLiteral("caf\u00e9 1234");
    const QString decomposed = QStringLiteral("cafe\u0301 1234");
    const std::vector<Case> cases = {
        {"nothing typed", "", "", "", false, false, "Both match", false},
        {"seven units", "old", "seven 7", "seven 7", false, true, "Both match", false},
        {"eight units", "old", "eight 88", "eight 88", true, true, "Both match", true},
        {"four emoji count eight", "old", emoji, emoji, true, true, "Both match", true},
        {"nothing again yet", "old", "eight 88", "", true, false, "Both match", false},
        {"another text again", "old", "eight 88", "eight 89", true, false, "Those don't match yet", false},
        {"no current passphrase", "", "eight 88", "eight 88", true, true, "Both match", false},
        {"a current passphrase of blanks", "   ", "eight 88", "eight 88", true, true, "Both match", true},
        {"the same text composed otherwise", "old", composed, decomposed, true, true, "Both match", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fill(test.current, test.next, test.again);
        EXPECT_EQ(section().lengthRule().isMet(), test.longEnough);
        EXPECT_EQ(section().lengthRule().text(), QStringLiteral("At least 8 characters"));
        EXPECT_EQ(accessibleValue(section().lengthRule()), test.longEnough ? "Done" : "Not yet");
        EXPECT_EQ(section().matchRule().isMet(), test.matches);
        EXPECT_EQ(section().matchRule().text(), test.matchText);
        EXPECT_EQ(readingOf(section().matchRule()).name, test.matchText);
        EXPECT_EQ(accessibleValue(section().matchRule()), test.matches ? "Done" : "Not yet");
        EXPECT_EQ(section().canSave(), test.canSave);
        EXPECT_EQ(section().changeButton().isEnabled(), test.canSave);
        EXPECT_TRUE(showsRules());
    }
}

TEST_F(ChangePassphraseTest, TheFieldsAreNamedSecretFields) {
    const std::vector<std::pair<QString, SecretField*>> fields = {
        {QStringLiteral("Current passphrase"), &section().currentField()},
        {QStringLiteral("New passphrase"), &section().newField()},
        {QStringLiteral("Type it again"), &section().confirmField()},
    };
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(find<SecretField>(*pane, name), field);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(field->inputMethodHints().testFlag(Qt::ImhSensitiveData));
        EXPECT_TRUE(field->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    }
}

TEST_F(ChangePassphraseTest, ReturnInTheLastFieldChangesOnlyWhenTheButtonWould) {
    fill(QStringLiteral("old passphrase"), QStringLiteral("seven 7"), QStringLiteral("seven 7"));
    const std::uint64_t sent = fake().requests().empty() ? 0 : fake().requests().back().sequence;
    press(&section().confirmField(), Qt::Key_Return);
    EXPECT_FALSE(section().isSaving());
    settle();
    EXPECT_TRUE(fake().requests(sent).empty());

    fill(QStringLiteral("not the passphrase"), QStringLiteral("eight 88"), QStringLiteral("eight 88"));
    press(&section().confirmField(), Qt::Key_Return);
    EXPECT_TRUE(section().isSaving());
    ASSERT_TRUE(waitFor([&] { return !section().isSaving(); }, std::chrono::seconds(30)));
    EXPECT_EQ(section().failure(), QString::fromUtf8(AppModel::notCurrentPassphraseText.data()));
}

TEST_F(ChangePassphraseTest, AWrongCurrentPassphraseShowsTheModelsSentenceAndKeepsTheFields) {
    const QString wrong = QString::fromUtf8(AppModel::notCurrentPassphraseText.data());
    const std::vector<SecretField*> fields = {&section().currentField(), &section().newField(),
                                              &section().confirmField()};
    for (SecretField* edited : fields) {
        SCOPED_TRACE(edited->accessibleName().toStdString());
        fill(QStringLiteral("not the passphrase"), QStringLiteral("long enough 1"), QStringLiteral("long enough 1"));
        changeAndWait();
        EXPECT_EQ(section().failure(), wrong);
        EXPECT_TRUE(visibleTexts(*pane).contains(wrong));
        EXPECT_FALSE(showsRules());
        EXPECT_FALSE(section().changed());
        EXPECT_EQ(typed(), QStringList({"not the passphrase", "long enough 1", "long enough 1"}));
        EXPECT_TRUE(section().changeButton().isEnabled()) << "the user may try again";

        typeInto(edited, QStringLiteral("x"));
        EXPECT_EQ(section().failure(), std::nullopt);
        EXPECT_FALSE(visibleTexts(*pane).contains(wrong));
        EXPECT_TRUE(showsRules());
    }
}

TEST_F(ChangePassphraseTest, ADoneChangeEmptiesTheFieldsAndTheLineStaysUntilTheFirstFieldsAreTypedInto) {
    useKnownVault();
    const QString updated = QString::fromUtf8(Section::changedText);
    fill(QString::fromUtf8(fixtures::knownVaultPassphrase.data()), QStringLiteral("eight 88"),
         QStringLiteral("eight 88"));
    changeAndWait();

    EXPECT_EQ(section().failure(), std::nullopt);
    EXPECT_TRUE(section().changed());
    EXPECT_EQ(typed(), QStringList({"", "", ""}));
    EXPECT_FALSE(showsRules());
    EXPECT_TRUE(visibleTexts(*pane).contains(updated));
    EXPECT_FALSE(section().changeButton().isEnabled());
    EXPECT_EQ(Vault::unlockWithPassphrase(crypto::SecretString("eight 88"), **model().vaultConfig),
              fixtures::knownVault().dek);

    typeInto(&section().confirmField(), QStringLiteral("e"));
    EXPECT_TRUE(section().changed()) << "typing into the last field alone keeps the line";
    EXPECT_FALSE(showsRules());
    typeInto(&section().currentField(), QStringLiteral("e"));
    EXPECT_FALSE(section().changed());
    EXPECT_TRUE(showsRules());
    EXPECT_FALSE(visibleTexts(*pane).contains(updated));
}

TEST_F(ChangePassphraseTest, WithTheServiceDownTheChangeIsKeptHereAndSaysSo) {
    useKnownVault();
    fixtures::DerivationGate gate;
    model().beforeKeyDerivation = gate.hook();
    fill(QString::fromUtf8(fixtures::knownVaultPassphrase.data()), QStringLiteral("eight 88"),
         QStringLiteral("eight 88"));
    click(&section().changeButton());
    ASSERT_TRUE(waitFor([&] { return gate.entered() == 1; }, std::chrono::seconds(30)));
    // The service goes away once the passphrase was checked.
    fake().addSwitch(fixtures::FakeSwitchPlan("/").dropBefore().count(1000));
    gate.release();
    ASSERT_TRUE(waitFor([&] { return !section().isSaving(); }, std::chrono::seconds(30)));

    EXPECT_EQ(section().failure(), QString::fromUtf8(AppModel::changedHereText.data()));
    EXPECT_FALSE(section().changed());
    EXPECT_EQ(Vault::unlockWithPassphrase(crypto::SecretString("eight 88"), **model().vaultConfig),
              fixtures::knownVault().dek);
    fake().clearSwitches();
}

TEST_F(ChangePassphraseTest, TheChangeRunsOffTheMainThreadWhileThePaneGoesOn) {
    std::thread::id derivedOn;
    fixtures::DerivationGate gate;
    const std::function<void()> hold = gate.hook();
    model().beforeKeyDerivation = [&derivedOn, hold] {
        derivedOn = std::this_thread::get_id();
        hold();
    };
    fill(QStringLiteral("not the passphrase"), QStringLiteral("eight 88"), QStringLiteral("eight 88"));
    click(&section().changeButton());
    ASSERT_TRUE(waitFor([&] { return gate.entered() == 1; }, std::chrono::seconds(30)));

    // Held on its worker, the change leaves the main thread to the pane.
    bool turned = false;
    QTimer::singleShot(0, pane.get(), [&turned] { turned = true; });
    EXPECT_TRUE(waitFor([&] { return turned; }));
    EXPECT_NE(derivedOn, std::this_thread::get_id());
    EXPECT_TRUE(section().isSaving());
    EXPECT_EQ(section().changeButton().text(), QStringLiteral("Changing\u2026"));
    EXPECT_FALSE(section().changeButton().isEnabled());
    EXPECT_FALSE(section().currentField().isEnabled());
    EXPECT_FALSE(section().confirmField().isEnabled());
    EXPECT_TRUE(pane->findChild<QProgressBar*>()->isVisibleTo(pane.get()));
    click(&section().changeButton());  // a second click meets a disabled button
    EXPECT_EQ(gate.entered(), 1);

    gate.release();
    ASSERT_TRUE(waitFor([&] { return !section().isSaving(); }, std::chrono::seconds(30)));
    EXPECT_EQ(section().failure(), QString::fromUtf8(AppModel::notCurrentPassphraseText.data()));
    EXPECT_TRUE(section().currentField().isEnabled());
    EXPECT_EQ(section().changeButton().text(), QStringLiteral("Change Passphrase"));
    EXPECT_FALSE(pane->findChild<QProgressBar*>()->isVisibleTo(pane.get()));
}

// The pane's own heartbeat through a whole change: a timer repeating on the
// pane's thread that notes, at every turn it gets, how many pages of rows
// the service had taken by then and whether the section still showed the
// change under way. A turn that held the thread from one beat to the next
// shows as beats that never came.
class Heartbeat {
public:
    enum class Phase { pushing, held, released };
    struct Beat {
        Phase phase = Phase::pushing;
        std::size_t pages = 0;  // record pages the service had taken
        bool saving = false;
        bool showsChanging = false;
    };

    Heartbeat(QWidget& pane, Section& section, fixtures::FakeServiceProcess& fake)
        : section_(section), fake_(fake), timer_(&pane) {
        const std::vector<fixtures::CapturedRequest> before = fake_.requests();
        after_ = before.empty() ? 0 : before.back().sequence;
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        timer_.start(10);
    }
    void enter(Phase phase) {
        countPages();
        phase_ = phase;
        if (phase == Phase::held) pagesBeforeDerivation_ = pages_;
    }
    void stop() {
        timer_.stop();
        countPages();
    }

    [[nodiscard]] const std::vector<Beat>& beats() const { return beats_; }
    [[nodiscard]] std::size_t pagesBeforeDerivation() const { return pagesBeforeDerivation_; }
    [[nodiscard]] std::size_t pages() const { return pages_; }
    // Whether a beat came in the phase while the change ran and `holds`.
    [[nodiscard]] bool beatWhile(Phase phase, const std::function<bool(const Beat&)>& holds) const {
        return std::ranges::any_of(beats_, [&](const Beat& b) { return b.phase == phase && b.saving && holds(b); });
    }

private:
    void countPages() {
        for (const fixtures::CapturedRequest& request : fake_.requests(after_)) {
            after_ = request.sequence;
            if (request.method == "PUT" && request.path == "/v1/sync/records") ++pages_;
        }
    }
    void beat() {
        countPages();
        const bool changing = section_.changeButton().text() == QStringLiteral("Changing\u2026") &&
                              !section_.changeButton().isEnabled() && !section_.currentField().isEnabled() &&
                              !section_.newField().isEnabled() && !section_.confirmField().isEnabled();
        beats_.push_back({phase_, pages_, section_.isSaving(), changing});
    }

    Section& section_;
    fixtures::FakeServiceProcess& fake_;
    QTimer timer_;
    std::uint64_t after_ = 0;
    std::size_t pages_ = 0;
    std::size_t pagesBeforeDerivation_ = 0;
    Phase phase_ = Phase::pushing;
    std::vector<Beat> beats_;
};

// A vault of thousands of rows written on this computer and never sent
// (the full sample vault takes minutes under the sanitizers; the change's
// main-thread gaps over it are bench_PassphraseChange's): before it re-wraps
// the key the change brings the service in line, every row sent off the
// main thread page by page while the pane keeps turning; afterwards the new
// passphrase opens the same vault with every row still here.
TEST_F(ChangePassphraseTest, OverALargeUnsentVaultEveryRowIsSentFirstAndThePaneAnswersThroughout) {
    useKnownVault();
    const fixtures::LargeVaultSize size{
        .notes = 2'000, .todos = 400, .awaits = 100, .people = 100, .brains = 20, .tags = 100};
    VaultSnapshot large = fixtures::generateLargeVault(fixtures::largeVaultNowMs(), size, fixtures::knownVault().dek);
    large.vault = model().remoteSnapshot->vault;
    const std::size_t rows = large.notes.size() + large.todos.size() + large.people.size();
    model().remoteSnapshot.set(std::move(large));
    model().needsPush.set(true);
    model().loadCatalog();
    settle();
    const std::size_t notes = model().notes->size();
    const std::size_t todos = model().todos->size();
    ASSERT_EQ(notes, size.notes);

    std::thread::id derivedOn;
    fixtures::DerivationGate gate;
    const std::function<void()> hold = gate.hook();
    model().beforeKeyDerivation = [&derivedOn, hold] {
        derivedOn = std::this_thread::get_id();
        hold();
    };
    fill(QString::fromUtf8(fixtures::knownVaultPassphrase.data()), QStringLiteral("eight 88"),
         QStringLiteral("eight 88"));
    Heartbeat heartbeat(*pane, section(), fake());
    click(&section().changeButton());
    ASSERT_TRUE(waitFor([&] { return gate.entered() == 1; }, std::chrono::seconds(600)));
    heartbeat.enter(Heartbeat::Phase::held);

    // The derivation waits on its worker: every row is on the service by now.
    const JSONValue held = fake().control("GET", "/_fake/records/" + account().accountId);
    EXPECT_GE(held.find("log")->find("records")->arrayValue()->size(), rows);
    EXPECT_FALSE(model().needsPush.get());
    EXPECT_NE(derivedOn, std::this_thread::get_id());

    gate.release();
    heartbeat.enter(Heartbeat::Phase::released);
    ASSERT_TRUE(waitFor([&] { return !section().isSaving(); }, std::chrono::seconds(120)));
    heartbeat.stop();

    // The push went page by page without holding the pane's thread from its
    // first page to its last, the wait after the release let the pane turn
    // too, and the section showed the change under way at every beat.
    const std::size_t pushed = heartbeat.pagesBeforeDerivation();
    EXPECT_GT(pushed, 1U);
    EXPECT_TRUE(heartbeat.beatWhile(Heartbeat::Phase::pushing,
                                    [&](const Heartbeat::Beat& b) { return b.pages > 0 && b.pages < pushed; }))
        << "no beat while the service held some but not all of the " << pushed << " pages";
    EXPECT_TRUE(heartbeat.beatWhile(Heartbeat::Phase::released, [](const Heartbeat::Beat&) { return true; }))
        << "no beat between the release and the answer";
    for (const Heartbeat::Beat& b : heartbeat.beats()) {
        if (b.saving) {
            EXPECT_TRUE(b.showsChanging) << "a beat where the section did not read \"Changing\u2026\"";
        }
    }

    EXPECT_EQ(section().failure(), std::nullopt);
    EXPECT_EQ(Vault::unlockWithPassphrase(crypto::SecretString("eight 88"), **model().vaultConfig),
              fixtures::knownVault().dek);
    EXPECT_EQ(model().notes->size(), notes);
    EXPECT_EQ(model().todos->size(), todos);
}

}  // namespace change_passphrase_tests
}  // namespace vevu
