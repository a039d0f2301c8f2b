// The Today page in two columns and in one, busy and empty, and its sheet
// with a todo, an await and a thought.
#include <QCoreApplication>
#include <QWidget>

#include <memory>
#include <string>

#include "Vevu/gallery/screens/ScreenSample.hpp"
#include "Vevu/screens/today/TodayPages.hpp"
#include "Vevu/screens/today/TodayPlanner.hpp"
#include "Vevu/screens/today/TodaySheet.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::AppModel;
using vevu::CalendarEvent;
using vevu::Todo;
using vevu::TodoStatus;
using vevu::fixtures::VaultSeeder;

constexpr int pageHeight = 900;
constexpr int wideWidth = 1100;
constexpr int narrowWidth = 700;
constexpr double hourMs = 3'600'000;
constexpr double dayMs = 24 * hourMs;

Todo sampleAwait(double now, std::string id, std::string title, std::optional<double> checkIn,
                 std::vector<std::string> people) {
    Todo todo;
    todo.id = std::move(id);
    todo.title = std::move(title);
    todo.brainId = "brain-inbox";
    todo.kind = std::string(Todo::awaitKind);
    todo.status = TodoStatus::waiting();
    todo.createdAt = now - 4 * dayMs;
    todo.updatedAt = now - 4 * dayMs;
    todo.waitingSince = now - 4 * dayMs;
    if (checkIn) todo.followUpAt = now + *checkIn;
    if (!people.empty()) todo.personIds = std::move(people);
    return todo;
}

void seedBusyDay(VaultSeeder& seed) {
    // Read once, so the offsets below all count from the same moment.
    const double now = seed.nowMs();
    // Seeded before the awaits, which need the id that comes back.
    const vevu::VaultPerson mia = seed.person("Mia Chen", {"mia@example.com"});
    // Due two days ago, so this one is overdue, while the next is due in five hours.
    seed.todo("Send the invoice to Northwind", now - 2 * dayMs);
    seed.todo("Call the bank about the card", now + 5 * hourMs);
    Todo proposed;
    proposed.id = "todo-t-proposed";
    proposed.createdAt = now - hourMs;
    proposed.updatedAt = now - hourMs;
    proposed.title = "Book the venue for the offsite";
    proposed.brainId = "brain-inbox";
    proposed.status = TodoStatus::proposed();
    seed.todo(proposed);
    seed.await(sampleAwait(now, "await-t-1", "Contract back from legal", -dayMs, {mia.id}));
    seed.await(sampleAwait(now, "await-t-2", "Photos from the trip", std::nullopt, {}));
    seed.await(sampleAwait(now, "await-t-3", "Signed lease", 5 * dayMs, {mia.id}));
    // Runs from fifteen minutes before now to fifteen minutes after, so it is in progress when the
    // page is drawn.
    seed.event("Standup", now - hourMs / 4, now + hourMs / 4);
    CalendarEvent review;
    review.id = "event-t-review";
    review.uid = review.id;
    review.accountId = std::string(vevu::fixtures::seeds::calendarAccount);
    review.title = "Quarterly review";
    review.startAt = now + 2 * hourMs;
    review.endAt = now + 3 * hourMs;
    // The same link stands in both the url and the location, as in an event whose place is its
    // call.
    review.url = "https://meet.example.com/review";
    review.location = "https://meet.example.com/review";
    // The second guest has no name, so only an address is there to show.
    review.attendees = {{.email = "mia@example.com", .name = "Mia Chen"}, {.email = "bo@example.com"}};
    seed.event(review);
    seed.note("Quarterly review prep\nNumbers for Q4 and the hiring plan");
}

// The sweep shows on the sample's own weekday.
void sweepToday(AppModel& model) {
    // Changes a local snapshot and sets it back whole, leaving the other settings as they were.
    vevu::VaultSnapshot snapshot = model.remoteSnapshot.get();
    snapshot.settings.awaitSweepDay = 3;
    model.remoteSnapshot.set(std::move(snapshot));
}

// The two column layouts differ only in the width passed in. An empty page skips the seeding but
// still gets the sweep day, since that is set in the build step for both.
std::unique_ptr<QWidget> page(bool busy, int width) {
    return vevu::gallery::screenSample(
        [busy](VaultSeeder& seed) {
            if (busy) seedBusyDay(seed);
        },
        [width](AppModel& model) {
            sweepToday(model);
            auto screen = std::make_unique<vevu::TodayPlanner>(model);
            // The size is set before the page is shown and the queued events are run, so the
            // layout work is done for the width of this sample and not for a default one.
            screen->resize(width, pageHeight);
            screen->setMinimumHeight(pageHeight);
            screen->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return screen;
        },
        width);
}

// Opens the sheet on an item of the busy day. The ids of some seeded items are not known here, so
// an item of the right kind is looked up in the model.
std::unique_ptr<QWidget> sheet(vevu::TodayOpen::Kind kind) {
    return vevu::gallery::screenSample(
        [](VaultSeeder& seed) { seedBusyDay(seed); },
        [kind](AppModel& model) -> std::unique_ptr<QWidget> {
            std::string id;
            for (const Todo& todo : model.todos.get()) {
                const bool wanted = kind == vevu::TodayOpen::Kind::await ? todo.isAwait() : !todo.isAwait();
                if (wanted) id = todo.id;
            }
            // For a thought, the id found by the loop is replaced by that of the last note.
            if (kind == vevu::TodayOpen::Kind::note && !model.notes->empty()) id = model.notes->back().id;
            auto screen =
                std::make_unique<vevu::TodaySheet>(vevu::TodayOpen{kind, id}, vevu::defaultTodayPages(model, {}));
            // Plain widget flags take away any window or dialog type, so the sheet can be placed
            // inside the sample instead of opening as a window of its own. Qt hides a widget when
            // its flags change, so this belongs before it is shown.
            screen->setWindowFlags(Qt::Widget);
            screen->resize(vevu::TodaySheet::idealSheetSize);
            return screen;
        },
        vevu::TodaySheet::idealSheetSize.width());
}

vevu::gallery::Samples todaySamples() {
    return {
        {"busyTwoColumns", [] { return page(true, wideWidth); }},
        {"busyOneColumn", [] { return page(true, narrowWidth); }},
        {"emptyTwoColumns", [] { return page(false, wideWidth); }},
        {"emptyOneColumn", [] { return page(false, narrowWidth); }},
        {"sheetTodo", [] { return sheet(vevu::TodayOpen::Kind::todo); }},
        {"sheetAwait", [] { return sheet(vevu::TodayOpen::Kind::await); }},
        {"sheetThought", [] { return sheet(vevu::TodayOpen::Kind::note); }},
    };
}

const vevu::gallery::Family family("TodayPlanner", todaySamples);

}  // namespace
