// The base of every screen test: an app model over fakes with its vault
// open, as a user finds it on a Monday morning, and helpers that drive real
// widgets the way a user does.
//
// The model is signed in to the fake identity service over loopback (one
// service per suite, reset per test), holds the vault's key and has pulled
// the account's vault once; the key store, notification centre, player,
// microphone, shell and file intake are the fakes of AppModelParts. The
// model's clock (and so "now" for every screen) stands at 09:00 on Monday 14
// December 2026 in New York and moves only when the test moves it;
// timers() makes the screens' debounce timers on that same clock.
//
//     class TodosColumnTest : public fixtures::ScreenTest {};
//     TEST_F(TodosColumnTest, ...) {
//         const Todo todo = seedTodo("Book the venue");
//         TodosColumn column(model(), timers());
//         click(find<QAbstractButton>(QStringLiteral("Done")));
//         EXPECT_TRUE(waitFor([&] { return model().todos->front().isDone(); }));
//     }
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RecordingSeams.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "forms/OneShotTimer.hpp"
#include "platform/time/Calendar.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/TimeFixtures.hpp"
#include "support/VaultSeeds.hpp"
#include "support/WidgetProbe.hpp"

namespace vevu::fixtures {

class ScreenTest : public FakeServiceTest {
protected:
    // 09:00 on Monday 14 December 2026 in New York.
    static constexpr double mondayMorning = localMs(2026, 12, 14, 9, 0, -5);

    void SetUp() override;
    // The vault writes the screens started end, their pushes included,
    // before the model goes: a push left running on the pool would outlive
    // the model (and the identity client) it reads.
    void TearDown() override;
    // After the screens a test class keeps: the runtime ends before the
    // model goes, since work still on the pool may be using the model.
    ~ScreenTest() override;

    [[nodiscard]] AppModel& model() const { return *model_; }
    // The model's clock: its wall time is "now" for the screens.
    [[nodiscard]] FakeClock& clock() const { return parts_->rt.clock; }
    [[nodiscard]] double now() const { return clock().nowMillis(); }
    // The calendar the screens read days in: New York, weeks from Sunday.
    [[nodiscard]] static const time::Calendar& calendar();
    // Timers on the model's clock, firing on its main executor.
    [[nodiscard]] OneShotTimerFactory timers() const;
    [[nodiscard]] ModelRuntime& runtime() const { return parts_->rt; }
    [[nodiscard]] AppModelParts& parts() const { return *parts_; }
    [[nodiscard]] MemorySettingsStore& settings() const { return parts_->settings; }
    [[nodiscard]] FakeShell& shell() const { return parts_->shell; }
    [[nodiscard]] const FakeAccountSession& account() const { return account_; }
    // The screens' seams, recording into recorded().
    [[nodiscard]] ScreenSeams seams() { return recorded_.seams(); }
    [[nodiscard]] RecordingSeams& recorded() { return recorded_; }
    // Writes a setting as another screen or a menu would, and lets the
    // screens that follow it redraw.
    void writeSetting(std::string_view key, JSONValue value);

