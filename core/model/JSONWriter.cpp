#include "model/JSONWriter.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "model/JSONNumberText.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {
namespace {

// Escape class of each ASCII byte: 0 plain, 1 a short escape or \u00XX.
constexpr std::array<std::uint8_t, 128> makeEscapeTable() {
    std::array<std::uint8_t, 128> table{};
    for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = 1;
    table['"'] = 1;
    table['\\'] = 1;
    table['/'] = 1;
    return table;
}
constexpr std::array<std::uint8_t, 128> kEscape = makeEscapeTable();

void appendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '/': out += "\\/"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0x0f]};
            out.append(escaped, 6);
        }
    }
}

struct Frame {
    const JSONArray* array = nullptr;
    const JSONObject* object = nullptr;
    std::size_t next = 0;
    std::size_t orderStart = 0;  // into the shared order pool, when sorting
};

class Writer {
public:
    Writer(std::string& out, JSONWriteOptions options) : out_(out), options_(options) {}

    void write(const JSONValue& root) {
        emit(root);
        while (!frames_.empty()) step();
    }

private:
    void step() {
        Frame& frame = frames_.back();
        if (frame.array) {
            if (frame.next == frame.array->size()) return close(']');
            if (frame.next > 0) out_ += ',';
            emit((*frame.array)[frame.next++]);
            return;
        }
        if (frame.next == frame.object->size()) return close('}');
        if (frame.next > 0) out_ += ',';
        const std::size_t index = options_.sortedKeys ? order_[frame.orderStart + frame.next] : frame.next;
        ++frame.next;
        const JSONObject& object = *frame.object;  // `frame` may move in emit()
        appendJSONString(out_, object.keyAt(index));
        out_ += ':';
        emit(object.valueAt(index));
    }

    void close(char bracket) {
        if (frames_.back().object && options_.sortedKeys) order_.resize(frames_.back().orderStart);
        frames_.pop_back();
        out_ += bracket;
    }

    void emit(const JSONValue& value) {
        switch (value.kind()) {
            case JSONValue::Kind::string: appendJSONString(out_, *value.stringValue()); return;
            case JSONValue::Kind::number: appendJSONNumber(out_, *value.numberValue()); return;
            case JSONValue::Kind::boolean: out_ += *value.boolValue() ? "true" : "false"; return;
            case JSONValue::Kind::null: out_ += "null"; return;
            case JSONValue::Kind::array: openArray(*value.arrayValue()); return;
            case JSONValue::Kind::object: openObject(*value.objectValue()); return;
        }
    }

    void openArray(const JSONArray& array) {
        if (array.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        frames_.push_back(Frame{&array, nullptr, 0, 0});
    }

    void openObject(const JSONObject& object) {
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        Frame frame{nullptr, &object, 0, order_.size()};
        if (options_.sortedKeys) {
            for (std::size_t i = 0; i < object.size(); ++i) order_.push_back(i);
            std::sort(order_.begin() + static_cast<std::ptrdiff_t>(frame.orderStart), order_.end(),
                      [&object](std::size_t a, std::size_t b) { return object.keyAt(a) < object.keyAt(b); });
        }
        frames_.push_back(frame);
    }

    std::string& out_;
    JSONWriteOptions options_;
    std::vector<Frame> frames_;
    std::vector<std::size_t> order_;
};

// An upper-leaning guess of the written size, so the output grows once
// instead of doubling its way up (each step copying, and on a fresh
// allocation faulting in, everything written so far).
std::size_t estimatedSize(const JSONValue& root) {
    std::size_t size = 0;
    std::vector<const JSONValue*> work{&root};
    while (!work.empty()) {
        const JSONValue* value = work.back();
        work.pop_back();
        switch (value->kind()) {
            case JSONValue::Kind::string: size += value->stringValue()->size() + 3; break;
            case JSONValue::Kind::number: size += 16; break;
            case JSONValue::Kind::boolean:
            case JSONValue::Kind::null: size += 6; break;
            case JSONValue::Kind::array:
                size += 2;
                for (const JSONValue& child : *value->arrayValue()) work.push_back(&child);
                break;
            case JSONValue::Kind::object:
                size += 2;
                for (const auto& [key, child] : *value->objectValue()) {
                    size += key.size() + 4;
                    work.push_back(&child);
                }
                break;
        }
    }
    return size + size / 16;  // room for escapes
}

}  // namespace

void appendJSONString(std::string& out, std::string_view text) {
    // Ill-formed bytes become U+FFFD (one per maximal ill-formed subpart), so
    // the escape loop below only has ASCII to look at.
    std::string repaired;
    if (!text::isValidUtf8(text)) {
        repaired = text::toUtf8(text::toUtf16(text));
        text = repaired;
    }
    out += '"';
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || !kEscape[c]) continue;
        out.append(text.data() + runStart, i - runStart);
        appendEscape(out, c);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out += '"';
}

void appendJSONText(std::string& out, const JSONValue& value, JSONWriteOptions options) {
    const std::size_t before = out.size();
    if (value.isArray() || value.isObject()) out.reserve(before + estimatedSize(value));
    try {
        Writer(out, options).write(value);
    } catch (const JSONEncodeError&) {
        out.resize(before);
        throw;
    }
}

std::string toJSONText(const JSONValue& value, JSONWriteOptions options) {
    std::string out;
    appendJSONText(out, value, options);
    return out;
}

}  // namespace vevu
