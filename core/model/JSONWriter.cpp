#include "model/JSONWriter.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/JSONNumberText.hpp"
#include "model/JSONTextEstimate.hpp"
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

// The length of the well-formed UTF-8 sequence that starts with a non-ASCII
// byte at `p` (at most `left` bytes available), or 0 when it is ill formed.
std::size_t wellFormedSequenceLength(const unsigned char* p, std::size_t left) {
    const unsigned char lead = p[0];
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xbf) {
        return i < left && p[i] >= low && p[i] <= high;
    };
    if (lead >= 0xc2 && lead <= 0xdf) return continuation(1) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : 0xbf;  // no surrogates
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;  // nothing above U+10FFFF
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// Whether the byte is written as it is, without a look of its own: ASCII
// that needs no escape.
constexpr bool isPlainByte(unsigned char c) { return c < 0x80 && !kEscape[c]; }

// The place of the first byte at or after `i` that is not plain, or `size`.
// Sealed values (base64, where a "/" comes every 64 bytes or so) and ids are
// nearly all of a vault's text, so runs are skipped 16 bytes at a time.
std::size_t skipPlain(const unsigned char* data, std::size_t i, std::size_t size) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i solidus = _mm_set1_epi8('/');
    const __m128i space = _mm_set1_epi8(' ');
    for (; size - i >= 16; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // As signed bytes, everything from 0x80 up is negative: one compare
        // finds the control characters and the non-ASCII bytes.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, quote)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, solidus)));
        if (const int mask = _mm_movemask_epi8(special); mask != 0) {
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
#endif
    while (i < size && isPlainByte(data[i])) ++i;
    return i;
}

// Appends the string literal of well-formed UTF-8 text in one pass that both
// checks the text and finds the bytes to escape, copying the plain runs
// between them whole. False, with `out` partly written, at the first
// ill-formed byte.
[[nodiscard]] bool appendWellFormedString(std::string& out, std::string_view text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    out += '"';
    std::size_t runStart = 0;
    std::size_t i = skipPlain(data, 0, size);
    while (i < size) {
        const unsigned char c = data[i];
        if (c >= 0x80) {
            const std::size_t length = wellFormedSequenceLength(data + i, size - i);
            if (length == 0) return false;
            i += length;
        } else {
            out.append(text.data() + runStart, i - runStart);
            appendEscape(out, c);
            runStart = ++i;
        }
        i = skipPlain(data, i, size);
    }
    out.append(text.data() + runStart, size - runStart);
    out += '"';
    return true;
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
        finish();
    }

    void write(const JSONArray& root) {
        openArray(root);
        finish();
    }

    void write(const JSONObject& root) {
        openObject(root);
        finish();
    }

private:
    void finish() {
        while (!frames_.empty()) step();
    }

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
std::size_t estimatedSize(std::vector<const JSONValue*> work) {
    std::size_t size = 0;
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
    const std::size_t before = out.size();
    if (appendWellFormedString(out, text)) return;
    // Ill-formed bytes become U+FFFD (one per maximal ill-formed subpart),
    // after which the text is well formed.
    out.resize(before);
    const std::string repaired = text::toUtf8(text::toUtf16(text));
    static_cast<void>(appendWellFormedString(out, repaired));
}

std::size_t estimatedJSONTextSize(const JSONValue& value) { return estimatedSize({&value}); }

std::size_t estimatedJSONTextSize(const JSONArray& array) {
    std::vector<const JSONValue*> elements;
    elements.reserve(array.size());
    for (const JSONValue& element : array) elements.push_back(&element);
    return 2 + array.size() + estimatedSize(std::move(elements));
}

void appendJSONTextUnsized(std::string& out, const JSONValue& value) {
    const std::size_t before = out.size();
    try {
        Writer(out, {}).write(value);
    } catch (const JSONEncodeError&) {
        out.resize(before);
        throw;
    }
}

void appendJSONText(std::string& out, const JSONValue& value, JSONWriteOptions options) {
    const std::size_t before = out.size();
    if (value.isArray() || value.isObject()) out.reserve(before + estimatedJSONTextSize(value));
    try {
        Writer(out, options).write(value);
    } catch (const JSONEncodeError&) {
        out.resize(before);
        throw;
    }
}

void appendJSONArrayText(std::string& out, const JSONArray& array, JSONWriteOptions options) {
    const std::size_t before = out.size();
    out.reserve(before + estimatedJSONTextSize(array));
    try {
        Writer(out, options).write(array);
    } catch (const JSONEncodeError&) {
        out.resize(before);
        throw;
    }
}

void appendJSONObjectText(std::string& out, const JSONObject& object, JSONWriteOptions options) {
    // Not sized first: its callers write many small objects, each into a
    // text that is reused or grows on its own, where the estimate's walk
    // would cost as much as the writing.
    const std::size_t before = out.size();
    try {
        Writer(out, options).write(object);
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
