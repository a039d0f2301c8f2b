/*
 * Turns await markers into their raw words and back, and compares two parsed captures by value.
 */
#include "parsing/ParsedCapture.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"

namespace vevu {

std::string_view rawValue(AwaitMarker marker) { return marker == AwaitMarker::parked ? "parked" : "waiting"; }

std::optional<AwaitMarker> awaitMarkerFromRawValue(std::string_view raw) {
    // The match is exact and case-sensitive, so "Parked" or an empty text gives nullopt.
    if (raw == "waiting") return AwaitMarker::waiting;
    if (raw == "parked") return AwaitMarker::parked;
    return std::nullopt;
}

namespace {

// Order and length both count: with both ends passed, std::equal gives false for lists of
// different sizes instead of reading past the shorter one.
bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return textEqual(x, y); });
}

}  // namespace

bool ParsedCapture::operator==(const ParsedCapture& other) const {
    return textEqual(text, other.text) && sameTexts(tagNames, other.tagNames) &&
           sameTexts(personNames, other.personNames) && textEqual(brainName, other.brainName) &&
           datedAt == other.datedAt && explicitTodo == other.explicitTodo && explicitAwait == other.explicitAwait &&
           recurrence == other.recurrence;
}

}  // namespace vevu
