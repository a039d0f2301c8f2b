// Thought and todo cards as the app's columns show them, in their frames, at
// a fixed moment so the pictures never change: a full thought with a
// highlight, a bare untitled one, an overdue todo with every fact and a done
// one.
#include <memory>
#include <string>
#include <vector>

#include "gallery/Gallery.hpp"
#include "kit/DoneCheckGlyph.hpp"
#include "kit/ThoughtCardContent.hpp"
#include "kit/TodoCardContent.hpp"
#include "kit/VevuCard.hpp"
#include "model/TipTapDoc.hpp"

namespace {

constexpr int cardWidth = 320;
constexpr int cardPadding = 14;

// Tuesday 2025-12-16, 12:00 in New York.
constexpr double galleryNow = 1765904400000.0;
// Times here are milliseconds since 1970 held as doubles, so an offset in hours is a plain
// multiple: 3 * hourMs is 10,800,000.
constexpr double hourMs = 3'600'000;

// Gives back a function rather than a value, because the cards take their clock as something to
// call. Each call yields the same moment and zone, so neither the machine's clock nor its own time
// zone reaches the picture.
vevu::CardClock galleryClock() {
    return [] { return vevu::CardMoment{galleryNow, vevu::time::Calendar("America/New_York")}; };
}

// The content arrives without an owner and is handed to the card through setContent. Callers pass
// a fresh widget and keep no pointer to it.
std::unique_ptr<QWidget> framed(QWidget* content) {
    auto card = std::make_unique<vevu::VevuCard>(cardPadding);
    card->setContent(content);
    card->setFixedWidth(cardWidth);
    return card;
}

vevu::Tag tag(const char* id, const char* name) {
    vevu::Tag result;
    result.id = id;
    result.name = name;
    return result;
}

vevu::Brain brain() {
    return vevu::Brain::personal("brain-travel", "Travel", "#2A9D8F", std::string("\u2708\uFE0F"), std::nullopt, 0);
}

// Designated initialisers must follow the order in which Note declares its fields. Both stamps are
// three hours before galleryNow, which is 09:00 on the same day. The words go into plainText
// alone, and body stays an empty document.
vevu::Note note(const char* title, const char* text, vevu::NoteSource source) {
    return vevu::Note{.id = "note-gallery",
                      .title = title,
                      .body = vevu::TipTapDoc("doc", {}),
                      .plainText = text,
                      .brainId = "brain-travel",
                      .tagIds = {},
                      .personIds = {},
                      .source = source,
                      .externalId = std::nullopt,
                      .eventId = std::nullopt,
                      .datedAt = std::nullopt,
                      .pinned = std::nullopt,
                      .archivedAt = std::nullopt,
                      .habitId = std::nullopt,
                      .createdAt = galleryNow - 3 * hourMs,
                      .updatedAt = galleryNow - 3 * hourMs,
                      .sealedAt = std::nullopt};
}

std::unique_ptr<QWidget> fullThought() {
    vevu::ThoughtCardValues values{
        .note = note("Café list for the trip",
                     "Café list for the trip\nThe cafe by the harbour opens at seven; the CAFÉ on the hill has the "
                     "view. Book the ferry before Friday and ask Ana about the car.",
                     vevu::NoteSource::email),
        .pinned = true,
        .brain = brain(),
        .tags = {tag("t1", "plans"), tag("t2", "summer"), tag("t3", "food")},
        .people = {{"p1", "Ana"}, {"p2", "Sam"}},
        .files = vevu::FileSummary::of(
            {vevu::AttachmentKind::image, vevu::AttachmentKind::image, vevu::AttachmentKind::audio}),
        .open = [](const vevu::StreamScope&) {},
        .highlight = "cafe",
        .todos = vevu::ThoughtTodoCount(3, galleryNow + 48 * hourMs),
    };
    return framed(new vevu::ThoughtCardContent(std::move(values), galleryClock()));
}

// Sets the note alone and leaves the other values at their defaults, which makes it the
// counterpart of fullThought().
std::unique_ptr<QWidget> bareThought() {
    return framed(new vevu::ThoughtCardContent(vevu::ThoughtCardValues{.note = note("", "", vevu::NoteSource::web)},
                                               galleryClock()));
}

std::unique_ptr<QWidget> todoCard(bool done) {
    vevu::Todo todo;
    todo.id = "todo-gallery";
    todo.title = done ? "Book the ferry" : "Send the itinerary to Ana";
    todo.brainId = "brain-travel";
    todo.noteId = "note-gallery";
    if (done) {
        todo.status = vevu::TodoStatus::done();
        // 26 hours back is Monday 15 December at 10:00, which is the calendar day before
        // galleryNow and not merely earlier today.
        todo.completedAt = galleryNow - 26 * hourMs;
    } else {
        todo.dueAt = galleryNow - 50 * hourMs;
        todo.recurrence = vevu::TodoRecurrence::weekly;
        // Five hours ahead is 17:00 on the same day, so the nudge is still to come although the
        // due date has passed.
        todo.nudgeAt = galleryNow + 5 * hourMs;
        todo.nudgeStatus = "pending";
    }
    vevu::TodoCardValues values{
        todo, brain(), {tag("t1", "plans"), tag("t2", "summer")}, {2, 5}, std::nullopt, "Trip planning", std::nullopt};
    const auto look = done ? vevu::DoneCheckGlyph::Look::done : vevu::DoneCheckGlyph::Look::open;
    const auto makeCheck = [look] {
        using vevu::ColorRole;
        auto glyph = std::make_unique<vevu::DoneCheckGlyph>(
            look, vevu::DoneCheckGlyph::Colors{ColorRole::forest, ColorRole::tertiary, ColorRole::accent}, 0, true);
        glyph->setFixedSize(22, 22);
        return glyph;
    };
    return framed(new vevu::TodoCardContent(std::move(values), makeCheck, vevu::TextStyle::body, galleryClock()));
}

vevu::gallery::Samples thoughtSamples() { return {{"full", fullThought}, {"untitled", bareThought}}; }

// A sample is called without arguments, so small lambdas fix the flag. thoughtSamples() can name
// its functions directly because they take none.
vevu::gallery::Samples todoSamples() {
    return {{"overdue", [] { return todoCard(false); }}, {"done", [] { return todoCard(true); }}};
}

const vevu::gallery::Family thoughtCards("ThoughtCardContent", thoughtSamples);
const vevu::gallery::Family todoCards("TodoCardContent", todoSamples);

}  // namespace
