/*
 * Checks how captures from a watch are routed, read and turned into pending captures, and how
 * upload credentials travel to the watch. Most tests build a message with one WatchCapture
 * function and read it back with its counterpart, then feed in damaged values. A message that
 * cannot be used gives an empty optional, while bad JSON for IngestCredentials throws. Ids matter
 * throughout, because they have to pass isIngestClientId.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "capture/IngestCredentials.hpp"
#include "capture/WatchCapture.hpp"
#include "model/JSONErrors.hpp"

namespace vevu {
namespace {

// The fraction is there on purpose: createdAt must come out cut down to 123, not rounded up to
// 124.
constexpr double kWatchNow = 1'750'000'000'123.9;

TEST(WatchCapture, Route) {
    EXPECT_EQ(WatchCapture::route(true, true), WatchCaptureRoute::phone);
    EXPECT_EQ(WatchCapture::route(true, false), WatchCaptureRoute::phone);
    EXPECT_EQ(WatchCapture::route(false, false), WatchCaptureRoute::phone);
    // The one combination that goes to ingest is a false first flag with a true second flag.
    EXPECT_EQ(WatchCapture::route(false, true), WatchCaptureRoute::ingest);
    EXPECT_TRUE(WatchCapture::canPushContext(true, true, true));
    EXPECT_FALSE(WatchCapture::canPushContext(true, false, true));
}

TEST(WatchCapture, TextCaptureFromMessage) {
    const auto capture = WatchCapture::capture(WatchCapture::userInfo("abc_1-2", "  buy milk "), kWatchNow);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->id, "abc_1-2");
    EXPECT_EQ(capture->text, "  buy milk ");  // kept as received
    EXPECT_EQ(capture->createdAt, 1'750'000'000'123.0);
    EXPECT_EQ(capture->source, CaptureSource::watch);
    EXPECT_TRUE(capture->files.empty());
    EXPECT_FALSE(capture->url);
    EXPECT_FALSE(capture->flushedToIngest);

    // Text of white space alone is refused, although the white space around real text is kept.
    EXPECT_FALSE(WatchCapture::capture(WatchCapture::userInfo("a", " \n\t "), kWatchNow));
    EXPECT_FALSE(WatchCapture::capture(JSONObject{{"text", JSONValue(5)}, {"id", JSONValue("a")}}, kWatchNow));
    EXPECT_FALSE(WatchCapture::capture(JSONObject{}, kWatchNow));
}

TEST(WatchCapture, InvalidIdsGetAPendingId) {
    // A bad id does not cost the user the text; a fresh id replaces it. The cases are a space, an
    // empty id, 101 characters where 100 is the most, a non-ASCII letter and a number. The new id
    // is "pending-", 8 characters, plus 36 more.
    for (const JSONValue& id : {JSONValue("has space"), JSONValue(""), JSONValue(std::string(101, 'a')),
                                JSONValue("caf\u00e9"), JSONValue(12)}) {
        const auto capture = WatchCapture::capture(JSONObject{{"text", JSONValue("x")}, {"id", id}}, kWatchNow);
        ASSERT_TRUE(capture);
        EXPECT_EQ(capture->id.rfind("pending-", 0), 0u);
        EXPECT_EQ(capture->id.size(), 8u + 36u);
    }
    const std::string id = WatchCapture::newId();
    EXPECT_EQ(id.rfind("watch-", 0), 0u);
    EXPECT_EQ(id.size(), 6u + 36u);
    // Ids made here have to pass the same check that incoming ids do, or they would be replaced on
    // arrival.
    EXPECT_TRUE(isIngestClientId(id));
}

TEST(WatchCapture, VoiceFileNames) {
    // The duration is rounded to a whole number of milliseconds, halves upward, because the dot
    // separates the parts of the name.
    EXPECT_EQ(WatchCapture::voiceFilename("rec1", 1499.5), "rec1.1500.m4a");
    EXPECT_EQ(WatchCapture::voiceFilename("rec1", 1499.4), "rec1.1499.m4a");
    const double inf = std::numeric_limits<double>::infinity();
    // Values that do not fit an integer become 0, so the name can still be parsed.
    for (const double odd : {inf, -inf, std::nan(""), 1e300}) {
        EXPECT_EQ(WatchCapture::voiceFilename("rec1", odd), "rec1.0.m4a");
    }

    EXPECT_EQ(WatchCapture::voice("rec1.1500.m4a"), (WatchVoiceFile{"rec1", 1500}));
    // Without the extension the pieces are "rec1", "1500" and "5"; a name needs exactly two, an id
    // and a duration.
    EXPECT_EQ(WatchCapture::voice("rec1..1500.5.m4a"), std::nullopt);                    // three pieces
    EXPECT_EQ(WatchCapture::voice(".rec1..1500..m4a"), (WatchVoiceFile{"rec1", 1500}));  // empty pieces dropped
    // The extension must match in case, the id must be a valid client id, and the duration must be
    // digits without a space. "1500.m4a" has just one piece.
    for (const char* bad : {"rec1.x.1500.m4a", "rec1.abc.m4a", "rec1.1500.M4A", "rec1.1500", "rec 1.1500.m4a",
                            "rec1. 1500.m4a", "1500.m4a", ".m4a"}) {
        EXPECT_EQ(WatchCapture::voice(bad), std::nullopt) << bad;
    }
}

TEST(WatchCapture, VoiceCaptureFromMetadata) {
    const auto capture =
        WatchCapture::voiceCapture(WatchCapture::voiceMetadata("rec1", 2500.5), "rec1/voice.m4a", kWatchNow);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->id, "rec1");
    EXPECT_EQ(capture->text, "");
    EXPECT_EQ(capture->createdAt, 1'750'000'000'123.0);
    ASSERT_EQ(capture->files.size(), 1u);
    // Metadata keeps the half millisecond that a file name would round away. The path is stored as
    // given, while the file name is fixed.
    EXPECT_EQ(capture->files[0], (PendingFile{"voice.m4a", "audio/mp4", "rec1/voice.m4a", std::nullopt, 2500.5}));
    EXPECT_TRUE(capture->needsTranscript());

    // The duration is optional; kind and id are not.
    const auto noDuration =
        WatchCapture::voiceCapture(JSONObject{{"kind", JSONValue("voice")}, {"id", JSONValue("r")}}, "p", kWatchNow);
    ASSERT_TRUE(noDuration);
    EXPECT_FALSE(noDuration->files[0].durationMs);

    EXPECT_FALSE(WatchCapture::voiceCapture(std::nullopt, "p", kWatchNow));
    EXPECT_FALSE(WatchCapture::voiceCapture(JSONObject{{"id", JSONValue("r")}}, "p", kWatchNow));
    EXPECT_FALSE(
        WatchCapture::voiceCapture(JSONObject{{"kind", JSONValue("text")}, {"id", JSONValue("r")}}, "p", kWatchNow));
    // Unlike a text message, a voice message with a bad id is refused and gets no replacement id.
    EXPECT_FALSE(
        WatchCapture::voiceCapture(JSONObject{{"kind", JSONValue("voice")}, {"id", JSONValue("r r")}}, "p", kWatchNow));
}

TEST(WatchCapture, ContextCarriesCredentials) {
    const auto credentials = IngestCredentials::make(crypto::SecretString("tok"), "https://ingest.example.com");
    ASSERT_TRUE(credentials);
    const JSONObject context = WatchCapture::context(credentials);
    EXPECT_EQ(*context.find("ingestToken"), JSONValue("tok"));
    EXPECT_EQ(*context.find("ingestOrigin"), JSONValue("https://ingest.example.com"));
    EXPECT_EQ(WatchCapture::credentials(context), credentials);
    // Without credentials the context is empty; it does not carry blank values.
    EXPECT_TRUE(WatchCapture::context(std::nullopt).empty());

    const auto origin = JSONValue("https://ingest.example.com");
    EXPECT_FALSE(WatchCapture::credentials(JSONObject{{"ingestToken", JSONValue("")}, {"ingestOrigin", origin}}));
    EXPECT_FALSE(WatchCapture::credentials(JSONObject{{"ingestToken", JSONValue(1)}, {"ingestOrigin", origin}}));
    EXPECT_FALSE(WatchCapture::credentials(JSONObject{{"ingestToken", JSONValue("t")}}));
    // An origin needs both a scheme and a host, and a space inside the host is refused.
    for (const char* bad : {"", "not a url", "ingest.example.com", "/relative/path", "https://exa mple.com"}) {
        EXPECT_FALSE(
            WatchCapture::credentials(JSONObject{{"ingestToken", JSONValue("t")}, {"ingestOrigin", JSONValue(bad)}}))
            << bad;
    }
    // Plain http and a port are accepted, as a local server needs.
    EXPECT_TRUE(WatchCapture::credentials(
        JSONObject{{"ingestToken", JSONValue("t")}, {"ingestOrigin", JSONValue("http://127.0.0.1:8787")}}));
}

TEST(IngestCredentials, JSONAndClientIds) {
    const IngestCredentials credentials{crypto::SecretString("tok"), "https://ingest.example.com"};
    EXPECT_EQ(IngestCredentials::fromJSON(credentials.toJSON()), credentials);
    // Leaving out the origin throws, and so does an origin that is no URL, so decoding cannot
    // produce half-filled credentials.
    EXPECT_THROW(IngestCredentials::fromJSON(JSONValue(JSONObject{{"token", JSONValue("t")}})), JSONDecodeError);
    EXPECT_THROW(
        IngestCredentials::fromJSON(JSONValue(JSONObject{{"token", JSONValue("t")}, {"origin", JSONValue("no url")}})),
        JSONDecodeError);

    EXPECT_TRUE(isIngestClientId("A-z_09"));
    EXPECT_TRUE(isIngestClientId(std::string(100, 'x')));
    EXPECT_FALSE(isIngestClientId(std::string(101, 'x')));
    EXPECT_FALSE(isIngestClientId(""));
    EXPECT_FALSE(isIngestClientId("a.b"));
    // The explicit length keeps the null in the string. Built from the bare literal it would be
    // just "a", a valid id.
    EXPECT_FALSE(isIngestClientId(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace vevu
