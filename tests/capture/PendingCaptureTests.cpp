#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/AppGroup.hpp"
#include "capture/PendingCapture.hpp"
#include "capture/PendingInbox.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

constexpr const char* kFullCapture = R"({
  "id": "cap-1", "text": "hello", "createdAt": 1750000000000.5, "source": "action-button",
  "files": [{"filename": "a.m4a", "mimeType": "audio/mp4", "relativePath": "cap-1/a.m4a",
             "transcript": "hi", "durationMs": 1500.5, "extra": 1}],
  "url": "https://example.com", "flushedToIngest": true, "futureKey": {"x": 1}
})";

PendingFile audio(std::optional<std::string> transcript = std::nullopt, std::string mime = "audio/mp4") {
    return PendingFile{"voice.m4a", std::move(mime), "v", std::move(transcript), std::nullopt};
}

PendingCapture captureWith(std::string text, std::vector<PendingFile> files, std::optional<std::string> url = {}) {
    return PendingCapture{.id = "p",
                          .text = std::move(text),
                          .createdAt = 1,
                          .source = CaptureSource::share,
                          .files = std::move(files),
                          .url = std::move(url),
                          .flushedToIngest = false};
}

TEST(PendingCapture, DecodesDropsUnknownKeysAndRoundTrips) {
    const PendingCapture capture = PendingCapture::fromJSONText(kFullCapture);
    EXPECT_EQ(capture.id, "cap-1");
    EXPECT_EQ(capture.source, CaptureSource::actionButton);
    EXPECT_EQ(capture.createdAt, 1750000000000.5);
    ASSERT_EQ(capture.files.size(), 1u);
    EXPECT_EQ(capture.files[0].durationMs, 1500.5);
    EXPECT_EQ(capture.url, "https://example.com");
    EXPECT_TRUE(capture.flushedToIngest);

    const std::string text = capture.toJSONText();
    EXPECT_EQ(text.find("futureKey"), std::string::npos);
    EXPECT_EQ(text.find("extra"), std::string::npos);
    EXPECT_NE(text.find("\"durationMs\":1500.5"), std::string::npos);
    EXPECT_EQ(PendingCapture::fromJSONText(text), capture);
}

TEST(PendingCapture, AbsentOptionalsAreLeftOutAndNullReadsAsAbsent) {
    const PendingCapture capture = captureWith("", {PendingFile{"f", "m", "r", {}, {}}});
    const JSONValue json = capture.toJSON();
    EXPECT_EQ(json.find("url"), nullptr);
    EXPECT_EQ(json.find("files")->arrayValue()->front().find("transcript"), nullptr);
    EXPECT_EQ(json.find("files")->arrayValue()->front().find("durationMs"), nullptr);

    const PendingCapture nulls = PendingCapture::fromJSONText(
        R"({"id":"a","text":"","createdAt":0,"source":"watch","files":[{"filename":"f","mimeType":"m",
            "relativePath":"r","transcript":null,"durationMs":null}],"url":null,"flushedToIngest":false})");
    EXPECT_FALSE(nulls.url);
    EXPECT_FALSE(nulls.files[0].transcript);
    EXPECT_FALSE(nulls.files[0].durationMs);
}

TEST(PendingCapture, RefusesMissingNullAndMistypedFields) {
    const std::string base = R"("id":"a","text":"t","createdAt":1,"source":"watch","files":[],"flushedToIngest":false)";
    const std::vector<std::string> bad{
        R"({"id":"a","text":"t","createdAt":1,"source":"watch","files":[]})",               // no flushedToIngest
        R"({"id":"a","text":"t","createdAt":1,"source":"watch","flushedToIngest":false})",  // no files
        R"({"id":"a","text":"t","createdAt":1,"source":"mail","files":[],"flushedToIngest":false})",
        R"({"id":"a","text":null,"createdAt":1,"source":"watch","files":[],"flushedToIngest":false})",
        R"({"id":"a","text":"t","createdAt":"1","source":"watch","files":[],"flushedToIngest":false})",
        R"({"id":"a","text":"t","createdAt":1,"source":"watch","files":[],"flushedToIngest":0})",
        R"({"id":7,"text":"t","createdAt":1,"source":"watch","files":[],"flushedToIngest":false})",
        R"({"id":"a","text":"t","createdAt":1,"source":"watch","files":[],"flushedToIngest":false,"url":5})",
        // A file without relativePath fails the whole capture.
        R"({"id":"a","text":"t","createdAt":1,"source":"watch","files":[{"filename":"f","mimeType":"m"}],"flushedToIngest":false})",
        R"({"id":"a","text":"t","createdAt":1,"source":"watch","files":[{"filename":"f","mimeType":"m","relativePath":"r","durationMs":"9"}],"flushedToIngest":false})",
        R"([1,2])",
    };
    EXPECT_NO_THROW(PendingCapture::fromJSONText("{" + base + "}"));
    for (const std::string& text : bad) EXPECT_THROW(PendingCapture::fromJSONText(text), JSONDecodeError) << text;
    EXPECT_THROW(PendingCapture::fromJSONText("{not json"), JSONParseError);
}

