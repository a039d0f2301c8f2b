// One keystroke in a thought's pickers, from the key event to the rebuilt
// rows: the tag picker over 5,000 tags three levels deep with usage counts,
// and the person picker over 2,000 people. The keys alternate between a
// letter and Backspace, so every stroke changes the query. The baseline in
// the same run is the picker rule alone (ThoughtPickers::tagRows or
// peopleRows for the same query), the least a keystroke can cost; medians
// of both and their ratio.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>
#include <unordered_set>
#include <vector>

#include "catalog/ThoughtPickers.hpp"
#include "kit/PeoplePickerList.hpp"
#include "kit/PickerList.hpp"
#include "kit/TagPickerList.hpp"
#include "support/RandomRows.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;

const std::vector<std::string> words{"project", "planning", "home",   "garden", "clients", "reading",
                                     "travel",  "health",   "budget", "ideas",  "music",   "family",
                                     "design",  "research", "hiring", "prose",  "errands", "product"};

// 10 roots, 40 second-level tags and the rest on the third level.
std::vector<vevu::Tag> manyTags(vevu::bench::RandomRows& random) {
    std::vector<vevu::Tag> tags;
    const auto add = [&tags, &random](std::optional<std::string> parent) {
        const std::string id = "tag-" + std::to_string(tags.size());
        tags.push_back(vevu::Tag{.id = id,
                                 .name = random.pick(words) + " " + std::to_string(tags.size()),
                                 .parentId = std::move(parent),
                                 .sharedId = {},
                                 .updatedAt = {}});
    };
    for (int i = 0; i < 10; ++i) add(std::nullopt);
    for (int i = 0; i < 40; ++i) add(tags[static_cast<std::size_t>(i % 10)].id);
    while (tags.size() < 5000) add(tags[10 + random.below(40)].id);
    return tags;
}

std::vector<vevu::VaultPerson> manyPeople(vevu::bench::RandomRows& random) {
    const std::vector<std::string> first{"Ann", "Bo", "Carla", "Dev", "Emma", "Farid", "Gus", "Hana", "Ivan", "Jo"};
    const std::vector<std::string> last{"Lee", "Stone", "Okafor", "Nguyen", "Berg", "Silva", "Kim", "Moreau"};
    std::vector<vevu::VaultPerson> people;
    for (std::size_t i = 0; i < 2000; ++i) {
        const std::string name = random.pick(first) + " " + random.pick(last) + " " + std::to_string(i);
        people.push_back(vevu::VaultPerson::make({.id = "person-" + std::to_string(i),
                                                  .name = name,
                                                  .emails = {"p" + std::to_string(i) + "@example.com"},
                                                  .lastUsedAt = random.time(),
                                                  .updatedAt = random.time()}));
    }
    return people;
}

// A key pressed and released on the field, as the window system delivers it.
void stroke(QLineEdit& field, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &release);
}

// Strokes a letter and Backspace in turn into the field; `bare` runs the
// picker rule for the query the stroke makes.
template <class Bare>
void strokes(benchmark::State& state, vevu::PickerList& list, const QString& start, Qt::Key letter, const Bare& bare) {
    QLineEdit& field = list.searchField();
    field.setFocus();
    list.setQuery(start);
    const QString letterText(QChar(QLatin1Char(static_cast<char>(letter - Qt::Key_A + 'a'))));
    const QString longer = start + letterText;
    std::vector<double> ours;
    std::vector<double> baseline;
    bool typed = false;
    for (auto _ : state) {
        const std::string next = (typed ? start : longer).toStdString();
        auto begin = Clock::now();
        if (typed) {
            stroke(field, Qt::Key_Backspace, QString());
        } else {
            stroke(field, letter, letterText);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ours.push_back(secondsSince(begin));
        typed = !typed;
        begin = Clock::now();
        bare(next);
        baseline.push_back(secondsSince(begin));
        // Rows replaced by the stroke go outside the timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    vevu::bench::setMedianCounters(state, ours, baseline);
}

void BM_TagPickerKeystroke(benchmark::State& state) {
    vevu::bench::RandomRows random;
    const std::vector<vevu::Tag> tags = manyTags(random);
    vevu::TagUsage usage;
    for (const vevu::Tag& tag : tags) usage[tag.id] = static_cast<std::int64_t>(random.below(50));
    const std::vector<std::string> chosen{tags[3].id, tags[120].id};
    vevu::TagPickerList picker(tags, std::nullopt, chosen, {}, usage, nullptr, nullptr);
    picker.resize(280, 320);
    picker.show();
    strokes(state, picker.list(), QStringLiteral("#pro"), Qt::Key_J, [&](const std::string& query) {
        benchmark::DoNotOptimize(vevu::ThoughtPickers::tagRows(query, tags, chosen, usage, 8, std::nullopt));
    });
}

void BM_PersonPickerKeystroke(benchmark::State& state) {
    vevu::bench::RandomRows random;
    const std::vector<vevu::VaultPerson> people = manyPeople(random);
    const std::vector<std::string> chosen{people[7].id};
    vevu::PeoplePickerList picker(people, chosen, {}, nullptr, nullptr);
    picker.resize(280, 320);
    picker.show();
    strokes(state, picker.list(), QStringLiteral("an"), Qt::Key_N, [&](const std::string& query) {
        benchmark::DoNotOptimize(vevu::ThoughtPickers::peopleRows(query, people, chosen, 8));
    });
}

}  // namespace

BENCHMARK(BM_TagPickerKeystroke)->Iterations(200);
BENCHMARK(BM_PersonPickerKeystroke)->Iterations(200);
