// The main window's people column over a large vault, offscreen at 440 x
// 900: 2,000 people (200 with a sealed 256-pixel photo) named in the 50,000
// notes of the stream benchmarks' vault. The column's model runs its tasks
// on Qt's main loop, so photos opened on the worker threads arrive while
// the column paints, as in the app.
//
// Counters (milliseconds unless named otherwise):
//   BM_FirstPaint   median_ms: the column made (the order, the search
//                     texts and the counts of 50,000 notes included), laid
//                     out and painted into an image
//                   derive_median_ms: the in-run baseline, the derive step
//                     alone (PeopleIndex, the counts and derivePeopleList)
//                   empty_median_ms: the column over an empty vault
//   BM_Keystroke    median_ms, p99_ms: one key typed into the search field
//                     until the list has painted again
//                   derive_median_ms: the same searches derived alone
//   BM_WheelSteps   p50_ms, p99_ms, max_ms: the frame of each of 200 wheel
//                     steps (the event, the relayout, photos that arrived,
//                     the paint)
//                   listview_p50_ms, listview_p99_ms: the in-run baseline,
//                     the same steps in a QListView of the 2,000 names
//                   paint_p50_ms, paint_p99_ms: the paint alone in those
//                     frames
//                   cards_bound: cards made or bound again in one round
//                   photos_shown: cards showing a photo at the end
// Aims: first paint under 100 ms, a keystroke under 30 ms, wheel frames
// under 16 ms at the 99th percentile; photos never open on the main thread.
//
//     bench_PeopleColumn --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/screens/people/PeopleColumn.hpp"
#include "Vevu/screens/people/PeopleIndex.hpp"
#include "Vevu/screens/people/PeopleList.hpp"
#include "Vevu/screens/people/PersonCard.hpp"
#include "Vevu/screens/people/PersonPhoto.hpp"
#include "headless/HeadlessApplication.hpp"
#include "kit/QtMainExecutor.hpp"
#include "people/VaultPeople.hpp"
#include "planning/StreamFeed.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"
#include "support/Timing.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;

constexpr int columnWidth = 440;
constexpr int columnHeight = 900;
constexpr int peopleCount = 2000;
constexpr int photoEvery = 10;  // 200 photos
constexpr int wheelSteps = 200;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_PeopleColumn";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed among the exit handlers it
    // would outlive Qt's own.
    static HeadlessApplication* headless = new HeadlessApplication(argc, argv);
    return headless->app();
}

// An app model whose tasks resume on Qt's main loop, as the app's do.
class LoopModel {
public:
    LoopModel()
        : model_(std::make_unique<AppModel>(
              AppServices{runtime_, settings_,
                          makeIdentityClient(IdentityEndpoints::local(), std::make_shared<http::HttpTransport>()),
                          std::make_unique<fixtures::FakeKeyStore>(),
                          std::make_unique<fixtures::MemoryVaultRecords>(scratch_.path()), scheduler_, reminders_})) {}
    AppModel& operator*() const { return *model_; }
    AppModel* operator->() const { return model_.get(); }

private:
    fixtures::TempFolder scratch_{"vevu-bench-people"};
    exec::ManualExecutor idle_;
    SystemClock clock_;
    MemorySettingsStore settings_;
    fixtures::FakeNotificationCenter notifications_{idle_.port()};
    LocalReminderScheduler scheduler_{notifications_, settings_, idle_.port(), [] { return 0.0; },
                                      [] { return fixtures::newYork(); }};
    LocalReminderCenter reminders_{notifications_, settings_, scheduler_, idle_.port()};
    async::Runtime runtime_{qtMainExecutor(), clock_};
    std::unique_ptr<AppModel> model_;
};

// A photo as a camera leaves it, a 256-pixel JPEG of its own colour.
crypto::Bytes photoBytes(int seed) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 160, 200));
    QPainter painter(&image);
    painter.fillRect(64, 64, 128, 128, QColor::fromHsv((seed * 71) % 360, 200, 120));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return {jpeg.begin(), jpeg.end()};
}

void fill(AppModel& model) {
    const crypto::SymmetricKey key = crypto::SymmetricKey::random();
    static const std::vector<std::string> companies{"Acme", "Globex", "Initech", "Umbrella", "Harbour Lab", ""};
    std::vector<VaultPerson> people;
    people.reserve(peopleCount);
    for (int i = 0; i < peopleCount; ++i) {
        const std::string number = std::to_string(i);
        VaultPerson person = VaultPerson::make({.id = "person-" + number,
                                                .name = "Person " + number,
                                                .company = companies[static_cast<std::size_t>(i) % companies.size()],
                                                .emails = {"person" + number + "@example.com"}});
        if (i % photoEvery == 0) {
            PersonFile photo{.id = "pfile-" + number,
                             .kind = AttachmentKind::image,
                             .mimeType = "image/jpeg",
                             .filename = "photo.jpg",
                             .size = 0,
                             .createdAt = 0,
                             .stored = std::nullopt,
                             .bytes = photoBytes(i)};
            photo.size = static_cast<std::int64_t>(photo.bytes->size());
            photo.stored = VaultPeople::fileEntry(photo, key);
            photo.bytes.reset();
            person.avatar = std::move(photo);
        }
        people.push_back(std::move(person));
    }
    std::vector<Note> notes = bench::stream_vault::theVault().notes;
    for (std::size_t i = 0; i < notes.size(); ++i) notes[i].personIds = {people[i % people.size()].id};
    model.dek.set(key);
    model.people.set(std::move(people));
    model.notes.set(std::move(notes));
}

