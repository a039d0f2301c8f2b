// The await page (active, just started, ended) and the wait-on sheet (for a
// new await from a todo, and for an existing await with its choices).
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"
#include "gallery/Gallery.hpp"
#include "support/TodoFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::Todo;
using vevu::TodoStatus;
using vevu::VaultPerson;
using vevu::fixtures::SampleAppModel;

constexpr int pageHeight = 720;
constexpr double hourMs = 3'600'000;
constexpr double dayMs = 24 * hourMs;

VaultPerson samplePerson(std::string id, std::string name, double lastUsedAt) {
    VaultPerson person;
    person.id = std::move(id);
    person.name = std::move(name);
    person.lastUsedAt = lastUsedAt;
    return person;
}

void fillSample(SampleAppModel& sample) {
    sample.openSampleVault();
    // All times are offsets from the sample's own clock, so spans such as "four days ago" do not
    // depend on the day the gallery runs.
    const double now = sample.clock.nowMillis();
    // Last use falls from an hour ago for Mia to two days ago for Ana, so the order of the list is
    // also the order of recent use.
    sample->people.set({samplePerson("person-g-mia", "Mia Chen", now - hourMs),
                        samplePerson("person-g-bo", "Bo Diaz", now - dayMs),
                        samplePerson("person-g-ana", "Ana Ruiz", now - 2 * dayMs)});
    vevu::CalendarEvent review;
    review.id = "event-g-review";
    review.title = "Design review";
    review.startAt = now + 3 * hourMs;
    review.endAt = now + 4 * hourMs;
    sample->calendarEvents.set({review});

    Todo active = vevu::fixtures::openTodoMadeAt(now - 4 * dayMs, "await-g-1", "Contract back from legal");
    active.kind = std::string(Todo::awaitKind);
    active.status = TodoStatus::waiting();
    active.waitingSince = now - 4 * dayMs;
    active.followUpAt = now + 2 * dayMs;
    active.dueAt = now + 6 * dayMs;
    active.followUpCount = 1;
    active.personIds = std::vector<std::string>{"person-g-mia"};
    // The link to a note is optional: without notes the await stays unlinked, since front() needs
    // a list that is not empty.
    if (!sample->notes->empty()) active.noteId = sample->notes->front().id;

    // An ended await has its start in awaitedSince, where the running one above uses waitingSince,
    // and adds awaitEndedAt. From nine days ago to three hours ago makes a wait of 8 days and 21
    // hours.
    Todo ended = vevu::fixtures::openTodoMadeAt(now - 9 * dayMs, "await-g-2", "Slides for the review");
    ended.kind = std::string(Todo::awaitKind);
    ended.status = TodoStatus::done();
    ended.awaitedSince = now - 9 * dayMs;
    ended.awaitEndedAt = now - 3 * hourMs;
    ended.followUpCount = 2;
    ended.personIds = std::vector<std::string>{"person-g-bo"};

    Todo plain = vevu::fixtures::openTodoMadeAt(now - dayMs, "todo-g-3", "Quote from the roofer");
    sample->todos.set({active, ended, plain});
}

std::unique_ptr<QWidget> detail(const std::string& id, bool justStarted) {
    return vevu::gallery::appSample(
        [&](SampleAppModel& sample) {
            fillSample(sample);
            // The only difference between the "active" and "justStarted" samples, which both show
            // await-g-1.
            if (justStarted) sample->justStartedAwaitId.set(id);
        },
        [id](AppModel& model) {
            auto page = std::make_unique<vevu::AwaitDetail>(
                model, id, [] {}, vevu::TodoScreenParts{});
            page->setMinimumHeight(pageHeight);
            return page;
        },
        vevu::gallery::panelSampleWidth + 100);
}

std::unique_ptr<QWidget> sheet(const std::string& id, const QString& submit) {
    return vevu::gallery::appSample(
        fillSample,
        [id, submit](AppModel& model) -> std::unique_ptr<QWidget> {
            const std::vector<Todo>& todos = model.todos.get();
            const auto todo = std::find_if(todos.begin(), todos.end(), [&](const Todo& one) { return one.id == id; });
            // The save callback is a coroutine that finishes at once, so the sheet has something
            // to call but nothing is written to the model.
            auto shown = std::make_unique<vevu::WaitOnSheet>(
                model, vevu::WaitOnSheet::Inputs{.todo = *todo,
                                                 .title = QStringLiteral("Waiting on"),
                                                 .submit = submit,
                                                 .save = [](vevu::WaitOnInput) -> vevu::async::Task<> { co_return; }});
            // Drawn in place rather than as a window of its own.
            shown->setAttribute(Qt::WA_DeleteOnClose, false);
            // With plain widget flags the sheet can be laid out as a child of the host. Deletion
            // on close is turned off above because the sheet has an owner already: the unique_ptr
            // here, and later the host, which deletes its screen itself.
            shown->setWindowFlags(Qt::Widget);
            return shown;
        },
        vevu::WaitOnSheet::sheetWidth);
}

vevu::gallery::Samples detailSamples() {
    return {
        {"active", [] { return detail("await-g-1", false); }},
        {"justStarted", [] { return detail("await-g-1", true); }},
        {"ended", [] { return detail("await-g-2", false); }},
    };
}

vevu::gallery::Samples sheetSamples() {
    return {
        {"new", [] { return sheet("todo-g-3", QStringLiteral("Start waiting")); }},
        {"existing", [] { return sheet("await-g-1", QStringLiteral("Save")); }},
    };
}

const vevu::gallery::Family detailFamily("AwaitDetail", detailSamples);
const vevu::gallery::Family sheetFamily("WaitOnSheet", sheetSamples);

}  // namespace
