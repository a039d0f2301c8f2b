// Reading one JSON document with simdjson: the text is validated and parsed
// in one pass (UTF-8, escapes and structure), then handed to a sink value by
// value in document order, so that callers build their own tree without ever
// seeing the library's.
#pragma once

#include <cstddef>
#include <string_view>

namespace vevu::json {

// Receives a parsed document. Texts passed as views (strings, keys) are
// valid only during the call: the reader gives back the memory behind them
// as it goes. Every member of an object comes as key() then
// its value; repeated keys arrive as they stand in the text.
class DocumentSink {
public:
    virtual ~DocumentSink() = default;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void number(double value) = 0;
    virtual void string(std::string_view value) = 0;
    virtual void key(std::string_view key) = 0;
    // `size`: how many elements or members follow before the matching end.
    virtual void beginArray(std::size_t size) = 0;
    virtual void endArray() = 0;
    virtual void beginObject(std::size_t size) = 0;
    virtual void endObject() = 0;
};

enum class ReadOutcome {
    read,     // the sink received the whole document
    tooDeep,  // valid JSON nesting more than maxDepth arrays and objects
    refused,  // not read: anything else (the sink may have received nothing)
};

// Reads the text as exactly one JSON document surrounded by optional white
// space. Refuses, besides text that is not JSON: a byte order mark, a number
// beyond the range of a double and an integer beyond 64 bits (callers that
// take those read such text another way). Integers come as the nearest
// double. Never recurses on the input.
[[nodiscard]] ReadOutcome readDocument(std::string_view text, std::size_t maxDepth, DocumentSink& sink);

}  // namespace vevu::json