TEST(PendingCapture, NeedsTranscript) {
    struct Case {
        std::vector<PendingFile> files;
        bool expected;
    };
    const PendingFile png{"p.png", "image/png", "p", {}, {}};
    for (const Case& c : std::vector<Case>{{{audio()}, true},
                                           {{audio("")}, false},
                                           {{audio(std::nullopt, "Audio/mp4")}, false},
                                           {{audio(std::nullopt, "audio/\u0301mp4")}, false},
                                           {{png}, false},
                                           {{png, audio("x"), audio()}, true},
                                           {{}, false}}) {
        EXPECT_EQ(captureWith("", c.files).needsTranscript(), c.expected);
    }
}

TEST(PendingCapture, TranscribedFillsWaitingAudioAndBlankText) {
    const PendingFile png{"p.png", "image/png", "p", {}, {}};
    const PendingCapture blank = captureWith(" \n", {audio(), audio("kept"), png});
    const PendingCapture done = blank.transcribed("  hello \n");
    EXPECT_EQ(done.text, "hello");
    EXPECT_EQ(done.files[0].transcript, "hello");
    EXPECT_EQ(done.files[1].transcript, "kept");
    EXPECT_FALSE(done.files[2].transcript);
    EXPECT_EQ(done.id, blank.id);
    EXPECT_EQ(done.createdAt, blank.createdAt);

    EXPECT_EQ(captureWith(" note ", {audio()}).transcribed("hello").text, " note ");

    const PendingCapture empty = captureWith("", {audio(), audio()}).transcribed(" \t ");
    EXPECT_EQ(empty.files[0].transcript, "");
    EXPECT_EQ(empty.files[1].transcript, "");
    EXPECT_EQ(empty.text, "");
    EXPECT_FALSE(empty.needsTranscript());
}

TEST(PendingCapture, ComposerText) {
    struct Case {
        std::string text;
        std::optional<std::string> url;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{" read later ", "L", "read later\nL"},
                                           {" \n", "L", "L"},
                                           {"see L here", "L", "see L here"},
                                           {" text ", "", "text"},
                                           {" text ", std::nullopt, "text"},
                                           {"caf\u00e9 link", "cafe\u0301", "caf\u00e9 link"}}) {
        EXPECT_EQ(captureWith(c.text, {}, c.url).composerText(), c.expected) << c.text;
    }
}

TEST(PendingInbox, KeepsReadableFilesInOrder) {
    const std::vector<PendingFile> files{
        PendingFile{"a.m4a", "audio/mp4", "a", "", 2.5},
        PendingFile{"b", "x", "b", {}, {}},
        PendingFile{"c", "x", "c", {}, {}},
        PendingFile{"d.txt", "text/plain", "d", "t", {}},
    };
    std::vector<std::string> asked;
    const auto read = [&](const PendingFile& file) -> std::optional<std::vector<std::uint8_t>> {
        asked.push_back(file.relativePath);
        if (file.relativePath == "b") return std::nullopt;
        if (file.relativePath == "c") return std::vector<std::uint8_t>{};
        return std::vector<std::uint8_t>{1, 2, 3};
    };
    const std::vector<IncomingAttachment> out = PendingInbox::attachments(files, read);
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b", "c", "d"}));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (IncomingAttachment{.filename = "a.m4a",
                                          .mimeType = "audio/mp4",
                                          .bytes = {1, 2, 3},
                                          .transcript = std::nullopt,
                                          .durationMs = 2.5}));
    EXPECT_EQ(out[1].transcript, "t");
}

TEST(AppGroup, Names) {
    EXPECT_EQ(AppGroup::identifier, "group.app.vevu.ios");
    EXPECT_EQ(AppGroup::pendingFolder, "pending-captures");
}

}  // namespace
}  // namespace vevu
