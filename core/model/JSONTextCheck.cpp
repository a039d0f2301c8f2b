/*
 * Walks JSON text one token at a time against the grammar and, when the text holds, collects the
 * numbers too wide for 64-bit integers or doubles. Checker is a state machine: run skips white
 * space, step takes one token and returns what may follow, and open_ remembers which containers
 * await their closing bracket. Every refusal goes through fail, which records the fault and ends
 * the run. withWideNumbersRewritten then takes the same text with the collected tokens and puts
 * readable spellings in their place.
 */
#include "model/JSONTextCheck.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

#include "model/JSONNumberText.hpp"

namespace vevu {
namespace {

using Fault = JSONTextCheck::Fault;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects a character that isHexDigit accepts. Setting bit 0x20 folds upper case onto lower, so
// 'F' gives 'f' - 'a' + 10 = 15.
unsigned hexValue(char c) {
    if (isDigit(c)) return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a') + 10;
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF); 0 when there is
// none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // The bounds for the second byte, narrowed below for four lead bytes. E0 80 80 would be an
    // overlong form, and its 80 falls under the A0 that E0 demands; ED A0 80 would be a surrogate,
    // and its A0 lies over 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

class Checker {
public:
    Checker(std::string_view text, std::size_t maxDepth) : text_(text), maxDepth_(maxDepth) {}

    JSONTextCheck run() {
        Expect expect = Expect::value;
        for (;;) {
            skipWhiteSpace();
            // Text may end only after one whole document; an empty text or "[1" fails with the
            // offset at its end.
            if (at_ == text_.size()) {
                if (expect != Expect::end) fail(Fault::invalid, at_);
                return std::move(result_);
            }
            expect = step(expect);
            if (expect == Expect::failed) return std::move(result_);
        }
    }

private:
    // What the grammar allows next. The OrClose states are kept apart so that a closing bracket
    // may follow an opening one or a value but not a comma: "[]" passes, while "[1,]" fails at
    // offset 3.
    enum class Expect { value, valueOrClose, keyOrClose, key, colon, commaOrClose, end, failed };

    Expect step(Expect expect) {
        const char c = text_[at_];
        switch (expect) {
            case Expect::value: return value(c);
            case Expect::valueOrClose:
                if (c == ']') return close();
                return value(c);
            case Expect::keyOrClose:
                if (c == '}') return close();
                return key(c);
            case Expect::key: return key(c);
            case Expect::colon:
                if (c != ':') return fail(Fault::invalid, at_);
                ++at_;
                return Expect::value;
            case Expect::commaOrClose:
                if (c == ',') {
                    ++at_;
                    return open_.back() == '{' ? Expect::key : Expect::value;
                }
                if (c == (open_.back() == '{' ? '}' : ']')) return close();
                return fail(Fault::invalid, at_);
            case Expect::end:
            case Expect::failed: break;
        }
        return fail(Fault::invalid, at_);
    }

    Expect value(char c) {
        switch (c) {
            case '[':
            case '{':
                // Tested before the push, so exactly maxDepth_ containers may be open; with a
                // limit of 2, the third bracket of "[[[" is refused.
                if (open_.size() >= maxDepth_) return fail(Fault::tooDeep, 0);
                open_.push_back(c);
                ++at_;
                return c == '[' ? Expect::valueOrClose : Expect::keyOrClose;
            case '"': return string() ? afterValue() : Expect::failed;
            case 't': return literal("true") ? afterValue() : Expect::failed;
            case 'f': return literal("false") ? afterValue() : Expect::failed;
            case 'n': return literal("null") ? afterValue() : Expect::failed;
            default:
                if (c == '-' || isDigit(c)) return number() ? afterValue() : Expect::failed;
                return fail(Fault::invalid, at_);
        }
    }

    Expect key(char c) {
        if (c != '"') return fail(Fault::invalid, at_);
        return string() ? Expect::colon : Expect::failed;
    }

    Expect close() {
        open_.pop_back();
        ++at_;
        return afterValue();
    }

    Expect afterValue() const { return open_.empty() ? Expect::end : Expect::commaOrClose; }

    // Stops at the first differing character, so "trux" fails at offset 3. What follows the word
    // is left to the next step, which refuses the x of "nullx".
    bool literal(std::string_view word) {
        for (std::size_t i = 0; i < word.size(); ++i, ++at_) {
            if (at_ == text_.size() || text_[at_] != word[i]) {
                fail(Fault::invalid, at_);
                return false;
            }
        }
        return true;
    }

    bool string() {
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            // Raw control characters must be escaped in JSON. The break leaves at_ on the
            // offending byte, which becomes the reported offset, as it does for malformed UTF-8;
            // an unclosed string reports the end of the text.
            if (static_cast<unsigned char>(c) < 0x20) break;
            if (c == '\\') {
                if (!escape()) return false;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                const std::size_t length = utf8SequenceLength(text_, at_);
                if (length == 0) break;
                at_ += length;
            } else {
                ++at_;
            }
        }
        fail(Fault::invalid, at_);
        return false;
    }

