#include "support/SampleVault.hpp"

#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/RichText.hpp"
#include "people/VaultPeople.hpp"
#include "support/BrainFixtures.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::fixtures {

namespace {

constexpr double minuteMs = 60'000;
constexpr double hourMs = 60 * minuteMs;
constexpr double dayMs = 24 * hourMs;

Brain sampleBrain(std::string_view id, std::string name, std::string color, std::string emoji, double at) {
    return Brain::personal(std::string(id), std::move(name), std::move(color), std::move(emoji), std::nullopt, at);
}

// The title is the first line, while the plain text and body keep the whole text. With no line
// break, find gives npos and substr takes everything, so "Groceries for Sunday: lemons, basil,
// flour" is its own title.
Note thought(std::string_view id, const std::string& text, std::string_view brainId, double at) {
    Note note = blankNote(std::string(id));
    note.title = text.substr(0, text.find('\n'));
    note.plainText = text;
    note.body = RichText::plainToDoc(text);
    note.brainId = std::string(brainId);
    note.createdAt = at;
    note.updatedAt = at;
    return note;
}

}  // namespace

// The key is built on the first call and the same object is returned afterwards, so sealing and
// opening agree.
const crypto::SymmetricKey& sampleVaultKey() {
    static const crypto::SymmetricKey key = keyOf(0x5a);
    return key;
}

VaultSnapshot sampleVault(const crypto::SymmetricKey& key, double nowMs) {
    const double weekAgo = nowMs - 7 * dayMs;
    VaultSnapshot snapshot;
    snapshot.revision = 12;
    snapshot.updatedAt = nowMs;
    snapshot.brains = {sampleBrain(sample::inboxBrain, "Inbox", "#6B756E", "📥", weekAgo),
                       sampleBrain(sample::workBrain, "Work", "#2A9D8F", "💼", weekAgo),
                       sampleBrain(sample::homeBrain, "Home", "#E76F51", "🏡", weekAgo)};
    snapshot.tags = {Seal::tag(Tag{std::string(sample::plansTag), "plans", std::nullopt, std::nullopt, weekAgo}, key),
                     Seal::tag(Tag{std::string(sample::ideasTag), "ideas", std::nullopt, std::nullopt, weekAgo}, key)};

    VaultPerson mia = personNamed(std::string(sample::miaPerson), "Mia Chen", {"mia@example.com"}, "Northwind");
    mia.createdAt = weekAgo;
    mia.updatedAt = weekAgo;
    snapshot.people = std::vector<JSONValue>{VaultPeople::row(mia, nullptr, key)};

    // With nowMs at 09:00 on 16 December, the four thoughts fall at 08:40 and 07:00 that day, then
    // 09:00 on the 15th and the 13th.
    Note offsite = thought(sample::offsiteNote,
                           "Plan the offsite\nCall @mia about the venue, then send the guest list before Friday.",
                           sample::workBrain, nowMs - 20 * minuteMs);
    // Tags and people are linked by id here. The "@mia" in the text is not what sets the link.
    offsite.tagIds = {std::string(sample::plansTag)};
    offsite.personIds = {std::string(sample::miaPerson)};
    Note groceries = thought(sample::groceriesNote, "Groceries for Sunday: lemons, basil, flour", sample::homeBrain,
                             nowMs - 2 * hourMs);
    Note reading = thought(sample::readingNote, "Read the chapter on habits before the book club", sample::inboxBrain,
                           nowMs - dayMs);
    Note idea = thought(sample::ideaNote, "A shared shelf for borrowed tools in the hallway", sample::homeBrain,
                        nowMs - 3 * dayMs);
    idea.tagIds = {std::string(sample::ideasTag)};
    // The list copies the notes, so their links must be set before this line. Its order puts the
    // newest first.
    for (const Note& note : {offsite, groceries, reading, idea}) snapshot.notes.push_back(Seal::note(note, key));

    Todo venue = openTodoMadeAt(nowMs - 20 * minuteMs, std::string(sample::venueTodo), "Book the venue");
    venue.noteId = std::string(sample::offsiteNote);
    venue.brainId = std::string(sample::workBrain);
    venue.dueAt = nowMs + dayMs;
    Todo quote = openTodoMadeAt(nowMs - dayMs, std::string(sample::quoteAwait), "Catering quote");
    quote.kind = std::string(Todo::awaitKind);
    quote.status = TodoStatus::waiting();
    quote.brainId = std::string(sample::workBrain);
    quote.personIds = std::vector<std::string>{std::string(sample::miaPerson)};
    quote.waitingSince = nowMs - dayMs;
    quote.followUpAt = nowMs + 2 * dayMs;
    snapshot.todos = {Seal::todo(venue, key), Seal::todo(quote, key)};
    return snapshot;
}

}  // namespace vevu::fixtures
