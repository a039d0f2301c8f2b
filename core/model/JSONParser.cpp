// Reading JSON text into a JSONValue. The fast reader (simdjson, behind
// platform/json) validates the whole text and hands over its values, which
// are built here without recursion. The rare text it refuses (not JSON,
// nested too deep, or holding numbers beyond a double or 64-bit integers)
// goes through a plain token-by-token check that says where the text stops
// being JSON, or lets the numbers be rewritten and the text read again.
#include <cmath>
#include <string>
#include <vector>

#include "model/JSONTextCheck.hpp"
#include "model/JSONValue.hpp"
#include "platform/json/DocumentReader.hpp"

namespace vevu {
namespace {

class ValueBuilder final : public json::DocumentSink {
public:
    void null() override { place(JSONValue()); }
    void boolean(bool value) override { place(JSONValue(value)); }
    void number(double value) override { place(JSONValue(value)); }
    void string(std::string_view value) override {
        if (value.size() >= kSharedStringMinimum) {
            place(JSONValue(SharedText(value)));
        } else {
            place(JSONValue(std::string(value)));
        }
    }
    void key(std::string_view key) override { frames_.back().key.assign(key.data(), key.size()); }

    void beginArray(std::size_t size) override { frames_.emplace_back().elements.reserve(size); }
    void endArray() override {
        JSONArray elements = std::move(frames_.back().elements);
        frames_.pop_back();
        place(JSONValue(std::move(elements)));
    }
    void beginObject(std::size_t size) override {
        Frame& frame = frames_.emplace_back();
        frame.isObject = true;
        frame.members.reserve(size);
    }
    void endObject() override {
        JSONObject::Members members = std::move(frames_.back().members);
        frames_.pop_back();
        place(JSONValue(JSONObject::fromMembers(std::move(members))));
    }

    JSONValue takeResult() { return std::move(result_); }

private:
    struct Frame {
        bool isObject = false;
        JSONArray elements;
        JSONObject::Members members;
        std::string key;
    };

    void place(JSONValue value) {
        if (frames_.empty()) {
            result_ = std::move(value);
        } else if (Frame& top = frames_.back(); top.isObject) {
            top.members.emplace_back(std::move(top.key), std::move(value));
        } else {
            top.elements.push_back(std::move(value));
        }
    }

    std::vector<Frame> frames_;
    JSONValue result_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Text the fast reader refused. A NUL byte can stand nowhere in JSON text,
// so one after a whole document is refused like any other trailing byte:
// the text is read to its end, never only up to the first NUL.
JSONValue readRefused(std::string_view text, std::size_t skipped) {
    const JSONTextCheck check = checkJSONText(text, kMaxJSONDepth);
    switch (check.fault) {
        case JSONTextCheck::Fault::tooDeep: throw JSONParseError(JSONParseError::Kind::tooDeep, 0);
        case JSONTextCheck::Fault::invalid:
            throw JSONParseError(JSONParseError::Kind::invalidJSON, skipped + check.offset);
        case JSONTextCheck::Fault::none: break;
    }
    const std::string rewritten = withWideNumbersRewritten(text, check.wideNumbers);
    ValueBuilder builder;
    switch (json::readDocument(rewritten, kMaxJSONDepth, builder)) {
        case json::ReadOutcome::read: return builder.takeResult();
        case json::ReadOutcome::tooDeep: throw JSONParseError(JSONParseError::Kind::tooDeep, 0);
        case json::ReadOutcome::refused: break;
    }
    throw JSONParseError(JSONParseError::Kind::invalidJSON, skipped);
}

}  // namespace

JSONValue JSONValue::parse(std::string_view text) {
    // One byte order mark may lead the text.
    const std::size_t skipped = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::string_view body = text.substr(skipped);
    ValueBuilder builder;
    switch (json::readDocument(body, kMaxJSONDepth, builder)) {
        case json::ReadOutcome::read: return builder.takeResult();
        case json::ReadOutcome::tooDeep: throw JSONParseError(JSONParseError::Kind::tooDeep, 0);
        case json::ReadOutcome::refused: break;
    }
    return readRefused(body, skipped);
}

}  // namespace vevu
