/*
 * Builds the message texts of the JSON errors and the key paths that decode errors carry. A decode
 * error starts with the path known where it is thrown, and each enclosing decoder can call
 * prefixed to put its own key or index in front. Messages are composed once, in the constructors,
 * from the kind and the offset or path.
 */
#include "model/JSONErrors.hpp"

#include <utility>

namespace vevu {
namespace {

const char* parseMessage(JSONParseError::Kind kind) {
    switch (kind) {
        case JSONParseError::Kind::invalidJSON: return "the text is not valid JSON";
        case JSONParseError::Kind::tooDeep: return "the JSON text nests too deeply";
    }
    // Reached only if kind holds a value outside the enumeration.
    return "the text is not valid JSON";
}

const char* decodeMessage(JSONDecodeError::Kind kind) {
    switch (kind) {
        case JSONDecodeError::Kind::typeMismatch: return "type mismatch";
        case JSONDecodeError::Kind::valueNotFound: return "value not found";
        case JSONDecodeError::Kind::keyNotFound: return "key not found";
        case JSONDecodeError::Kind::dataCorrupted: return "data corrupted";
    }
    return "decoding failed";
}

std::string joinPath(const std::vector<std::string>& path) {
    std::string text;
    for (const std::string& component : path) {
        // The dot depends on the text so far, so "items", "Index 2", "title" gives "items.Index
        // 2.title", and an empty path gives an empty text.
        if (!text.empty()) text += '.';
        text += component;
    }
    return text;
}

}  // namespace

JSONParseError::JSONParseError(Kind kind, std::size_t byteOffset)
    : std::runtime_error(std::string(parseMessage(kind)) + " (at byte " + std::to_string(byteOffset) + ")"),
      kind_(kind),
      byteOffset_(byteOffset) {}

JSONEncodeError::JSONEncodeError(Kind kind)
    : std::runtime_error("a number that JSON cannot hold (infinity or not-a-number)"), kind_(kind) {}

// The base class is initialised first, so the message reads codingPath before it is moved into the
// member.
JSONDecodeError::JSONDecodeError(Kind kind, std::vector<std::string> codingPath)
    : std::runtime_error(std::string(decodeMessage(kind)) + " at \"" + joinPath(codingPath) + "\""),
      kind_(kind),
      codingPath_(std::move(codingPath)) {}

std::string JSONDecodeError::pathText() const { return joinPath(codingPath_); }

// Returns a new error rather than changing this one, so the message is rebuilt with the longer
// path: "title" prefixed with "Index 2" reads "Index 2.title".
JSONDecodeError JSONDecodeError::prefixed(std::string_view component) const {
    std::vector<std::string> path;
    path.reserve(codingPath_.size() + 1);
    path.emplace_back(component);
    path.insert(path.end(), codingPath_.begin(), codingPath_.end());
    return JSONDecodeError(kind_, std::move(path));
}

std::string codingPathIndex(std::size_t index) { return "Index " + std::to_string(index); }

}  // namespace vevu
