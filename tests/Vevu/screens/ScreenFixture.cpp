/*
 * Builds a signed-in app model over fakes and drives real widgets against it. Setup stores a vault
 * on the fake service, signs the model in, pulls that vault once and then makes the seeder that
 * tests add rows with. The input helpers act on a widget and then settle, which alternates the
 * model's main executor with Qt's event loop so that redraws can follow before the next check.
 * Teardown waits for vault writes, and the destructor stops the runtime while the model still
 * exists.
 */
#include "ScreenFixture.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "FakeClockTimers.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "kit/ReduceMotion.hpp"
#include "kit/WidgetAppearance.hpp"
#include "support/KeyFixtures.hpp"
#include "support/LargeVault.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu::fixtures {

namespace {

// A menu text as shown: "&&" is one "&", a lone "&" only marks the
// mnemonic.
QString shownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // So "R&&D &Log" is shown as "R&D Log"; an "&" that ends the text has nothing after it and
        // stays.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown.append(text[i]);
    }
    return shown;
}

QAction* actionNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        // A submenu's own title is never a match: the search goes into the submenu and moves on to
        // the later actions when nothing is found there.
        if (QMenu* submenu = action->menu()) {
            if (QAction* found = actionNamed(*submenu, text)) return found;
        } else if (shownText(action->text()) == text) {
            return action;
        }
    }
    return nullptr;
}

void activate(QWidget& widget) {
    QWidget* window = widget.window();
    if (!window->isVisible()) window->show();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
}

}  // namespace

void ScreenTest::TearDown() {
    if (!model_) return;
    // Shared with the task, which may outlive this call when the wait below times out.
    auto drained = std::make_shared<bool>(false);
    auto drain = [this, drained]() -> async::Task<> {
        auto nothing = []() -> async::Task<bool> { co_return true; };
        const bool ran = co_await model().serialVaultWrite<bool>(nothing);
        *drained = ran;
    };
    (void)async::spawn(model().runtime(), drain);
    EXPECT_TRUE(waitFor([&] { return *drained; }, std::chrono::seconds(30))) << "a vault write never ended";
}

ScreenTest::~ScreenTest() {
    // The seeder was built on the model, so it goes first; the parts are null when setup failed
    // early.
    seeder_.reset();
    if (parts_) parts_->rt.stop();
}

void ScreenTest::SetUp() {
    FakeServiceTest::SetUp();
    // The palette belongs to the whole process, so a test that called useDark() would otherwise
    // pass its look on to the next one.
    QApplication::setPalette(appearancePalette(Appearance::light));
    ReduceMotion::setOn(false);

    account_ = fake().createAccount("sam@example.test");
    // Stored before the first pull, which has to bring a vault configuration for the assertion
    // below to hold.
    const JSONValue record(
        JSONObject{{"collection", JSONValue("vault")}, {"id", JSONValue("vault")}, {"payload", syncedVaultConfig()}});
    (void)fake().control("POST", "/_fake/records/" + account_.accountId,
                         JSONValue(JSONObject{{"records", JSONValue(JSONArray{record})}}));

    parts_ = std::make_unique<AppModelParts>();
    parts_->rt.clock.setWallMillis(mondayMorning);
    parts_->wallMs = mondayMorning;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(fake().origin());
    model_ = parts_->makeModel(endpoints);

    const std::string session = fake().openSession(account_.accountId);
    model_->identity->setSessionToken(crypto::SecretString(session));
    dynamic_cast<FakeKeyStore&>(*model_->keyStore).hold(KeyStore::sessionAccount, session);
    VevuAccount account;
    account.id = account_.accountId;
    account.email = account_.email;
    account.timeZone = "America/New_York";
    model_->account.set(std::move(account));
    model_->signedIn.set(true);
    model_->dek.set(keyOf(0x3c));
    // A failed assertion here leaves seeder_ null; GoogleTest then skips the test body but still
    // runs TearDown().
    const RecordSyncOutcome first = parts_->rt.run(model_->syncRecords(false));
    ASSERT_EQ(first.kind, RecordSyncOutcome::Kind::synced);
    ASSERT_TRUE(model_->vaultConfig->has_value());
    model_->vaultExists.set(true);
    model_->vaultLookupSettled.set(true);
    model_->recoveryAcknowledged.set(true);
    model_->bootstrapped.set(true);
    seeder_ = std::make_unique<VaultSeeder>(*model_, mondayMorning);
}