LoopModel& theModel() {
    static LoopModel* model = [] {
        auto* made = new LoopModel;
        fill(**made);
        return made;
    }();
    return *model;
}

LoopModel& emptyModel() {
    static LoopModel* model = new LoopModel;
    return *model;
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void paint(QWidget& widget, QImage& image) {
    image.fill(Qt::white);
    widget.render(&image);
}

std::unique_ptr<PeopleColumn> shownColumn(AppModel& model) {
    auto column = std::make_unique<PeopleColumn>(model);
    column->resize(columnWidth, columnHeight);
    column->show();
    settle();
    return column;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

PeopleListView deriveAlone(AppModel& model, const std::string& filter) {
    const PeopleIndex index(model.people.get());
    const IdMap<std::size_t> counts = StreamFeed::counts(model.notes.get()).people;
    return derivePeopleList(model.people.get(), index, counts, {.filter = filter});
}

void BM_FirstPaint(benchmark::State& state) {
    application();
    AppModel& model = *theModel();
    AppModel& empty = *emptyModel();
    QImage image(columnWidth, columnHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> columns, derived, empties;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            auto column = shownColumn(model);
            paint(*column, image);
            columns.push_back(milliseconds(Clock::now() - start));
        }
        settle();
        start = Clock::now();
        {
            auto column = shownColumn(empty);
            paint(*column, image);
            empties.push_back(milliseconds(Clock::now() - start));
        }
        start = Clock::now();
        benchmark::DoNotOptimize(deriveAlone(model, {}).rows.data());
        derived.push_back(milliseconds(Clock::now() - start));
    }
    state.counters["median_ms"] = median(columns);
    state.counters["derive_median_ms"] = median(derived);
    state.counters["empty_median_ms"] = median(empties);
}

void typeKey(QLineEdit& field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &release);
}

void BM_Keystroke(benchmark::State& state) {
    application();
    AppModel& model = *theModel();
    auto column = shownColumn(model);
    QImage image(columnWidth, columnHeight, QImage::Format_ARGB32_Premultiplied);
    column->searchField().setFocus();
    const QString typed = QStringLiteral("person 12");
    std::vector<double> keys, derived;
    for (auto _ : state) {
        for (const QChar c : typed) {
            const auto start = Clock::now();
            typeKey(column->searchField(), c.toUpper().unicode(), QString(c));
            settle();
            paint(*column, image);
            keys.push_back(milliseconds(Clock::now() - start));
        }
        for (qsizetype i = typed.size(); i > 0; --i) {
            const auto start = Clock::now();
            typeKey(column->searchField(), Qt::Key_Backspace, QString());
            settle();
            paint(*column, image);
            keys.push_back(milliseconds(Clock::now() - start));
        }
        const PeopleIndex index(model.people.get());
        const IdMap<std::size_t> counts = StreamFeed::counts(model.notes.get()).people;
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            const auto start = Clock::now();
            const PeopleListView view =
                derivePeopleList(model.people.get(), index, counts, {.filter = typed.left(length).toStdString()});
            benchmark::DoNotOptimize(view.rows.data());
            derived.push_back(milliseconds(Clock::now() - start));
        }
    }
    state.counters["median_ms"] = median(keys);
    state.counters["p99_ms"] = percentile(keys, 0.99);
    state.counters["derive_median_ms"] = median(derived);
}

void wheel(QWidget& target) {
    const QPointF at(target.width() / 2.0, target.height() / 2.0);
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
}

void BM_WheelSteps(benchmark::State& state) {
    application();
    AppModel& model = *theModel();
    QImage image(columnWidth, columnHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames, paints;
    std::size_t photos = 0;
    std::size_t binds = 0;
    for (auto _ : state) {
        auto column = shownColumn(model);
        paint(*column, image);
        column->list().resetCounts();
        for (int step = 0; step < wheelSteps; ++step) {
            const auto start = Clock::now();
            wheel(*column->list().viewport());
            settle();
            const auto painting = Clock::now();
            paint(*column, image);
            frames.push_back(milliseconds(Clock::now() - start));
            paints.push_back(milliseconds(Clock::now() - painting));
        }
        binds = column->list().madeCount() + column->list().boundCount();
        photos = 0;
        for (const std::string& key : column->list().liveKeys()) {
            if (const PersonCard* card = column->card(key); card != nullptr && card->photo().showsPicture()) ++photos;
        }
    }
    // The baseline: the same steps in a QListView of the people's names.
    QStringList names;
    for (const VaultPerson& person : model.people.get()) names << QString::fromStdString(person.name);
    std::vector<double> listFrames;
    for (int round = 0; round < static_cast<int>(state.iterations()); ++round) {
        QStringListModel listModel(names);
        QListView list;
        list.setModel(&listModel);
        list.resize(columnWidth, columnHeight);
        list.show();
        settle();
        for (int step = 0; step < wheelSteps; ++step) {
            const auto start = Clock::now();
            wheel(*list.viewport());
            settle();
            paint(list, image);
            listFrames.push_back(milliseconds(Clock::now() - start));
        }
    }
    state.counters["p50_ms"] = percentile(frames, 0.5);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["max_ms"] = percentile(frames, 1.0);
    state.counters["listview_p50_ms"] = percentile(listFrames, 0.5);
    state.counters["listview_p99_ms"] = percentile(listFrames, 0.99);
    state.counters["paint_p50_ms"] = percentile(paints, 0.5);
    state.counters["paint_p99_ms"] = percentile(paints, 0.99);
    state.counters["cards_bound"] = static_cast<double>(binds);
    state.counters["photos_shown"] = static_cast<double>(photos);
}

BENCHMARK(BM_FirstPaint)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelSteps)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
