// A second, independent reader of JSON text: nlohmann's event (SAX) parser
// validates the text (UTF-8 included) and the handler builds values. The
// tests hold JSONValue::parse to the same values and the same error kinds.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ReferenceJSONReader.hpp"

#include "model/JSONNumberText.hpp"

namespace vevu {
namespace {

class ValueBuilder {
public:
    using json = nlohmann::json;

    bool null() { return place(JSONValue()); }
    bool boolean(bool b) { return place(JSONValue(b)); }
    bool number_integer(json::number_integer_t n) { return place(JSONValue(static_cast<double>(n))); }
    bool number_unsigned(json::number_unsigned_t n) { return place(JSONValue(static_cast<double>(n))); }
    // A number that a double cannot hold (1e400) is no number to the system:
    // it reads as null, like any value the decoder refuses.
    bool number_float(json::number_float_t d, const std::string&) {
        return place(std::isfinite(d) ? JSONValue(d) : JSONValue());
    }
    bool string(std::string& s) { return place(JSONValue(std::move(s))); }
    bool binary(json::binary_t&) { return false; }  // never produced by JSON text

    bool start_object(std::size_t) { return open(true); }
    bool key(std::string& k) {
        frames_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        return place(JSONValue(JSONObject::fromMembers(std::move(frame.members))));
    }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        return place(JSONValue(std::move(frame.elements)));
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        // nlohmann counts the offending character itself; report where it
        // starts. The token text is never kept: it may be capture text.
        errorOffset_ = position > 0 ? position - 1 : 0;
        numberOverflow_ = error.id == kNumberOverflow;
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    // Reading stopped at a number too large for a double.
    bool numberOverflow() const { return numberOverflow_; }
    std::size_t errorOffset() const { return errorOffset_; }
    JSONValue takeResult() { return std::move(result_); }

private:
    struct Frame {
        bool isObject = false;
        JSONArray elements;
        JSONObject::Members members;
        std::string key;
    };

    bool open(bool isObject) {
        if (frames_.size() >= kMaxJSONDepth) {
            tooDeep_ = true;
            return false;
        }
        Frame& frame = frames_.emplace_back();
        frame.isObject = isObject;
        return true;
    }

    bool place(JSONValue value) {
        if (frames_.empty()) {
            result_ = std::move(value);
        } else if (Frame& top = frames_.back(); top.isObject) {
            top.members.emplace_back(std::move(top.key), std::move(value));
        } else {
            top.elements.push_back(std::move(value));
        }
        return true;
    }

    static constexpr int kNumberOverflow = 406;

    std::vector<Frame> frames_;
    JSONValue result_;
    bool tooDeep_ = false;
    bool numberOverflow_ = false;
    std::size_t errorOffset_ = 0;
};

// nlohmann stops at a number that overflows a double, where the system
// reads null. Such numbers are rare (hostile or foreign input), so they are
// handled by a second pass: every number token outside strings that
// overflows is overwritten by "null" padded with spaces (an overflowing
// number has at least five characters), which keeps every byte offset.
std::string withOverflowingNumbersAsNull(std::string_view text) {
    std::string patched(text);
    std::size_t i = 0;
    while (i < patched.size()) {
        const char c = patched[i];
        if (c == '"') {
            for (++i; i < patched.size() && patched[i] != '"'; ++i) {
                if (patched[i] == '\\') ++i;
            }
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            while (i < patched.size() &&
                   (std::isdigit(static_cast<unsigned char>(patched[i])) || patched[i] == '-' || patched[i] == '+' ||
                    patched[i] == '.' || patched[i] == 'e' || patched[i] == 'E')) {
                ++i;
            }
            const auto number = numberFromText(std::string_view(patched).substr(start, i - start));
            if (number && std::isinf(*number) && i - start >= 4) {
                patched.replace(start, i - start, "null" + std::string(i - start - 4, ' '));
            }
        } else {
            ++i;
        }
    }
    return patched;
}

struct ParseOutcome {
    bool ok = false;
    bool tooDeep = false;
    bool numberOverflow = false;
    std::size_t errorOffset = 0;
    JSONValue value;
};

ParseOutcome parseOnce(std::string_view text) {
    ValueBuilder builder;
    ParseOutcome outcome;
    try {
        outcome.ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                               /*strict=*/true);
    } catch (const nlohmann::json::exception&) {
        outcome.ok = false;
    }
    outcome.tooDeep = builder.tooDeep();
    outcome.numberOverflow = builder.numberOverflow();
    outcome.errorOffset = builder.errorOffset();
    if (outcome.ok) outcome.value = builder.takeResult();
    return outcome;
}

}  // namespace

JSONValue referenceParseJSON(std::string_view text) {
    ParseOutcome outcome = parseOnce(text);
    if (!outcome.ok && outcome.numberOverflow && !outcome.tooDeep) {
        outcome = parseOnce(withOverflowingNumbersAsNull(text));
    }
    if (outcome.tooDeep) throw JSONParseError(JSONParseError::Kind::tooDeep, 0);
    if (!outcome.ok) throw JSONParseError(JSONParseError::Kind::invalidJSON, outcome.errorOffset);
    // nlohmann takes a NUL byte for the end of the input, but JSON text has
    // no place for one: a document it read whole up to a NUL is followed by
    // bytes that are not JSON.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw JSONParseError(JSONParseError::Kind::invalidJSON, nul);
    }
    return std::move(outcome.value);
}

}  // namespace vevu
