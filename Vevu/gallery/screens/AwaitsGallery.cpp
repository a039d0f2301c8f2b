// The awaits column's two filters over awaits of every state, each filter
// of an empty vault, a person's awaits, and the Today page's await rows with
// the day switch.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPushButton>
#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/awaits/AwaitsColumn.hpp"
#include "Vevu/screens/awaits/CheckOnRow.hpp"
#include "Vevu/screens/awaits/DayToggle.hpp"
#include "Vevu/screens/awaits/MeetingAwaitsList.hpp"
#include "Vevu/screens/awaits/PersonAwaits.hpp"
#include "Vevu/screens/awaits/SweepRow.hpp"
#include "Vevu/screens/common/SettingsKeys.hpp"

#include "forms/SwitchRow.hpp"
#include "gallery/Gallery.hpp"
#include "support/TodoFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::Todo;
using vevu::TodoStatus;
using vevu::VaultPerson;
using vevu::fixtures::SampleAppModel;

constexpr int columnHeight = 760;
constexpr double hourMs = 3'600'000;
constexpr double dayMs = 24 * hourMs;

VaultPerson samplePerson(std::string id, std::string name) {
    VaultPerson person;
    person.id = std::move(id);
    person.name = std::move(name);
    return person;
}

// An await that has been waiting for four days. `checkIn` is an offset from now, not a point in
// time: -dayMs gives a check-in that passed yesterday, 2 * hourMs one later in the day, and
// nullopt none.
Todo sampleAwait(const SampleAppModel& sample, std::string id, std::string title, std::optional<double> checkIn,
                 std::vector<std::string> personIds = {}) {
    const double now = sample.clock.nowMillis();
    Todo todo = vevu::fixtures::openTodoMadeAt(now - 4 * dayMs, std::move(id), std::move(title));
    todo.kind = std::string(Todo::awaitKind);
    todo.status = TodoStatus::waiting();
    todo.waitingSince = now - 4 * dayMs;
    if (checkIn) todo.followUpAt = now + *checkIn;
    // Without people the field stays unset instead of holding an empty list; "Quote from the
    // roofer" is such an await.
    if (!personIds.empty()) todo.personIds = std::move(personIds);
    return todo;
}

// An await that ran from nine days ago until three hours ago, with two follow-ups. The samples
// pass done and dismissed, so the two ways of ending differ only in status, id and title.
Todo sampleEnded(const SampleAppModel& sample, std::string id, std::string title, TodoStatus status) {
    const double now = sample.clock.nowMillis();
    Todo todo = vevu::fixtures::openTodoMadeAt(now - 9 * dayMs, std::move(id), std::move(title));
    todo.kind = std::string(Todo::awaitKind);
    todo.status = std::move(status);
    todo.awaitedSince = now - 9 * dayMs;
    todo.awaitEndedAt = now - 3 * hourMs;
    todo.followUpCount = 2;
    return todo;
}

void fillAwaits(SampleAppModel& sample) {
    sample->people.set({samplePerson("person-g-mia", "Mia Chen"), samplePerson("person-g-bo", "Bo Diaz")});
    Todo needed = sampleAwait(sample, "await-g-3", "Signed lease", 2 * dayMs, {"person-g-bo"});
    // Needed an hour after its check-in: the check-in is 48 hours from now and the due time 49.
    needed.dueAt = sample.clock.nowMillis() + 2 * dayMs + hourMs;
    Todo former = vevu::fixtures::openTodoMadeAt(sample.clock.nowMillis() - 6 * dayMs, "await-g-7", "Invoice");
    former.awaitedSince = sample.clock.nowMillis() - 6 * dayMs;
    former.awaitEndedAt = sample.clock.nowMillis() - dayMs;
    sample->todos.set({
        sampleAwait(sample, "await-g-1", "Contract back from legal", -dayMs, {"person-g-mia"}),
        sampleAwait(sample, "await-g-2", "Quote from the roofer", 2 * hourMs),
        needed,
        sampleAwait(sample, "await-g-4", "Photos from the trip", std::nullopt, {"person-g-mia", "person-g-bo"}),
        sampleEnded(sample, "await-g-5", "Slides for the review", TodoStatus::done()),
        sampleEnded(sample, "await-g-6", "Tickets", TodoStatus::dismissed()),
        former,
    });
}