    // Rows as another device wrote them, shown by the model at once (see
    // VaultSeeder for what each makes).
    [[nodiscard]] VaultSeeder& seeds() const { return *seeder_; }
    Note seedNote(std::string_view text, std::string brainId = "brain-inbox") {
        return seeder_->note(text, std::move(brainId));
    }
    Note seedNote(Note note) { return seeder_->note(std::move(note)); }
    Todo seedTodo(std::string title, std::optional<double> dueAt = std::nullopt) {
        return seeder_->todo(std::move(title), dueAt);
    }
    Todo seedTodo(Todo todo) { return seeder_->todo(std::move(todo)); }
    Todo seedAwait(std::string title, std::vector<std::string> personIds = {}) {
        return seeder_->await(std::move(title), std::move(personIds));
    }
    Todo seedAwait(Todo await) { return seeder_->await(std::move(await)); }
    VaultPerson seedPerson(std::string name, std::vector<std::string> emails = {}) {
        return seeder_->person(std::move(name), std::move(emails));
    }
    VaultPerson seedPerson(VaultPerson person) { return seeder_->person(std::move(person)); }
    Brain seedBrain(std::string name, std::optional<std::string> parentId = std::nullopt) {
        return seeder_->brain(std::move(name), std::move(parentId));
    }
    Brain seedBrain(Brain brain) { return seeder_->brain(std::move(brain)); }
    Tag seedTag(std::string name, std::optional<std::string> parentId = std::nullopt) {
        return seeder_->tag(std::move(name), std::move(parentId));
    }
    Tag seedTag(Tag tag) { return seeder_->tag(std::move(tag)); }
    TodoTemplate seedTemplate(std::string name, std::vector<std::string> itemTitles = {}) {
        return seeder_->todoTemplate(std::move(name), std::move(itemTitles));
    }
    TodoTemplate seedTemplate(TodoTemplate todoTemplate) { return seeder_->todoTemplate(std::move(todoTemplate)); }
    CalendarEvent seedEvent(std::string title, double startAt, double endAt) {
        return seeder_->event(std::move(title), startAt, endAt);
    }
    CalendarEvent seedEvent(CalendarEvent event) { return seeder_->event(std::move(event)); }

    // Replaces the vault by the build's large sample vault (50,000
    // thoughts, 10,000 todos and awaits, 2,000 people, 300 brains, 3,000
    // tags; tests/support/LargeVault.hpp), opened into the model.
    void openLargeVault();

    // The first widget of type T, among every top-level widget's, whose
    // accessible name is `name`; null when there is none.
    template <class T = QWidget>
    [[nodiscard]] static T* find(const QString& name) {
        return dynamic_cast<T*>(findNamed(name, [](QWidget* widget) { return dynamic_cast<T*>(widget) != nullptr; }));
    }
    // The same below (or at) one widget.
    template <class T = QWidget>
    [[nodiscard]] static T* find(QWidget& root, const QString& name) {
        return dynamic_cast<T*>(
            findNamedBelow(root, name, [](QWidget* widget) { return dynamic_cast<T*>(widget) != nullptr; }));
    }
    // What assistive technology reads for a widget: name, role, state.
    [[nodiscard]] static AccessibleReading readingOf(QWidget& widget) { return readAccessible(widget); }

    // The texts of a menu's actions as the user reads them ("&&" shows as
    // "&", a lone "&" marks a mnemonic), separators and hidden actions left
    // out, in order; a submenu gives its title.
    [[nodiscard]] static QStringList menuTexts(const QMenu* menu);
    // Triggers the enabled action of that text, in the menu or a submenu of
    // it, then lets the screen follow. False (and a failure) when none.
    bool triggerMenu(QMenu* menu, const QString& text);

    // A left click in the middle of the widget, then the screen follows.
    void click(QWidget* widget);
    // Focuses the widget and types the text key by key.
    void typeInto(QWidget* widget, const QString& text);
    // A key pressed on the widget (its window made active first).
    void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Runs the model's main executor and Qt's event loop until the condition
    // holds; false when it has not within the timeout. No clock moves.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Runs what is ready on the model's executor and in Qt's event loop
    // (the redraws called soon included).
    void settle();
    // Moves the model's clock on (timers and the model's sleeps fire on the
    // way), then lets the screens follow.
    void advance(std::chrono::milliseconds by);

    // Paints in the dark appearance from now on (light is the default).
    static void useDark();

private:
    static QWidget* findNamed(const QString& name, const std::function<bool(QWidget*)>& matches);
    static QWidget* findNamedBelow(QWidget& root, const QString& name, const std::function<bool(QWidget*)>& matches);

    FakeAccountSession account_;
    RecordingSeams recorded_;
    // Destroyed after the screens a test class keeps, the seeder first and
    // the parts last.
    std::unique_ptr<AppModelParts> parts_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<VaultSeeder> seeder_;
};

}  // namespace vevu::fixtures
