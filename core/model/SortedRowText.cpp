/*
 * Collects a row's members first and prints them afterwards, because their sorted order is known
 * only once all of them are in. start() resets the per-row state; the header's add() then feeds
 * typed fields in, each claiming its raw counterpart through takeRaw, and finish() picks up the
 * raw members nobody claimed. Members hold pointers into the raw row and offsets into text_, so
 * the raw row must stay alive and unchanged until write() and find() are done. After a stop the
 * list is incomplete, which is why finish() has to be asked first.
 */
#include "model/SortedRowText.hpp"

#include <algorithm>

#include "model/JSONWriter.hpp"
#include "model/OverlaidRowWriter.hpp"
#include "model/TextEquality.hpp"

namespace vevu {
namespace {

// Keys as JSONObject::find matches them: the same bytes, or canonically
// equivalent spellings (which need a non-ASCII text on one side).
bool sameKey(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (isAsciiText(a) && isAsciiText(b)) return false;
    return textEqual(a, b);
}

}  // namespace

// typedKept_ is sized from keptKeys_ and not from `kept`, which has been moved from by then; this
// relies on keptKeys_ being declared before it.
SortedRowText::SortedRowText(std::string_view leftOut, std::vector<std::string> kept)
    : leftOut_(leftOut), keptKeys_(std::move(kept)), typedKept_(keptKeys_.size()) {}

// typedKept_ keeps its old values from row to row. They cannot be reached, since a member gets a
// slot only from keep(), which overwrites that slot first.
void SortedRowText::start(const JSONObject* raw) {
    raw_ = raw;
    taken_.assign(raw_ ? raw_->size() : 0, 0);
    next_ = 0;
    stopped_ = false;
    members_.clear();
    text_.clear();
}

const JSONValue* SortedRowText::takeRaw(std::string_view key) {
    if (!raw_) return nullptr;
    const std::size_t place = rawMemberPlaceFrom(*raw_, next_, key);
    if (place == kNoMemberPlace) return nullptr;
    // A hit at place 2 sets next_ to 3, where the search for the following field begins, and marks
    // taken_[2] so that finish() does not add the member twice.
    next_ = place + 1;
    taken_[place] = 1;
    return &raw_->valueAt(place);
}

bool SortedRowText::leftOut(std::string_view key) const { return sameKey(key, leftOut_); }

std::size_t SortedRowText::keptSlot(std::string_view key) const {
    for (std::size_t slot = 0; slot < keptKeys_.size(); ++slot) {
        if (key == keptKeys_[slot]) return slot;
    }
    return kNotKept;
}

void SortedRowText::keep(Member& member, std::size_t slot, JSONValue value) {
    typedKept_[slot] = std::move(value);
    member.kept = slot;
}

SortedRowText::Member& SortedRowText::addTyped(std::string_view key) {
    Member& member = members_.emplace_back();
    // Offsets are stored because text_ may reallocate as it grows. With 10 bytes in text_, the key
    // "size" gives keyAt 10, keySize 4 and textAt 14; a value 120 written right after it gets
    // textSize 3 from the caller.
    member.keyAt = text_.size();
    member.keySize = key.size();
    text_ += key;
    member.textAt = text_.size();
    return member;
}

void SortedRowText::addRaw(std::string_view key, const JSONValue* raw) {
    // The typed key's spelling stands, as it does in the overlay.
    Member& member = addTyped(key);
    member.raw = raw;
}

void SortedRowText::addEncoded(std::string_view key, JSONValue json) {
    // A member of a row inside a document's list sits three levels down.
    if (!json.survivesJSONText(3)) return stop();
    // Claimed before the left-out check, so that next_ moves past the raw member even when the key
    // is not written.
    const JSONValue* raw = takeRaw(key);
    if (leftOut(key)) return;
    const std::string* text = json.stringValue();
    // A blank typed value without a raw counterpart falls through and is written as null or ""
    // itself.
    if (raw && (json.isNull() || (text && text->empty()))) return addRaw(key, raw);
    if (raw && !(json == *raw)) return stop();
    Member& member = addTyped(key);
    appendJSONText(text_, json, JSONWriteOptions{.sortedKeys = true});
    member.textSize = text_.size() - member.textAt;
    // Moves json away, so it must follow the writing of its text.
    if (const std::size_t slot = keptSlot(key); slot != kNotKept) keep(member, slot, std::move(json));
}

bool SortedRowText::finish() {
    if (stopped_) return false;
    if (!raw_) return true;
    for (std::size_t i = 0; i < raw_->size(); ++i) {
        // The left-out key is tested here too: the typed row may not have handed it over while the
        // raw row still carries it.
        if (taken_[i] || leftOut(raw_->keyAt(i))) continue;
        Member& member = members_.emplace_back();
        member.rawKey = &raw_->keyAt(i);
        member.raw = &raw_->valueAt(i);
    }
    return true;
}

std::string_view SortedRowText::keyOf(const Member& member) const {
    if (member.rawKey) return *member.rawKey;
    return std::string_view(text_).substr(member.keyAt, member.keySize);
}

// A raw member is found whether its key was kept or not; a typed member outside the kept keys
// yields nullptr although it is in the row.
const JSONValue* SortedRowText::find(std::string_view key) const {
    for (const Member& member : members_) {
        if (!sameKey(keyOf(member), key)) continue;
        if (member.raw) return member.raw;
        return member.kept == kNotKept ? nullptr : &typedKept_[member.kept];
    }
    return nullptr;
}

void SortedRowText::write(std::string& out) {
    // Indices are sorted in place of the members: keys gathered as "size", "id" give order_ {1,
    // 0}.
    order_.resize(members_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Keys are unique in a row, so the order is total; as the JSON writer
    // sorts, by UTF-8 bytes (code point order).
    std::sort(order_.begin(), order_.end(),
              [this](std::size_t a, std::size_t b) { return keyOf(members_[a]) < keyOf(members_[b]); });
    out += '{';
    bool first = true;
    for (const std::size_t index : order_) {
        const Member& member = members_[index];
        if (!first) out += ',';
        first = false;
        appendJSONString(out, keyOf(member));
        out += ':';
        if (member.raw) {
            appendJSONText(out, *member.raw, JSONWriteOptions{.sortedKeys = true});
        } else {
            out.append(text_, member.textAt, member.textSize);
        }
    }
    out += '}';
}

}  // namespace vevu
