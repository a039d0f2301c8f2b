/*
 * Reduces whatever the user typed to one international form and answers the other questions about
 * a number from that form. The support checks and the display both go through normalize(), so they
 * agree on what counts as a number. The checks then compare its leading digits with tables of
 * calling codes, each built and sorted once on first use. Text is filtered by whole characters
 * rather than bytes, both for numbers and for the verification code.
 */
#include "inlets/sms/TextVevu.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "identity/ServiceHosts.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::TextVevu {
namespace {

// International numbers have at most 15 digits.
constexpr std::size_t kMinDigits = 8;
constexpr std::size_t kMaxDigits = 15;
// Area code and local number, without the leading "1".
constexpr std::size_t kNorthAmericanLocalDigits = 10;
constexpr std::size_t kCodeDigits = 6;

// Countries the service can send texts to, by calling code.
constexpr std::array<std::string_view, 45> kOutboundCodes = {
    "1",   "299", "30",  "33",  "34",  "36",  "39",  "43",  "49",  "262", "351", "352", "356", "357", "359",
    "371", "385", "386", "421", "500", "501", "502", "503", "504", "505", "506", "507", "508", "509", "51",
    "52",  "53",  "54",  "57",  "58",  "590", "591", "592", "593", "594", "595", "596", "597", "598", "599",
};

// Countries whose numbers can be registered though not texted.
constexpr std::array<std::string_view, 14> kRegisterOnlyCodes = {
    "31", "32", "40", "44", "45", "46", "48", "55", "56", "353", "358", "370", "372", "420",
};

// Longest codes first; codes of one length keep their order.
std::vector<std::string_view> searchOrder(std::vector<std::string_view> codes) {
    // The sort is what lets matchesTable() stop at the first code that fits: a longer code is
    // always tried before a shorter one that is its prefix.
    std::stable_sort(codes.begin(), codes.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    return codes;
}

const std::vector<std::string_view>& outboundTable() {
    // Built on the first call and kept for the life of the program. The views point at string
    // literals, so they stay valid as long as the table does.
    static const std::vector<std::string_view> table = searchOrder({kOutboundCodes.begin(), kOutboundCodes.end()});
    return table;
}

const std::vector<std::string_view>& supportedTable() {
    // The codes that can be texted plus those that can only be registered, so every outbound
    // number is also a supported one. The joined list is sorted as a whole, since the two parts
    // are not ordered by length.
    static const std::vector<std::string_view> table = [] {
        std::vector<std::string_view> codes(kOutboundCodes.begin(), kOutboundCodes.end());
        codes.insert(codes.end(), kRegisterOnlyCodes.begin(), kRegisterOnlyCodes.end());
        return searchOrder(std::move(codes));
    }();
    return table;
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of the text that are one ASCII byte passing the test, in
// order: a digit followed by a combining mark is one character of two
// scalars, and does not pass.
std::string singleByteCharacters(std::string_view text, bool (*keep)(char)) {
    // The grapheme walk works on UTF-16 units, so the indexes below count units and not bytes of
    // the original text.
    const std::u16string units = text::toUtf16(text);
    std::string kept;
    text::forEachGrapheme(units, [&](std::size_t begin, std::size_t end) {
        // One unit below 0x80 is a plain ASCII character, which makes the cast to char lossless.
        // The length test comes first because a digit with a combining mark starts with an ASCII
        // unit too.
        if (end - begin == 1 && units[begin] < 0x80 && keep(static_cast<char>(units[begin]))) {
            kept.push_back(static_cast<char>(units[begin]));
        }
        return true;
    });
    return kept;
}

bool isPlusOrAsciiDigit(char c) { return c == '+' || isAsciiDigit(c); }

// Shared by isSupported() and isOutbound(), which differ only in the table. A number that does not
// normalize matches nothing.
bool matchesTable(const std::optional<std::string_view>& number, const std::vector<std::string_view>& table) {
    const auto canonical = normalize(number);
    if (!canonical) return false;
    // normalize() puts a "+" in front, while the tables hold bare digits.
    const std::string_view digits = std::string_view(*canonical).substr(1);
    for (const std::string_view code : table) {
        if (!digits.starts_with(code) || digits.size() <= code.size()) continue;
        // Under "1" the answer is final either way. "+15551234567" has eleven digits and an area
        // code starting with 5, so it passes; "+11551234567" fails on the 1 after the country
        // code.
        if (code != "1") return true;
        // North America: eleven digits, the area code beginning with 2 to 9.
        return digits.size() == 11 && digits[1] >= '2' && digits[1] <= '9';
    }
    return false;
}

}  // namespace

const std::string& disclosure() {
    static const std::string text =
        "By providing your phone number, you agree to receive SMS reminders that you request from Vevu, a service of " +
        std::string(companyLegalName) +
        ". Message frequency may vary. Standard Message and Data Rates may apply. Reply STOP to opt out. Reply HELP "
        "for help. Consent is not a condition of purchase. We will not share mobile information with third parties "
        "for promotional or marketing purposes. See our Terms of Service and Privacy Policy.";
    return text;
}

url::Url countriesURL() {
    return hosts::originFromSetting(hosts::supportOrigin).appendingPathComponent("capture/sms-countries");
}

// "(555) 123-4567" is reduced to "5551234567", has ten digits and no "+", and so becomes
// "+15551234567". An absent number is handled as an empty one and gives none.
std::optional<std::string> normalize(const std::optional<std::string_view>& number) {
    const std::string trimmed = text::trimSpacesAndLineEnds(number.value_or(std::string_view()));
    const std::string kept = singleByteCharacters(trimmed, &isPlusOrAsciiDigit);
    if (kept.empty()) return std::nullopt;
    std::string digits;
    // Every "+" is dropped here, wherever it stood; only one at the front of the kept characters
    // still matters, in the test for ten digits below.
    std::copy_if(kept.begin(), kept.end(), std::back_inserter(digits), isAsciiDigit);
    if (digits.empty()) return std::nullopt;
    // Must come before the length check, which applies to the number with its country code.
    // "+5551234567" also has ten digits, but its "+" says that the country code is already there,
    // so it is left alone.
    if (kept.front() != '+' && digits.size() == kNorthAmericanLocalDigits) digits.insert(0, "1");
    if (digits.size() < kMinDigits || digits.size() > kMaxDigits) return std::nullopt;
    return "+" + digits;
}

bool isSupported(const std::optional<std::string_view>& number) { return matchesTable(number, supportedTable()); }

bool isOutbound(const std::optional<std::string_view>& number) { return matchesTable(number, outboundTable()); }

std::string format(const std::optional<std::string_view>& number) {
    const auto canonical = normalize(number);
    if (!canonical) return text::trimSpacesAndLineEnds(number.value_or(std::string_view()));
    // Twelve characters are the "+", the "1" and ten digits, so the fixed offsets below stay in
    // range. Only the length is tested here, not whether the area code is valid.
    if (canonical->starts_with("+1") && canonical->size() == 12) {
        const std::string_view c = *canonical;
        return "+1 " + std::string(c.substr(2, 3)) + " " + std::string(c.substr(5, 3)) + " " +
               std::string(c.substr(8, 4));
    }
    return *canonical;
}

// Empty only when both the display text and the number are blank, since format() falls back to the
// typed text.
std::string publicLabel(const std::optional<std::string_view>& display, const std::optional<std::string_view>& number) {
    std::string trimmed = text::trimSpacesAndLineEnds(display.value_or(std::string_view()));
    if (!trimmed.empty()) return trimmed;
    return format(number);
}

std::string code(std::string_view typed) {
    std::string digits = singleByteCharacters(typed, isAsciiDigit);
    // "12 34-567" gives "1234567" and then "123456". Fewer than six digits come back as they are,
    // so the caller has to check the length.
    if (digits.size() > kCodeDigits) digits.resize(kCodeDigits);
    return digits;
}

}  // namespace vevu::TextVevu
