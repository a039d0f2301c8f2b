/*
 * Checks how the widget's links are recognised and how text carried by one reaches the composer's
 * draft. A link is first sorted by scheme and host; a capture link may then yield text from its
 * query, and that text is joined to whatever the draft already holds. The functions are tested
 * separately, each on plain strings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "inlets/widget/WidgetCapture.hpp"

namespace vevu {
namespace {

TEST(WidgetLinks, VoiceAndCaptureLinksAreKnownByTheirHostInAnyCase) {
    struct Case {
        const char* link;
        bool voice;
        bool capture;
    };
    const Case cases[] = {
        {"vevu://voice", true, false},
        {"VEVU://VOICE", true, false},
        {"Vevu://Voice/any/path?x=1#f", true, false},
        {"vevu://capture?text=hi", false, true},
        {"vevu://CAPTURE", false, true},
        {"vevu:voice", false, false},  // no host
        {"vevu://", false, false},
        {"vevu:///capture", false, false},
        {"https://voice", false, false},
        {"vevu://voices", false, false},
        {"vevu://pair?port=1&token=t", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidgetCapture::isVoice(c.link), c.voice) << c.link;
        EXPECT_EQ(WidgetCapture::isCapture(c.link), c.capture) << c.link;
    }
    // The links built here must also be recognised by the checks above, or the widget could open
    // the app with a link it ignores.
    EXPECT_EQ(WidgetCapture::voiceURL(), "vevu://voice");
    EXPECT_EQ(WidgetCapture::captureURL(), "vevu://capture");
    EXPECT_TRUE(WidgetCapture::isVoice(WidgetCapture::voiceURL()));
    EXPECT_TRUE(WidgetCapture::isCapture(WidgetCapture::captureURL()));
}

// The query is split before it is decoded. That is why "x%26y%3Dz" stays one value and becomes
// "x&y=z"; decoding first would cut it at the "&". Names are decoded before they are compared, so
// "t%65xt" counts as "text". Trimming comes last and touches only the ends, so the line break
// inside "two%0Alines" remains.
TEST(WidgetLinks, ACaptureLinksTextIsItsFirstTextItemDecodedAndTrimmed) {
    struct Case {
        const char* link;
        std::optional<std::string> text;
    };
    // A first "text" item without a usable value ends the search: "?text&text=later" gives
    // nothing, not "later". Bad escapes and bytes that are not UTF-8 also give no text, rather
    // than a partial one.
    const Case cases[] = {
        {"vevu://capture?text=%20hello%0A", "hello"},
        {"VEVU://Capture?text=Call%20Anna%20%23work", "Call Anna #work"},
        {"vevu://capture?text=a+b", "a+b"},  // "+" is not a space
        {"vevu://capture?text=caf%C3%A9%20%F0%9F%8E%99", "caf\xC3\xA9 \xF0\x9F\x8E\x99"},
        {"vevu://capture?text=%E2%80%A8line%E2%80%A8", "line"},  // U+2028 is a line end
        {"vevu://capture?text=two%0Alines", "two\nlines"},
        {"vevu://capture?text=x%26y%3Dz", "x&y=z"},
        {"vevu://capture?x=1&text=second", "second"},
        {"vevu://capture?text=first&text=second", "first"},
        {"vevu://capture?text=hi#fragment", "hi"},
        {"vevu://capture?t%65xt=decoded%20name", "decoded name"},
        // No text.
        {"vevu://capture?text=%20%20", std::nullopt},
        {"vevu://capture?text=", std::nullopt},
        {"vevu://capture?Text=hi", std::nullopt},          // names are case-sensitive
        {"vevu://capture?text&text=later", std::nullopt},  // the first one decides
        {"vevu://capture?text=%C3", std::nullopt},         // not UTF-8
        {"vevu://capture?text=%zz", std::nullopt},
        {"vevu://capture", std::nullopt},
        {"vevu://capture?", std::nullopt},
        {"vevu://voice?text=hi", std::nullopt},
        {"https://capture?text=hi", std::nullopt},
        {"vevu:capture?text=hi", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WidgetCapture::captureText(c.link), c.text) << c.link;
}

// The new text comes first in the call but last in the result. A draft of white space alone is
// replaced; otherwise one line break is added and neither side is trimmed, so "draft" with its own
// line end leaves an empty line before the addition.
TEST(WidgetLinks, ALinksTextJoinsTheDraftOnANewLine) {
    struct Case {
        const char* adding;
        const char* draft;
        const char* result;
    };
    const Case cases[] = {
        {"b", "a", "a\nb"},
        {"new", " \n\t\u2029 ", "new"},
        {"new", "", "new"},
        {"  kept as given ", "draft\n", "draft\n\n  kept as given "},
    };
    for (const Case& c : cases) EXPECT_EQ(WidgetCapture::draft(c.adding, c.draft), c.result) << c.draft;
}

}  // namespace
}  // namespace vevu