const time::Calendar& ScreenTest::calendar() {
    static const time::Calendar calendar{"America/New_York", 1, "en_US"};
    return calendar;
}

OneShotTimerFactory ScreenTest::timers() const { return fakeClockTimers(parts_->rt.clock, parts_->rt.main.port()); }

QStringList ScreenTest::menuTexts(const QMenu* menu) {
    QStringList texts;
    if (menu == nullptr) return texts;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        texts.append(shownText(action->menu() != nullptr ? action->menu()->title() : action->text()));
    }
    return texts;
}

bool ScreenTest::triggerMenu(QMenu* menu, const QString& text) {
    // The first visible match decides: when it is disabled the call fails, even if a later action
    // has the same text.
    QAction* action = menu != nullptr ? actionNamed(*menu, text) : nullptr;
    if (action == nullptr || !action->isEnabled()) {
        ADD_FAILURE() << "no enabled menu action \"" << text.toStdString() << "\" among "
                      << menuTexts(menu).join(QStringLiteral(", ")).toStdString();
        return false;
    }
    action->trigger();
    settle();
    return true;
}

void ScreenTest::click(QWidget* widget) {
    if (widget == nullptr) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    settle();
}

void ScreenTest::typeInto(QWidget* widget, const QString& text) {
    if (widget == nullptr) {
        ADD_FAILURE() << "nothing to type into";
        return;
    }
    activate(*widget);
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(widget, text);
    settle();
}

void ScreenTest::press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    if (widget == nullptr) {
        ADD_FAILURE() << "nothing to press a key on";
        return;
    }
    activate(*widget);
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
    settle();
}

bool ScreenTest::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    // qWaitFor() handles Qt's events between checks; the model's own queue is run here, before the
    // condition is read.
    return QTest::qWaitFor(
        [&] {
            (void)parts_->rt.main.runPending();
            return condition();
        },
        static_cast<int>(timeout.count()));
}

void ScreenTest::settle() {
    // At least three rounds, since handling events can post more work, and at most eight, so that
    // work posting itself again each round does not keep this going. With nothing to run it ends
    // in round 2.
    for (int round = 0; round < 8; ++round) {
        const std::size_t ran = parts_->rt.main.runPending();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (ran == 0 && parts_->rt.main.pendingCount() == 0 && round >= 2) break;
    }
}

void ScreenTest::advance(std::chrono::milliseconds by) {
    // The runtime counts in seconds: 250 ms becomes 0.25.
    parts_->rt.advance(std::chrono::duration<double>(by).count());
    settle();
}

void ScreenTest::openLargeVault() {
    // The key from setup is replaced along with the snapshot, and the catalog is loaded once both
    // are in place.
    model_->dek.set(largeVaultKey());
    model_->remoteSnapshot.set(readLargeVault(VEVU_LARGE_VAULT));
    model_->loadCatalog();
}

void ScreenTest::writeSetting(std::string_view key, JSONValue value) {
    settings().setValue(key, std::move(value));
    settle();
}

void ScreenTest::useDark() { QApplication::setPalette(appearancePalette(Appearance::dark)); }

QWidget* ScreenTest::findNamed(const QString& name, const std::function<bool(QWidget*)>& matches) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (QWidget* found = findNamedBelow(*top, name, matches)) return found;
    }
    return nullptr;
}

QWidget* ScreenTest::findNamedBelow(QWidget& root, const QString& name, const std::function<bool(QWidget*)>& matches) {
    // The root comes first, so it wins over a descendant of the same name; the type is checked
    // before the accessible name is read.
    QList<QWidget*> widgets{&root};
    widgets.append(root.findChildren<QWidget*>());
    for (QWidget* widget : widgets) {
        if (matches(widget) && readAccessible(*widget).name == name) return widget;
    }
    return nullptr;
}

}  // namespace vevu::fixtures
