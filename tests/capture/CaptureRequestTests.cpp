#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureRequest.hpp"
#include "capture/CaptureSource.hpp"
#include "model/JSONErrors.hpp"

namespace vevu {
namespace {

constexpr double kRequestNow = 1'750'000'000'000.0;

// A request with only the three required fields; the rest stay absent.
CaptureRequest request(std::string raw, NoteSource source) {
    CaptureRequest r;
    r.raw = std::move(raw);
    r.source = source;
    return r;
}

TEST(CaptureRequest, CapturedAtFallsBackToNowForUnusableTimes) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const std::optional<double> createdAt :
         std::vector<std::optional<double>>{std::nullopt, 0.0, -0.0, -5.0, inf, -inf, std::nan(""), kRequestNow + 1}) {
        CaptureRequest r = request("x", NoteSource::mobile);
        r.createdAt = createdAt;
        EXPECT_EQ(r.capturedAt(kRequestNow), kRequestNow) << (createdAt ? *createdAt : -1);
    }
}

TEST(CaptureRequest, CapturedAtKeepsAnEarlierOrEqualTime) {
    for (const double createdAt : {kRequestNow, kRequestNow - 1, 1.0, 0.5}) {
        CaptureRequest r = request("x", NoteSource::web);
        r.createdAt = createdAt;
        EXPECT_EQ(r.capturedAt(kRequestNow), createdAt);
    }
}

TEST(CaptureRequest, OptionalFieldsDefaultToAbsentAndCompare) {
    const CaptureRequest a = request("Caf\u00e9", NoteSource::api);
    const CaptureRequest b = request("Cafe\u0301", NoteSource::api);
    EXPECT_FALSE(a.defaultBrainId || a.eventId || a.externalId || a.defaultReminderHour || a.reminderChannel ||
                 a.createdAt);
    EXPECT_EQ(a, b);  // canonically equivalent texts

    CaptureRequest c = a;
    c.defaultReminderHour = 9;
    EXPECT_NE(a, c);
    c = a;
    c.attachments.push_back(IncomingAttachment{"a.txt", "text/plain", {1}, {}, {}});
    EXPECT_NE(a, c);
    c = a;
    c.createdAt = std::nan("");
    CaptureRequest d = c;
    EXPECT_NE(c, d);  // NaN is unequal to itself
}

TEST(CaptureSource, RawValuesAreExact) {
    struct Case {
        std::string raw;
        std::optional<CaptureSource> expected;
    };
    for (const Case& c : std::vector<Case>{{"composer", CaptureSource::composer},
                                           {"widget", CaptureSource::widget},
                                           {"share", CaptureSource::share},
                                           {"voice", CaptureSource::voice},
                                           {"action-button", CaptureSource::actionButton},
                                           {"universal-link", CaptureSource::universalLink},
                                           {"watch", CaptureSource::watch},
                                           {"actionButton", std::nullopt},
                                           {"Share", std::nullopt},
                                           {" watch", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(captureSourceFromRawValue(c.raw), c.expected) << c.raw;
        if (c.expected) {
            EXPECT_EQ(rawValue(*c.expected), c.raw);
        }
    }
}

TEST(CaptureSource, NoteSourceIsExtensionOnlyForShare) {
    EXPECT_EQ(noteSource(CaptureSource::share), NoteSource::extensionSource);
    EXPECT_EQ(rawValue(noteSource(CaptureSource::share)), "extension");
    for (const auto source : {CaptureSource::composer, CaptureSource::widget, CaptureSource::voice,
                              CaptureSource::actionButton, CaptureSource::universalLink, CaptureSource::watch}) {
        EXPECT_EQ(noteSource(source), NoteSource::mobile);
    }
}

TEST(CaptureSource, JSONDecodingIsStrict) {
    EXPECT_EQ(decodeJSON<CaptureSource>(JSONValue("universal-link")), CaptureSource::universalLink);
    EXPECT_EQ(encodeJSON(CaptureSource::actionButton), JSONValue("action-button"));
    for (const JSONValue& bad : {JSONValue("mail"), JSONValue("Watch"), JSONValue(3), JSONValue(nullptr)}) {
        EXPECT_THROW(decodeJSON<CaptureSource>(bad), JSONDecodeError);
    }
}

}  // namespace
}  // namespace vevu
