/*
 * Checks how typed phone numbers and codes are read, and the fixed texts shown around them. The
 * number table puts one raw input through four functions whose answers must fit together: the
 * canonical form, whether the number is supported, whether it is outbound, and how it is
 * displayed. Later tests cover the label, the code and the wording. No row relies on an earlier
 * one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "inlets/sms/TextVevu.hpp"

namespace vevu {
namespace {

using std::nullopt;

// Without a leading "+", ten digits get a "1" in front, so "(555) 234-5678" becomes +15552345678.
// Other lengths get only the "+", which is why 442079460958 is read as a complete number. Spaces,
// brackets and dashes are dropped before the digits are counted.
TEST(TextVevuNumbers, EachTypedNumberHasOneFormAndItsAnswers) {
    struct Case {
        std::optional<std::string_view> typed;
        // Absent when the digits number fewer than 8 or more than 15. Having a form says nothing
        // about support: +41446681800 has one and is still unsupported.
        std::optional<std::string> canonical;
        bool supported;
        // The narrower answer of the two: +442079460958 is supported but not outbound, and no row
        // is outbound without being supported.
        bool outbound;
        // Grouping follows the digits, not support: +10552345678 is shown in groups though
        // unsupported, while +1555234567, one digit short, stays unbroken. Text without a
        // canonical form is shown trimmed, so " + " becomes "+".
        std::string shown;
    };
    const Case cases[] = {
        // North America, written locally or in full.
        {"  (555) 234-5678 \n", "+15552345678", true, true, "+1 555 234 5678"},
        {"+1 (212) 555-0100", "+12125550100", true, true, "+1 212 555 0100"},
        {"1-212-555-0100", "+12125550100", true, true, "+1 212 555 0100"},
        {"555.234.5678", "+15552345678", true, true, "+1 555 234 5678"},
        // Ten digits after "+" get no "1"; a "+" that is not first does not count.
        {"+5552345678", "+5552345678", true, false, "+5552345678"},  // read as Brazilian
        {"555+2345678", "+15552345678", true, true, "+1 555 234 5678"},
        // "1" needs an area code that does not begin with 0 or 1, and 11 digits.
        {"+1 055 234 5678", "+10552345678", false, false, "+1 055 234 5678"},
        {"+1 155 234 5678", "+11552345678", false, false, "+1 155 234 5678"},
        {"+1 555 234 567", "+1555234567", false, false, "+1555234567"},
        // Codes of other lengths: the longest that matches decides.
        {"+44 20 7946 0958", "+442079460958", true, false, "+442079460958"},
        {"+299 32 10 00 00", "+29932100000", true, true, "+29932100000"},
        {"+41 44 668 18 00", "+41446681800", false, false, "+41446681800"},
        {"+353 1 234 5678", "+35312345678", true, false, "+35312345678"},
        {"+590 590 12 34 56", "+590590123456", true, true, "+590590123456"},
        {"+49 30 1234567", "+49301234567", true, true, "+49301234567"},
        // Lengths: 8 to 15 digits.
        {"234 5678", nullopt, false, false, "234 5678"},
        {"+49 3012 34", "+49301234", true, true, "+49301234"},
        {"442079460958", "+442079460958", true, false, "+442079460958"},
        {"+123456789012345", "+123456789012345", false, false, "+123456789012345"},
        {"+1234567890123456", nullopt, false, false, "+1234567890123456"},
        // Only one-scalar ASCII digits count.
        {"\xD9\xA8"
         "555 234 5678",
         "+15552345678", true, true, "+1 555 234 5678"},                    // an Arabic-Indic eight first
        {"555 234 5678\xCC\x81", "+555234567", true, false, "+555234567"},  // nine digits left: no "1"
        {"\xEF\xBC\x95\xEF\xBC\x95\xEF\xBC\x95 234 5678", nullopt, false, false,
         "\xEF\xBC\x95\xEF\xBC\x95\xEF\xBC\x95 234 5678"},  // full-width digits
        // Nothing to read.
        {"call me", nullopt, false, false, "call me"},
        {" + ", nullopt, false, false, "+"},
        {"", nullopt, false, false, ""},
        {nullopt, nullopt, false, false, ""},
    };
    for (const Case& c : cases) {
        // An absent number has no text of its own, so failures of that row need a label.
        const std::string what(c.typed.value_or("(absent)"));
        EXPECT_EQ(TextVevu::normalize(c.typed), c.canonical) << what;
        EXPECT_EQ(TextVevu::isSupported(c.typed), c.supported) << what;
        EXPECT_EQ(TextVevu::isOutbound(c.typed), c.outbound) << what;
        EXPECT_EQ(TextVevu::format(c.typed), c.shown) << what;
    }
}

TEST(TextVevuNumbers, EveryOutboundCodeCanAlsoBeRegistered) {
    const char* numbers[] = {"+33612345678", "+351912345678", "+5511987654321", "+31612345678", "+420601234567"};
    for (const char* number : numbers) {
        // A number that is not outbound passes the loop unchecked, because the rule runs one way
        // only.
        if (TextVevu::isOutbound(number)) {
            EXPECT_TRUE(TextVevu::isSupported(number)) << number;
        }
    }
    // These fixed answers keep the loop from passing emptily: if nothing were outbound, it would
    // check nothing.
    EXPECT_TRUE(TextVevu::isOutbound("+33612345678"));
    EXPECT_FALSE(TextVevu::isOutbound("+5511987654321"));
    EXPECT_TRUE(TextVevu::isSupported("+5511987654321"));
}

// A display text wins even when it looks like a number: it is trimmed but not regrouped, and the
// second argument is ignored. A blank display text counts as absent, and then the number is
// formatted as in the table above.
TEST(TextVevuNumbers, TheLabelPrefersTheServicesDisplayText) {
    EXPECT_EQ(TextVevu::publicLabel(" (555) 234-5678 ", "+15559999999"), "(555) 234-5678");
    EXPECT_EQ(TextVevu::publicLabel(" \n ", "5552345678"), "+1 555 234 5678");
    EXPECT_EQ(TextVevu::publicLabel(nullopt, "+442079460958"), "+442079460958");
    EXPECT_EQ(TextVevu::publicLabel(nullopt, nullopt), "");
}

// Digits are gathered across spaces, letters and dashes, and reading stops at the sixth: "12 34 ab
// 56 78" holds eight and gives "123456". Fewer than six come back as they are, so a result may be
// short or empty.
TEST(TextVevuCodes, TheCodeIsTheFirstSixAsciiDigitsTyped) {
    struct Case {
        const char* typed;
        const char* code;
    };
    const Case cases[] = {
        {"12 34 ab 56 78", "123456"},        {" 987-654 ", "987654"}, {"12345", "12345"},
        {"code: \xD9\xA1\xD9\xA2 34", "34"}, {"no digits", ""},       {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextVevu::code(c.typed), c.code) << c.typed;
}

// Only the opening and the closing sentence of the disclosure are fixed here; the wording between
// them can change without failing the test. The address and the region message must match in full.
TEST(TextVevuTexts, TheConsentNamesTheCompanyAndTheCountriesPageIsOnTheSupportSite) {
    const std::string& disclosure = TextVevu::disclosure();
    EXPECT_TRUE(
        disclosure.starts_with("By providing your phone number, you agree to receive SMS reminders that you "
                               "request from Vevu, a service of Vevu Labs LLC. Message frequency"));
    EXPECT_TRUE(disclosure.ends_with("See our Terms of Service and Privacy Policy."));
    EXPECT_EQ(TextVevu::countriesURL().text(), "https://support.vevu.app/capture/sms-countries");
    EXPECT_EQ(TextVevu::regionUnavailable,
              "SMS is available for mobile numbers in North America, some of South America, and some of the EU.");
}

}  // namespace
}  // namespace vevu
