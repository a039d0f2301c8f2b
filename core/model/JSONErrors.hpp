// The typed errors of reading, writing and decoding JSON. Messages name
// kinds, offsets and key paths only, never the content, so that capture text
// can never reach a log through an error.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vevu {

// Text that could not be read as one JSON document.
class JSONParseError : public std::runtime_error {
public:
    enum class Kind {
        invalidJSON,  // not JSON, or not UTF-8
        tooDeep,      // more nested arrays and objects than kMaxJSONDepth
    };
    JSONParseError(Kind kind, std::size_t byteOffset);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // Where the text stops being JSON, in bytes from its start; 0 for tooDeep.
    [[nodiscard]] std::size_t byteOffset() const noexcept { return byteOffset_; }

private:
    Kind kind_;
    std::size_t byteOffset_;
};

// A value that cannot be written as JSON text.
class JSONEncodeError : public std::runtime_error {
public:
    enum class Kind {
        nonFiniteNumber,  // JSON has no infinity or not-a-number
    };
    explicit JSONEncodeError(Kind kind);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// A JSON value that does not have the shape a record needs. Decoders throw it
// to fail the record; callers that tolerate bad rows catch it and go on.
class JSONDecodeError : public std::runtime_error {
public:
    enum class Kind {
        typeMismatch,   // present with a type the field does not take
        valueNotFound,  // a required field holds null
        keyNotFound,    // a required field is missing
        dataCorrupted,  // the right type but an unusable value (12.5 for an integer)
    };
    JSONDecodeError(Kind kind, std::vector<std::string> codingPath);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // Keys from the outermost value in; array elements appear as "Index N".
    [[nodiscard]] const std::vector<std::string>& codingPath() const noexcept { return codingPath_; }
    // The path joined with ".", e.g. "items.Index 2.title".
    [[nodiscard]] std::string pathText() const;
    // The same error one level further out (a record's decoder rethrows a
    // nested field's error under the field's key).
    [[nodiscard]] JSONDecodeError prefixed(std::string_view component) const;

private:
    Kind kind_;
    std::vector<std::string> codingPath_;
};

// The path component of array element `index` ("Index 3").
[[nodiscard]] std::string codingPathIndex(std::size_t index);

}  // namespace vevu
