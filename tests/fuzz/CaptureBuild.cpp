// One capture built into its records, as every inlet files it: the text of
// the input (after a byte of switches) with a fixed vault key, clock, brains
// and tags. Every sealed record opens with the key to the record built in
// the clear; nothing fails but with the engine's own typed errors.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "capture/CaptureRequest.hpp"
#include "crypto/Seal.hpp"
#include "engine/CaptureEngine.hpp"
#include "engine/CaptureError.hpp"
#include "model/Brain.hpp"
#include "model/Tag.hpp"
#include "people/PeopleError.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "platform/text/Utf.hpp"
#include "platform/time/Calendar.hpp"

using namespace vevu;

namespace {

// Wednesday 11 June 2025, 10:00:00.250 in New York.
constexpr double kNow = 1749650400250.0;

// Built on first use and kept for the whole process, so the many runs of the fuzzer do not load
// the zone again.
const time::Calendar& newYork() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

const SymmetricKey& dek() {
    static const SymmetricKey key = [] {
        std::vector<std::uint8_t> bytes;
        for (std::uint8_t i = 1; i <= 32; ++i) bytes.push_back(i);
        return SymmetricKey(bytes);
    }();
    return key;
}

const std::vector<Brain>& brains() {
    static const std::vector<Brain> list = [] {
        Brain shared = Brain::personal("brain-team", "Team", "#112233", std::nullopt, std::nullopt, 1);
        shared.sharedId = "shared-1";
        return std::vector<Brain>{Brain::personal("brain-inbox", "Inbox", "#6B756E", std::nullopt, std::nullopt, 1),
                                  Brain::personal("brain-work", "Work", "#6B756E", std::nullopt, std::nullopt, 1),
                                  Brain::personal("brain-clients", "Clients", "#6B756E", std::nullopt, "brain-work", 1),
                                  shared};
    }();
    return list;
}

// "Plans" is a child of "work", so the input can meet both a top-level and a nested tag, and
// differences in letter case.
const std::vector<Tag>& tags() {
    static const std::vector<Tag> list = {Tag{"tag-1", "work", std::nullopt, std::nullopt, 1000.0},
                                          Tag{"tag-2", "Plans", "tag-1", std::nullopt, 1000.0}};
    return list;
}

void requireSealedTodos(const std::vector<Todo>& todos, const std::vector<StoredTodo>& stored) {
    fuzz::require(todos.size() == stored.size(), "every todo is sealed once");
    for (std::size_t i = 0; i < todos.size(); ++i) {
        fuzz::require(Seal::openTodo(stored[i], dek()) == todos[i], "a sealed todo opens to the todo built");
    }
}

// Relies on new tags being appended after the given ones in the order they are sealed. With two
// given tags, stored[0] must open to all[2] and stored[1] to all[3].
void requireSealedTags(const std::vector<Tag>& all, const std::vector<StoredTag>& stored) {
    fuzz::require(all.size() == tags().size() + stored.size(), "the tag list is the given tags and the new ones");
    for (std::size_t i = 0; i < stored.size(); ++i) {
        fuzz::require(Seal::openTag(stored[i], dek()) == all[tags().size() + i], "a sealed tag opens to the tag made");
    }
}

// The two typed errors are legitimate refusals and end the check. Any other exception escapes and
// stops the fuzzer as a finding.
void checkFullBuild(const CaptureRequest& request) {
    std::optional<CapturedVevu> captured;
    try {
        captured = CaptureEngine::build(request, brains(), tags(), dek(), {}, std::nullopt, kNow, newYork());
    } catch (const CaptureError&) {
        return;
    } catch (const PeopleError&) {
        return;
    }
    const CapturedVevu& built = *captured;
    fuzz::require(Seal::openNote(built.stored, dek()).note == built.note, "the sealed thought opens to the thought");
    fuzz::require(built.todo.has_value() == built.storedTodo.has_value(), "the thought's todo is sealed with it");
    if (built.todo) fuzz::require(Seal::openTodo(*built.storedTodo, dek()) == *built.todo, "a sealed todo opens");
    requireSealedTodos(built.moreTodos, built.storedMoreTodos);
    requireSealedTodos(built.awaits, built.storedAwaits);
    requireSealedTags(built.tags, built.storedTags);
}

// Catches CaptureError alone, so a PeopleError raised by this build would count as a finding,
// unlike in the full build.
void checkTodoBuild(const CaptureRequest& request) {
    std::optional<CapturedTodos> built;
    try {
        built = CaptureEngine::buildTodos(request, brains(), tags(), dek(), kNow, newYork());
    } catch (const CaptureError&) {
        return;
    }
    // An empty optional is a valid answer: the capture belongs to the full build, and there is
    // nothing to compare.
    if (!built) return;
    fuzz::require(!built->todos.empty(), "a capture filed as todos files at least one");
    requireSealedTodos(built->todos, built->storedTodos);
    requireSealedTags(built->tags, built->storedTags);
}

}  // namespace

// The first two bytes steer the request and the rest is its text. An input of exactly two bytes
// still runs, with an empty text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    if (size < 2) return 0;
    const std::string_view raw = fuzz::asText(data + 2, size - 2);
    // Text that is not valid UTF-8 is skipped, so the builds are exercised on well-formed text
    // only.
    if (!text::isValidUtf8(raw)) return 0;

    CaptureRequest request;
    request.raw = std::string(raw);
    // The low three bits pick the source and the next two are independent switches. A first byte
    // of 27, for example, gives source 3, sets the default brain and dates the capture one day
    // back.
    request.source = static_cast<NoteSource>(data[0] % 8);
    if ((data[0] & 8) != 0) request.defaultBrainId = "brain-work";
    if ((data[0] & 16) != 0) request.createdAt = kNow - 86'400'000.0;
    // Maps the byte to -3 through 26, so hours on both sides of the valid 0 to 23 turn up. A byte
    // of 11 gives 8.
    request.defaultReminderHour = static_cast<int>(data[1] % 30) - 3;
    checkFullBuild(request);
    // Both builds get the same request by const reference, so each input is checked against both
    // paths.
    checkTodoBuild(request);
    return 0;
}