std::unique_ptr<QWidget> column(const std::string& filter, bool withAwaits) {
    return vevu::gallery::appSample(
        [&](SampleAppModel& sample) {
            sample.openSampleVault();
            if (withAwaits) {
                fillAwaits(sample);
            } else {
                sample->todos.set({});
            }
            // The column takes no filter argument. The choice goes in through the settings, and
            // has to be there before the column is made in the next lambda.
            sample.settings.set(vevu::settings_keys::awaitsFilter, filter);
        },
        [](AppModel& model) {
            auto screen = std::make_unique<vevu::AwaitsColumn>(model);
            screen->setMinimumHeight(columnHeight);
            // The lazy list makes its cards once it is shown at a size.
            screen->resize(vevu::gallery::panelSampleWidth, columnHeight);
            // Showing comes after the resize, so the list makes its cards for the final size. The
            // layout requests are then sent at once, and processEvents handles what is still
            // queued, so the cards are there before the column is returned.
            screen->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return screen;
        },
        vevu::gallery::panelSampleWidth);
}

std::unique_ptr<QWidget> personAwaits() {
    return vevu::gallery::appSample(
        [](SampleAppModel& sample) {
            sample.openSampleVault();
            fillAwaits(sample);
        },
        [](AppModel& model) { return std::make_unique<vevu::PersonAwaits>(model, model.people->front()); },
        vevu::gallery::panelSampleWidth);
}

// Builds a plain page by hand from the await rows and two day switches. The page owns all that is
// added to its layout, and the rows get empty callbacks, so pressing them changes nothing.
std::unique_ptr<QWidget> todayRows() {
    return vevu::gallery::appSample(
        [](SampleAppModel& sample) {
            sample.openSampleVault();
            fillAwaits(sample);
        },
        [](AppModel& model) {
            auto page = std::make_unique<QWidget>();
            auto* layout = new QVBoxLayout(page.get());
            const std::vector<Todo>& todos = model.todos.get();
            const double now = model.runtime().clock().nowMillis();
            layout->addWidget(new vevu::CheckOnRow(model, todos[0], now, [] {}));
            layout->addWidget(new vevu::SweepRow(model, todos[3], now, [] {}));
            const vevu::MeetingAwaits meeting{
                .items = {{todos[0], "Still waiting on Mia: Contract back from legal (4 days)"},
                          {todos[3], "Still waiting on Mia and Bo: Photos from the trip (4 days)"}},
                .more = 2};
            layout->addWidget(new vevu::MeetingAwaitsList(meeting, [](const std::string&) {}));
            // The toggle itself is not put in the layout; its switch row and its date field are
            // added one by one. Giving it the page as parent ties its life to the page that shows
            // these parts.
            auto* checkOn = new vevu::DayToggle({.title = QStringLiteral("Check on"),
                                                 .symbol = QStringLiteral("bell"),
                                                 .value = now + 3 * dayMs,
                                                 .hour = 8,
                                                 .defaultValue = now + 3 * dayMs,
                                                 .change = {}},
                                                page.get());
            layout->addWidget(&checkOn->switchRow());
            layout->addWidget(&checkOn->dateField());
            // This toggle has no value, only a default seven days ahead, while the one above has
            // its day set, so the page shows both states.
            auto* neededBy = new vevu::DayToggle({.title = QStringLiteral("Needed by"),
                                                  .symbol = QStringLiteral("calendar"),
                                                  .value = std::nullopt,
                                                  .hour = 8,
                                                  .defaultValue = now + 7 * dayMs,
                                                  .change = {}},
                                                 page.get());
            layout->addWidget(&neededBy->switchRow());
            layout->addWidget(&neededBy->dateField());
            // Takes up the spare height, so the rows stay together at the top instead of spreading
            // over the page.
            layout->addStretch(1);
            return page;
        },
        vevu::gallery::panelSampleWidth);
}

// The filter names are stored in the settings just as written here, so they have to be spelled the
// way the column reads them.
vevu::gallery::Samples awaitsColumnSamples() {
    return {
        {"active", [] { return column("Active", true); }},
        {"history", [] { return column("History", true); }},
        {"activeEmpty", [] { return column("Active", false); }},
        {"historyEmpty", [] { return column("History", false); }},
    };
}

vevu::gallery::Samples awaitRowsSamples() {
    return {
        {"personAwaits", [] { return personAwaits(); }},
        {"todayRows", [] { return todayRows(); }},
    };
}

// The column and the single rows are separate families, because each family takes one name and one
// function that lists its samples.
const vevu::gallery::Family columnFamily("AwaitsColumn", awaitsColumnSamples);
const vevu::gallery::Family rowsFamily("AwaitRows", awaitRowsSamples);

}  // namespace
