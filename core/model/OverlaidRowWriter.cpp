/*
 * Writes a row's typed members over its raw row in one pass, then appends the raw members that no
 * typed one claimed. Each add marks its raw member in the scratch buffer, and finish() reads those
 * marks, so it must come last. A typed value that differs from its raw one stops the writer, and
 * finish() then returns false.
 */
#include "model/OverlaidRowWriter.hpp"

#include "model/JSONTextEstimate.hpp"

namespace vevu {

std::size_t rawMemberPlace(const JSONObject& object, std::string_view key) {
    for (std::size_t i = 0; i < object.size(); ++i) {
        if (object.keyAt(i) == key) return i;
    }
    // No key has the same bytes, but find may still match an equivalent spelling; its place is
    // recovered by comparing the value's address.
    const JSONValue* found = object.find(key);
    if (!found) return kNoMemberPlace;
    for (std::size_t i = 0; i < object.size(); ++i) {
        if (&object.valueAt(i) == found) return i;
    }
    return kNoMemberPlace;
}

std::size_t rawMemberPlaceFrom(const JSONObject& object, std::size_t expected, std::string_view key) {
    if (expected < object.size() && object.keyAt(expected) == key) return expected;
    return rawMemberPlace(object, key);
}

OverlaidRowWriter::OverlaidRowWriter(std::string& out, const JSONObject* raw, std::vector<std::uint8_t>& scratch)
    : out_(out), raw_(raw), taken_(scratch) {
    // Clears the marks an earlier row left in the reused buffer.
    taken_.assign(raw_ ? raw_->size() : 0, 0);
    out_ += '{';
}

const JSONValue* OverlaidRowWriter::takeRaw(std::string_view key) {
    if (!raw_) return nullptr;
    const std::size_t place = rawMemberPlaceFrom(*raw_, next_, key);
    if (place == kNoMemberPlace) return nullptr;
    next_ = place + 1;
    // Counted once per member, so a key added twice cannot make finish() skip raw members still
    // unwritten.
    if (!taken_[place]) {
        taken_[place] = 1;
        ++takenCount_;
    }
    return &raw_->valueAt(place);
}

void OverlaidRowWriter::openMember(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    appendJSONString(out_, key);
    out_ += ':';
}

void OverlaidRowWriter::writeMember(std::string_view key, const JSONValue& value) {
    openMember(key);
    appendJSONTextUnsized(out_, value);
}

void OverlaidRowWriter::addJSON(std::string_view key, const JSONValue& value) {
    const JSONValue* raw = takeRaw(key);
    const std::string* text = value.stringValue();
    if (raw && (value.isNull() || (text && text->empty()))) return writeMember(key, *raw);
    if (raw && !(value == *raw)) {
        stopped_ = true;
        return;
    }
    writeMember(key, value);
}

bool OverlaidRowWriter::finish() {
    if (stopped_) return false;
    if (raw_ && takenCount_ < raw_->size()) {
        for (std::size_t i = 0; i < raw_->size(); ++i) {
            if (!taken_[i]) writeMember(raw_->keyAt(i), raw_->valueAt(i));
        }
    }
    out_ += '}';
    return true;
}

bool WritableFields::writableMember(const JSONValue& value) {
    // A scalar is checked directly, which spares it the copy into an array made below.
    if (!value.isArray() && !value.isObject()) return value.survivesJSONText();
    // Nested in an array the value stands as deep as in its row.
    return JSONValue(JSONArray{value}).survivesJSONText();
}

}  // namespace vevu