    // An escape, "\u" pairs of surrogates included; a lone surrogate is no
    // character and refused.
    bool escape() {
        ++at_;  // the backslash
        if (at_ == text_.size()) return refuse();
        const char c = text_[at_];
        if (c != 'u') {
            if (std::string_view("\"\\/bfnrt").find(c) == std::string_view::npos) return refuse();
            ++at_;
            return true;
        }
        const std::optional<unsigned> unit = hexUnit();
        if (!unit) return false;
        // A low half cannot come first. Units outside D800 to DFFF are whole characters; a high
        // half goes on to demand a second escape, so D83D followed by DE00 passes and D83D alone
        // does not.
        if (*unit >= 0xDC00 && *unit <= 0xDFFF) return refuse();
        if (*unit < 0xD800 || *unit > 0xDBFF) return true;
        if (at_ + 1 >= text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u') {
            return refuse();
        }
        ++at_;  // the backslash of the low half
        const std::optional<unsigned> low = hexUnit();
        if (!low) return false;
        if (*low < 0xDC00 || *low > 0xDFFF) return refuse();
        return true;
    }

    // The four hex digits after a "u", with `at_` on the "u".
    std::optional<unsigned> hexUnit() {
        ++at_;
        unsigned unit = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            if (at_ == text_.size() || !isHexDigit(text_[at_])) {
                fail(Fault::invalid, at_);
                return std::nullopt;
            }
            unit = unit * 16 + hexValue(text_[at_]);
        }
        return unit;
    }

    bool number() {
        const std::size_t start = at_;
        if (text_[at_] == '-') ++at_;
        // A leading zero stands alone: for "01" the token ends after the 0, and the next step
        // refuses the 1.
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        // A fraction or exponent makes the token a double for isWide, even when its value is
        // whole, as in "1e3".
        bool integral = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            integral = false;
            if (!digits()) return false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            integral = false;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return false;
        }
        const std::string_view token = text_.substr(start, at_ - start);
        if (isWide(token, integral)) result_.wideNumbers.push_back({start, token.size()});
        return true;
    }

    // One or more digits.
    bool digits() {
        if (at_ == text_.size() || !isDigit(text_[at_])) {
            fail(Fault::invalid, at_);
            return false;
        }
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
        return true;
    }

    static bool isWide(std::string_view token, bool integral) {
        if (integral) {
            const char* end = token.data() + token.size();
            std::int64_t asSigned = 0;
            std::uint64_t asUnsigned = 0;
            // An integer is wide only when neither type holds it: 18446744073709551615 still fits
            // the unsigned one, 18446744073709551616 fits neither. The unsigned read refuses a
            // minus sign, so integers below -2^63 count as wide too.
            return std::from_chars(token.data(), end, asSigned).ec != std::errc() &&
                   std::from_chars(token.data(), end, asUnsigned).ec != std::errc();
        }
        const std::optional<double> value = numberFromText(token);
        return value && std::isinf(*value);
    }

    void skipWhiteSpace() {
        while (at_ < text_.size() && isWhiteSpace(text_[at_])) ++at_;
    }

    bool refuse() {
        fail(Fault::invalid, at_);
        return false;
    }

    // Dropping the tokens gathered so far means a faulted result never lists wide numbers.
    // Returning failed lets the grammar steps pass the outcome straight on.
    Expect fail(Fault fault, std::size_t offset) {
        result_.fault = fault;
        result_.offset = offset;
        result_.wideNumbers.clear();
        return Expect::failed;
    }

    std::string_view text_;
    std::size_t maxDepth_;
    std::size_t at_ = 0;
    std::vector<char> open_;  // '[' or '{' of each open container
    JSONTextCheck result_;
};

// The double as digits and a decimal exponent without a point
// ("12345678901234568e13"), the shortest text that reads back to it.
std::string exponentForm(double value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(e + 1);
    const bool negativeExponent = exponentText.front() == '-';
    // Skips the sign that scientific form writes before the exponent, since from_chars does not
    // accept a plus.
    std::from_chars(exponentText.data() + 1, exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent) exponent = -exponent;
    // Counts the digits after the removed point, leaving out the first digit and a minus sign. For
    // 1.2345678901234568e+29 there are 17 digits, 16 of them fractional, so the exponent becomes
    // 29 - 16 = 13.
    const auto fractionDigits = static_cast<int>(digits.size()) - (digits.front() == '-' ? 2 : 1);
    return digits + "e" + std::to_string(exponent - fractionDigits);
}

}  // namespace

JSONTextCheck checkJSONText(std::string_view text, std::size_t maxDepth) { return Checker(text, maxDepth).run(); }

// Values are read from the untouched text while the copy is changed. Equal lengths keep the later
// offsets valid, so the tokens must come from a check of this same text.
std::string withWideNumbersRewritten(std::string_view text, const std::vector<JSONTextCheck::Token>& wideNumbers) {
    std::string rewritten(text);
    for (const JSONTextCheck::Token& token : wideNumbers) {
        const std::optional<double> value = numberFromText(text.substr(token.offset, token.length));
        std::string replacement = !value || std::isinf(*value) ? std::string("null") : exponentForm(*value);
        // An integer beyond 64 bits has at least 19 digits, more than its
        // shortest form takes; a number beyond a double at least five
        // characters ("1e309"). A token too short is left as it stands.
        if (replacement.size() > token.length) continue;
        // The spaces land after the number, where JSON allows white space: "1e309" becomes "null"
        // and one space.
        replacement.resize(token.length, ' ');
        rewritten.replace(token.offset, token.length, replacement);
    }
    return rewritten;
}

}  // namespace vevu
