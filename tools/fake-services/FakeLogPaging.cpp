/*
 * Packs a log position into an opaque text and back, and checks what a log request brings: its
 * records, its starting revision and its page-size flags. The two cursor functions mirror each
 * other and share the mark and length constants, so one layout change must reach both. Bad request
 * input leaves through answer(), which throws, so the code after a failed check never runs; a bad
 * flag only yields an absent value.
 */
#include "FakeLogPaging.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "FakeRequestBodies.hpp"
#include "FakeState.hpp"
#include "model/NumberConversion.hpp"
#include "platform/crypto/Base64.hpp"

namespace vevu::fake {

namespace {

// What every cursor starts with: bytes whose base64 is "+/+/". The place in
// the log follows as 8 bytes, big-endian, so the text always ends in "=".
constexpr std::array<std::uint8_t, 3> kCursorMark = {0xFB, 0xFF, 0xBF};
constexpr std::size_t kCursorBytes = kCursorMark.size() + 8;

}  // namespace

std::vector<JSONObject> loggedRecords(const JSONObject& body) {
    auto records = member<std::vector<JSONObject>>(body, "records");
    for (const JSONObject& record : records) {
        const JSONValue* collection = record.find("collection");
        const JSONValue* id = record.find("id");
        if (!collection || !collection->isString() || !id || !id->isString()) {
            answer(FakeResponse::error(400, "A record needs a \"collection\" and an \"id\"."));
        }
    }
    return records;
}

std::string cursorAt(std::int64_t place) {
    std::array<std::uint8_t, kCursorBytes> bytes{};
    std::ranges::copy(kCursorMark, bytes.begin());
    auto bits = static_cast<std::uint64_t>(place);
    // Fills from the last byte backwards, lowest eight bits first, and stops before the mark:
    // place 258 ends in the bytes 1 and 2.
    for (std::size_t i = kCursorBytes; i > kCursorMark.size(); --i) {
        bytes[i - 1] = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
    return crypto::base64::encode(bytes);
}

std::int64_t placeOfCursor(std::string_view cursor) {
    const auto bytes = crypto::base64::decode(cursor);
    // The length is compared before the mark, so std::equal cannot read past the end of a short
    // decoded text.
    if (!bytes || bytes->size() != kCursorBytes ||
        !std::equal(kCursorMark.begin(), kCursorMark.end(), bytes->begin())) {
        answer(FakeResponse::error(400, "Unknown cursor."));
    }
    std::uint64_t bits = 0;
    for (std::size_t i = kCursorMark.size(); i < kCursorBytes; ++i) bits = (bits << 8) | (*bytes)[i];
    return static_cast<std::int64_t>(bits);
}

std::int64_t revisionParameter(const std::optional<std::string>& text) {
    std::int64_t value = 0;
    if (text && !text->empty()) {
        // Overflow sets the error, and "12x" stops at the "x" before the end, so both are refused.
        // A leading "-" is accepted, a leading "+" is not.
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error == std::errc() && end == text->data() + text->size()) return value;
    }
    answer(FakeResponse::error(400, "\"after\" is not a revision."));
}

std::optional<std::int64_t> countFlag(const FakeState& state, std::string_view name, std::int64_t least) {
    const JSONValue* value = state.flag(name);
    const auto number = value ? value->numberValue() : std::nullopt;
    const auto count = number ? exactInt64(*number) : std::nullopt;
    // With a least of 1, a flag of 0 counts as unset.
    return count && *count >= least ? count : std::nullopt;
}

}  // namespace vevu::fake
