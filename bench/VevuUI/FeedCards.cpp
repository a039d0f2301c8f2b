// Filling a column of the feed: one thought card with a brain, three tags,
// two people, a todo label, a three-line preview with a highlight and two
// kinds of files, and one todo card with every fact, each in its frame at
// 320 points. For each: making the card, laying it out and painting it the
// first time into an offscreen picture; then painting a card already shown
// again. The baseline of each is the same texts as plain Qt labels in a box
// layout, made and painted the same way in the same run: what any card of
// these words costs at least. Medians of the rounds.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ThoughtCardContent.hpp"
#include "kit/TodoCardContent.hpp"
#include "kit/VevuCard.hpp"
#include "support/Timing.hpp"
#include "tests/support/NoteFixtures.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setMedianCounters;

// firstPaint applies this width to both the card and its plain baseline, so the two wrap their
// text in the same space.
constexpr int columnWidth = 320;
constexpr double benchNow = 1765904400000.0;  // 2025-12-16 12:00 in New York
// Times here are in milliseconds, so offsets from benchNow are written as a number of hours times
// this.
constexpr double hourMs = 3'600'000;

// The clock returns the same moment at each call, so wording that depends on the time, such as "3
// hr. ago", stays the same from run to run. The calendar is static: it is built on the first call
// only, and the lambda can use it without a capture after this function has returned.
vevu::CardClock fixedClock() {
    static const vevu::time::Calendar calendar("America/New_York");
    return [] { return vevu::CardMoment{benchNow, calendar}; };
}

vevu::Tag tag(const std::string& id, const std::string& name) {
    vevu::Tag result;
    result.id = id;
    result.name = name;
    return result;
}

vevu::Brain brain() {
    return vevu::Brain::personal("brain-work", "Work", "#2A9D8F", std::string("\U0001F4BC"), std::nullopt, 0);
}

vevu::ThoughtCardValues thoughtValues() {
    const std::string title = "Notes from the cafe meeting";
    // The plain text starts with the title on a line of its own, then the body.
    const std::string text = title +
                             "\nWe went through the launch plan at the cafe on Main Street. Sam takes the press "
                             "list, Ana the venue; the budget review moves to Thursday and the slides need a "
                             "last pass before they go out to the whole team on Monday morning.";
    vevu::Note note = vevu::fixtures::blankNote("note-bench");
    note.title = title;
    note.plainText = text;
    note.source = vevu::NoteSource::email;
    note.createdAt = benchNow - 3 * hourMs;
    return vevu::ThoughtCardValues{
        .note = std::move(note),
        .pinned = true,
        .brain = brain(),
        .tags = {tag("t1", "launch"), tag("t2", "planning"), tag("t3", "q1")},
        .people = {{"p1", "Sam Lee"}, {"p2", "Ana Ruiz"}},
        .files = vevu::FileSummary::of({vevu::AttachmentKind::image, vevu::AttachmentKind::file}),
        .open = [](const vevu::StreamScope&) {},
        .highlight = "cafe",
        .todos = vevu::ThoughtTodoCount(2, benchNow + 30 * hourMs),
    };
}

vevu::TodoCardValues todoValues() {
    vevu::Todo todo;
    todo.id = "todo-bench";
    todo.title = "Send the final slides to the whole team";
    // The same id as the one brain() gives, which is passed along below.
    todo.brainId = "brain-work";
    todo.noteId = "note-bench";
    todo.dueAt = benchNow - 26 * hourMs;
    todo.recurrence = vevu::TodoRecurrence::weekly;
    todo.nudgeAt = benchNow + 2 * hourMs;
    todo.nudgeStatus = "pending";
    return vevu::TodoCardValues{
        std::move(todo), brain(),      {tag("t1", "launch"), tag("t2", "planning"), tag("t3", "q1")},
        {2, 5},          std::nullopt, "Launch plan",
        std::nullopt};
}

std::unique_ptr<QWidget> thoughtCard() {
    auto card = std::make_unique<vevu::VevuCard>(14);
    card->setContent(new vevu::ThoughtCardContent(thoughtValues(), fixedClock()));
    return card;
}

std::unique_ptr<QWidget> todoCard() {
    auto card = std::make_unique<vevu::VevuCard>(14);
    card->setContent(new vevu::TodoCardContent(
        todoValues(), [] { return std::make_unique<QLabel>(QStringLiteral("\u25CB")); }, vevu::TextStyle::body,
        fixedClock()));
    return card;
}

