/*
 * Decides what becomes of posted captures and computes the next queue without changing the one
 * passed in. receive() appends an entry as queued; markFiled() and markSealed() give it a note,
 * and markFlushed() marks it as handed on, after which the pending lists leave it out. Ids are
 * matched by canonical equivalence throughout. Nothing is remembered between calls, so a change is
 * lost unless the caller keeps the returned queue.
 */
#include "inlets/LocalCaptureQueue.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "model/TextEquality.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::LocalCaptureQueue {
namespace {

using Queue = std::vector<LocalCapture>;

// More characters than the limit. A text of no more bytes than the limit
// cannot have more characters, so most texts are judged without counting.
bool longerThan(std::string_view text, std::size_t limit) {
    // With a limit of 200, an id of 150 bytes passes on the first test; one of 300 bytes made of
    // 150 two-byte letters is counted and passes too.
    return text.size() > limit && text::graphemeCount(text) > limit;
}

bool holdsLineEnd(std::string_view text) {
    // Decoded first because isLineEnd judges whole scalars, not the single bytes of UTF-8.
    const std::u32string scalars = text::toUtf32(text);
    return std::any_of(scalars.begin(), scalars.end(), text::isLineEnd);
}

std::optional<std::string_view> rejection(std::string_view id, std::string_view text) {
    // The first failing check decides the answer: an empty id posted with an empty text gives
    // kIdRequired.
    if (id.empty() || longerThan(id, kMaxIdCharacters) || holdsLineEnd(id)) return kIdRequired;
    if (text.empty()) return kTextRequired;
    if (longerThan(text, kMaxTextCharacters)) return kTextTooLong;
    return std::nullopt;
}

std::optional<std::size_t> indexOf(const Queue& queue, std::string_view id) {
    const auto entry = std::find_if(queue.begin(), queue.end(),
                                    [&](const LocalCapture& candidate) { return textEqual(candidate.id, id); });
    if (entry == queue.end()) return std::nullopt;
    return static_cast<std::size_t>(entry - queue.begin());
}

// The answer to a repeated post: the stored state, never the posted text.
LocalCaptureDecision repeated(std::string id, const LocalCapture& entry, bool unlocked, const Queue& queue) {
    // A note outranks the handed-on flag: an entry with both is answered as filed and is not filed
    // again.
    if (entry.noteId) return {{std::move(id), LocalCaptureStatus::filed, entry.noteId, std::nullopt}, queue, false};
    const auto status = entry.flushedToIngest ? LocalCaptureStatus::sent : LocalCaptureStatus::queued;
    // A capture posted while locked and posted again once unlocked is still answered queued, but
    // now asks to be filed, so a retry can complete it.
    return {{std::move(id), status, std::nullopt, std::nullopt}, queue, unlocked && !entry.flushedToIngest};
}

bool accountMatches(const LocalCapture& entry, const std::optional<std::string>& accountId) {
    return !accountId || !entry.accountId || textEqual(*entry.accountId, *accountId);
}

bool isPending(const LocalCapture& entry, const std::optional<std::string>& accountId) {
    // receive() admits no blank text, but a queue read from JSON may hold one. Such an entry stays
    // in the queue without ever being pending.
    return !entry.noteId && !entry.flushedToIngest && !text::isBlank(entry.text, text::TrimSet::spacesAndLineEnds) &&
           accountMatches(entry, accountId);
}

}  // namespace

LocalCaptureDecision receive(std::string_view id, std::string_view text, bool unlocked, const Queue& queue, double now,
                             const std::optional<std::string>& accountId) {
    // Checks, lookup and storage all use the trimmed values, so an id posted with and without
    // surrounding spaces is one capture.
    std::string trimmedId = text::trimSpacesAndLineEnds(id);
    std::string trimmedText = text::trimSpacesAndLineEnds(text);
    if (const auto reason = rejection(trimmedId, trimmedText)) {
        return {{std::move(trimmedId), LocalCaptureStatus::rejected, std::nullopt, std::string(*reason)}, queue, false};
    }
    // Looked up only after the checks, so a repeat with an empty or overlong text is rejected even
    // when its id is already queued.
    if (const auto stored = indexOf(queue, trimmedId)) {
        return repeated(std::move(trimmedId), queue[*stored], unlocked, queue);
    }
    Queue next = queue;
    // The id is copied here because the receipt below still needs it; the text is needed nowhere
    // else and can be moved.
    next.push_back({trimmedId, std::move(trimmedText), now, false, std::nullopt, accountId});
    return {{std::move(trimmedId), LocalCaptureStatus::queued, std::nullopt, std::nullopt}, std::move(next), unlocked};
}

Queue markFiled(std::string_view id, std::string_view noteId, std::string_view text, const Queue& queue, double now) {
    Queue next = queue;
    if (const auto stored = indexOf(next, id)) {
        LocalCapture& entry = next[*stored];
        // Replaces a note id already there, unlike markSealed(), which leaves such entries alone.
        // The entry keeps its place, time, account and handed-on flag.
        entry.noteId = std::string(noteId);
        if (entry.text.empty()) entry.text = std::string(text);
        return next;
    }
    // Keeping an entry for an unknown id lets receive() answer a later post of that id as filed
    // instead of queueing it again.
    next.push_back({std::string(id), std::string(text), now, false, std::string(noteId), std::nullopt});
    return next;
}

Queue markSealed(const Queue& queue, const std::map<std::string, std::string>& sealed) {
    // Ids match by canonical equivalence, as everywhere in the queue.
    std::unordered_map<std::string, const std::string*> notes;
    // The pointers refer into `sealed`, which outlives this map. If two of its keys have the same
    // canonical text, emplace keeps the first in the map's order.
    for (const auto& [id, noteId] : sealed) notes.emplace(canonicalText(id), &noteId);
    Queue next = queue;
    for (LocalCapture& entry : next) {
        if (entry.noteId) continue;
        if (const auto found = notes.find(canonicalText(entry.id)); found != notes.end()) entry.noteId = *found->second;
    }
    return next;
}

Queue markFlushed(std::string_view id, const Queue& queue) {
    Queue next = queue;
    // An unknown id gives back an equal copy.
    if (const auto stored = indexOf(next, id)) next[*stored].flushedToIngest = true;
    return next;
}

Queue removing(std::string_view id, const Queue& queue) {
    Queue next;
    next.reserve(queue.size());
    // Unlike markFiled() and markFlushed(), which stop at the first match, this also drops later
    // duplicates.
    std::copy_if(queue.begin(), queue.end(), std::back_inserter(next),
                 [&](const LocalCapture& entry) { return !textEqual(entry.id, id); });
    return next;
}

Queue pendingIngest(const Queue& queue, const std::optional<std::string>& accountId) {
    Queue pending;
    std::copy_if(queue.begin(), queue.end(), std::back_inserter(pending),
                 [&](const LocalCapture& entry) { return isPending(entry, accountId); });
    return pending;
}

Queue pendingFile(const Queue& queue, const std::optional<std::string>& accountId) {
    // Both lists rest on isPending(), so a change to that rule affects filing and handing on
    // alike.
    return pendingIngest(queue, accountId);
}

}  // namespace vevu::LocalCaptureQueue
