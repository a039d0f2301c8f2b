/*
 * Turns the owed requests into JSON text and back, and keeps that text as one value in the
 * settings store. Saving runs from save through storedText and the two toJSON methods; loading
 * runs from load through fromStoredText to the two fromJSON methods. The fromJSON methods throw on
 * a bad form, while load and fromStoredText turn the failure into an empty queue, so a single
 * unreadable entry costs the whole queue.
 */
#include "reminders/NudgeRetryQueue.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "model/NameTable.hpp"
#include "model/TextEquality.hpp"
#include "model/VevuIds.hpp"

namespace vevu {
namespace {

using Kind = NudgeRetryQueue::Entry::Kind;

// These names are written into the settings store: after renaming one, a queue saved under the old
// name no longer decodes and loads as empty.
constexpr auto kCaseKeys = nameTable<Kind>({
    {Kind::cancel, "cancel"},
    {Kind::due, "due"},
    {Kind::chase, "chase"},
});
// The kinds fromJSON tries. A new kind must be added here and to the name table, whose lookups are
// dereferenced unchecked.
constexpr std::array<Kind, 3> kKinds{Kind::cancel, Kind::due, Kind::chase};
constexpr std::string_view kEntriesKey = "entries";
// The key of an associated value without a label.
constexpr std::string_view kValueKey = "_0";

}  // namespace

JSONValue NudgeRetryQueue::Entry::toJSON() const {
    return JSONObjectBuilder(1).add(*kCaseKeys.name(kind), JSONObjectBuilder(1).add(kValueKey, text).build()).build();
}

NudgeRetryQueue::Entry NudgeRetryQueue::Entry::fromJSON(const JSONValue& json) {
    const JSONObjectReader element(json);
    std::optional<Kind> found;
    for (const Kind candidate : kKinds) {
        if (!element.object().contains(*kCaseKeys.name(candidate))) continue;
        // A second case key makes the element ambiguous, so it is refused rather than read as
        // whichever kind comes first in kKinds.
        if (found) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {});
        found = candidate;
    }
    if (!found) throw JSONDecodeError(JSONDecodeError::Kind::keyNotFound, {});
    const std::string_view key = *kCaseKeys.name(*found);
    try {
        return {*found, JSONObjectReader(*element.value(key)).required<std::string>(kValueKey)};
    } catch (const JSONDecodeError& error) {
        throw error.prefixed(key);
    }
}

bool operator==(const NudgeRetryQueue::Entry& a, const NudgeRetryQueue::Entry& b) {
    return a.kind == b.kind && textEqual(a.text, b.text);
}

std::size_t NudgeRetryQueue::EntryHash::operator()(const Entry& entry) const {
    const std::size_t kind = std::hash<int>{}(static_cast<int>(entry.kind));
    // Equality uses textEqual, so hashing the raw bytes could give equal entries different hashes.
    const std::size_t text = std::hash<std::string>{}(canonicalText(entry.text));
    return kind ^ (text + 0x9e3779b97f4a7c15ULL + (kind << 6) + (kind >> 2));
}

void NudgeRetryQueue::add(Entry entry) {
    if (std::ranges::find(entries, entry) != entries.end()) return;
    entries.push_back(std::move(entry));
}

void NudgeRetryQueue::remove(const Entry& entry) { std::erase(entries, entry); }

void NudgeRetryQueue::posted(std::string_view ingestId) {
    // A cancel left queued would, at the next retry, call off the nudge just registered under the
    // same id.
    std::erase_if(entries, [&](const Entry& entry) {
        return entry.kind == Entry::Kind::cancel && textEqual(entry.text, ingestId);
    });
}

JSONValue NudgeRetryQueue::toJSON() const { return JSONObjectBuilder(1).add(kEntriesKey, entries).build(); }

NudgeRetryQueue NudgeRetryQueue::fromJSON(const JSONValue& json) {
    return {JSONObjectReader(json).required<std::vector<Entry>>(kEntriesKey)};
}

std::string NudgeRetryQueue::storedText() const { return toJSONText(toJSON()); }

NudgeRetryQueue NudgeRetryQueue::fromStoredText(std::string_view text) noexcept {
    try {
        return fromJSON(JSONValue::parse(text));
    } catch (...) {
        // Unreadable in any way (not JSON, not the stored form, no memory
        // left): an empty queue, as a queue that was never saved.
        return {};
    }
}

NudgeRetryQueue NudgeRetryQueue::load(const SettingsStore& defaults) noexcept {
    try {
        const std::optional<JSONValue> stored = defaults.value(settingsKey);
        // The pointer refers into `stored`, which must therefore live until the text is decoded.
        const std::string* text = stored ? stored->stringValue() : nullptr;
        return text ? fromStoredText(*text) : NudgeRetryQueue{};
    } catch (...) {
        // A store that cannot answer holds no queue this run can use.
        return {};
    }
}

void NudgeRetryQueue::save(SettingsStore& defaults) const {
    if (entries.empty()) {
        // load reads a missing key as an empty queue, so nothing is lost by removing it.
        defaults.remove(settingsKey);
        return;
    }
    defaults.setValue(settingsKey, JSONValue(storedText()));
}

std::string NudgeIds::make() { return VevuIds::newId("nudge"); }

}  // namespace vevu