// The same words as plain labels, one per line.
std::unique_ptr<QWidget> plainCard(const std::vector<QString>& lines) {
    auto card = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(card.get());
    column->setContentsMargins(14, 14, 14, 14);
    for (const QString& line : lines) {
        auto* label = new QLabel(line);
        label->setTextFormat(Qt::PlainText);
        // Wrapping also gives the box layout a height that depends on its width. Without it,
        // QWidget::heightForWidth, which firstPaint calls, would return -1.
        label->setWordWrap(true);
        // The layout already belongs to the card, so adding the label makes it the card's child,
        // deleted along with it.
        column->addWidget(label);
    }
    return card;
}

// The title and preview come from thoughtValues and follow its changes; the other lines are typed
// by hand and must be kept in step. In the first-paint benchmark this runs inside the baseline's
// timed span, so building the values again counts there.
std::vector<QString> thoughtWords() {
    const vevu::ThoughtCardValues values = thoughtValues();
    return {QString::fromStdString(values.note.title), QString::fromStdString(vevu::StreamFeed::preview(values.note)),
            QStringLiteral("2 photos  File"), QStringLiteral("Work  launch  planning  q1  Sam Lee  Ana Ruiz  2 todos"),
            QStringLiteral("3 hr. ago · email")};
}

std::vector<QString> todoWords() {
    return {QStringLiteral("Send the final slides to the whole team"), QStringLiteral("Overdue · Yesterday · 10:00 AM"),
            QStringLiteral("Work  Every week  2:00 PM  2 of 5  Launch plan  launch  planning  q1")};
}

// Sized for the column, as its layout would, and painted once.
QImage firstPaint(QWidget& card) {
    card.setFixedWidth(columnWidth);
    card.resize(columnWidth, card.heightForWidth(columnWidth));
    card.ensurePolished();
    // Twice the card's size in pixels, with the ratio of 2 set below: a 320-point column gives a
    // picture 640 pixels wide, still painted in points.
    QImage picture(card.size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    // A new QImage has uninitialized pixels, so it is cleared before the card is painted over it.
    picture.fill(Qt::transparent);
    card.render(&picture);
    return picture;
}

using MakeCard = std::function<std::unique_ptr<QWidget>()>;

// Each round times ours and then bare, adding one sample to each list. The inner braces destroy
// the card before the clock is read, so tearing it down is part of both times.
void buildLayOutAndPaint(benchmark::State& state, const MakeCard& ours, const MakeCard& bare) {
    std::vector<double> oursRuns;
    std::vector<double> bareRuns;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            auto card = ours();
            benchmark::DoNotOptimize(firstPaint(*card));
        }
        oursRuns.push_back(secondsSince(start));
        start = Clock::now();
        {
            auto card = bare();
            benchmark::DoNotOptimize(firstPaint(*card));
        }
        bareRuns.push_back(secondsSince(start));
    }
    setMedianCounters(state, oursRuns, bareRuns);
}

// Both cards are made and painted once before the loop, so the rounds time only render(). The
// pictures are reused without clearing, and each repaint goes over the last one; the cards keep
// their size, so the pictures still fit.
void repaint(benchmark::State& state, const MakeCard& ours, const MakeCard& bare) {
    auto oursCard = ours();
    auto bareCard = bare();
    QImage oursPicture = firstPaint(*oursCard);
    QImage barePicture = firstPaint(*bareCard);
    std::vector<double> oursRuns;
    std::vector<double> bareRuns;
    for (auto _ : state) {
        auto start = Clock::now();
        oursCard->render(&oursPicture);
        oursRuns.push_back(secondsSince(start));
        start = Clock::now();
        bareCard->render(&barePicture);
        bareRuns.push_back(secondsSince(start));
    }
    setMedianCounters(state, oursRuns, bareRuns);
}

void BM_ThoughtCardFirstPaint(benchmark::State& state) {
    buildLayOutAndPaint(state, thoughtCard, [] { return plainCard(thoughtWords()); });
}
void BM_ThoughtCardRepaint(benchmark::State& state) {
    // Here the words are built once, before the timed rounds, unlike in the first-paint benchmark.
    repaint(state, thoughtCard, [] { return plainCard(thoughtWords()); });
}
void BM_TodoCardFirstPaint(benchmark::State& state) {
    buildLayOutAndPaint(state, todoCard, [] { return plainCard(todoWords()); });
}
void BM_TodoCardRepaint(benchmark::State& state) {
    repaint(state, todoCard, [] { return plainCard(todoWords()); });
}

}  // namespace

// A fixed count gives each median 200 samples, instead of letting the library choose the number of
// rounds from the running time.
BENCHMARK(BM_ThoughtCardFirstPaint)->Iterations(200);
BENCHMARK(BM_ThoughtCardRepaint)->Iterations(200);
BENCHMARK(BM_TodoCardFirstPaint)->Iterations(200);
BENCHMARK(BM_TodoCardRepaint)->Iterations(200);
