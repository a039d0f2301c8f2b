/*
 * Checks how incoming files are turned into JPEGs: HEIC is reencoded, oversize pictures are shrunk
 * until they fit, and avatars are made small. The first tests pass in a scripted encoder that logs
 * each request and answers with a buffer of a chosen size, so they can check the exact order of
 * attempts without decoding anything. The later tests leave the encoder out and run the real codec
 * on a fixture and on generated pictures. Inputs carry a fixed transcript and duration, which a
 * shared check then looks for in the converted result.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/ImageCodec.hpp"
#include "platform/image/SamplePictures.hpp"
#include "storage/AttachmentPrep.hpp"
#include "storage/AttachmentRules.hpp"

namespace {

namespace Prep = vevu::AttachmentPrep;
namespace samples = vevu::samples;
using Prep::Bytes;
using vevu::IncomingAttachment;

// 100 * 1024 * 1024 bytes. The limit is inclusive: a result of exactly this size is accepted and
// one byte more is not.
constexpr std::size_t kLimit = 104'857'600;

// The content is irrelevant except that a run of 0x5a can't spell "ftyp", so these buffers are not
// taken for HEIC by their bytes.
Bytes sized(std::size_t n) { return Bytes(n, 0x5a); }

// The transcript and duration are fixed and not empty, so a conversion that dropped either would
// be noticed.
IncomingAttachment incoming(std::string name, std::string mimeType, Bytes bytes) {
    return IncomingAttachment{std::move(name), std::move(mimeType), std::move(bytes), "spoken words", 4200.0};
}

// Buffers of 100 MB are slow to make, so the tests make as few as they can:
// the encoder below makes its answers only when asked, and oversize inputs
// are moved in and recognised on the way out by their buffer.
constexpr std::size_t kOver = kLimit + 1;

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A missing fixture
// therefore yields empty bytes and the test goes on.
Bytes readFixture(const std::string& name) {
    std::ifstream in(std::string(VEVU_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An encoder whose answers the test decides, recording each request as
// "full 0.92" or "thumb 4096 0.8".
class ScriptedEncoder {
public:
    // The size of the JPEG given for each request; requests without an
    // answer get nothing.
    std::map<std::string, std::size_t> answers;
    // Holds unanswered requests too, so its length is the number of attempts and not of successes.
    std::vector<std::string> requests;

    // Both closures capture this, so the ScriptedEncoder must outlive the Encoder it hands out and
    // must not be moved meanwhile.
    Prep::Encoder encoder() {
        return Prep::Encoder{[this](Prep::ByteView, double quality) { return answer("full " + number(quality)); },
                             [this](Prep::ByteView, int edge, double quality) {
                                 return answer("thumb " + std::to_string(edge) + " " + number(quality));
                             }};
    }

private:
    // Stream output gives 0.9 as "0.9", whereas std::to_string would give "0.900000" and miss the
    // keys in answers.
    static std::string number(double value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    // Records the request before looking it up. No entry means no result, while an entry of 0
    // means an empty buffer; the code under test has to cope with both.
    std::optional<Bytes> answer(const std::string& request) {
        requests.push_back(request);
        const auto found = answers.find(request);
        if (found == answers.end()) return std::nullopt;
        return sized(found->second);
    }
};

// Every request of the shrink ladder, in order.
std::vector<std::string> wholeLadder() {
    // Five edges with three qualities each make 15 requests. Quality falls first, and the edge
    // shrinks only after all three qualities were tried.
    std::vector<std::string> requests;
    for (const char* edge : {"8192", "6144", "4096", "3072", "2048"}) {
        for (const char* quality : {"0.9", "0.8", "0.7"})
            requests.push_back(std::string("thumb ") + edge + " " + quality);
    }
    return requests;
}

// Covers everything except the bytes, whose size or content the caller checks. Name and type must
// change together, while transcript and duration are carried over.
void expectJpegOf(const IncomingAttachment& result, const IncomingAttachment& original, std::string name) {
    EXPECT_EQ(result.filename, name);
    EXPECT_EQ(result.mimeType, "image/jpeg");
    EXPECT_EQ(result.transcript, original.transcript);
    EXPECT_EQ(result.durationMs, original.durationMs);
}

TEST(AttachmentPrep, Constants) {
    EXPECT_EQ(Prep::heicQuality, 0.92);
    // 96 * 1024 bytes.
    EXPECT_EQ(Prep::avatarBytes, 98'304);
}

TEST(AttachmentPrep, JpegFilename) {
    // The extension goes first, then the surrounding blanks, and an empty remainder becomes
    // "photo". In " \t IMG_1 .HEIC\n" the blank before the dot is at the end, and so can be
    // trimmed, only once ".HEIC" is gone. A final dot with nothing after it is no extension, hence
    // "archive..jpg".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"IMG_0042.HEIC", "IMG_0042.jpg"},
        {".heic", "photo.jpg"},
        {"holiday.photo.HEIC", "holiday.photo.jpg"},
        {"scan", "scan.jpg"},
        {"", "photo.jpg"},
        {"   .heic", "photo.jpg"},  // extension first, then the blanks
        {" \t IMG_1 .HEIC\n", "IMG_1.jpg"},
        {"\xC2\xA0photo 2.png", "photo 2.jpg"},  // a no-break space is a blank
        {"a.png\n", "a.jpg"},                    // "$" matches before a final line break
        {"archive.", "archive..jpg"},
    };
    for (const auto& [name, jpeg] : cases) EXPECT_EQ(Prep::jpegFilename(name), jpeg) << name;
}

TEST(AttachmentPrep, IsHeic) {
    // "ftyp" counts only at offset 4 and only in more than 12 bytes. The three buffers are a match
    // of 13 bytes, the same cut to 12, and one with the marker at offset 0.
    Bytes boxes = sized(13);
    std::copy_n("ftyp", 4, boxes.begin() + 4);
    Bytes shortBoxes(boxes.begin(), boxes.begin() + 12);
    Bytes boxesAtStart = sized(13);
    std::copy_n("ftyp", 4, boxesAtStart.begin());
    struct Case {
        const char* mimeType;
        const char* filename;
        Bytes bytes;
        bool heic;
    };
    // MIME type, extension and leading bytes are separate signs, and one is enough. The last case
    // shows that a bare name "heic" has no extension.
    const std::vector<Case> cases = {
        {"image/heic", "a.jpg", sized(20), true},
        {"IMAGE/HEIF", "", {}, true},
        {"image/heic-sequence", "x", {}, true},
        {"", "photo.HEIF", {}, true},
        {"application/octet-stream", "photo.heic", {}, true},
        {"image/png", "picture.png", boxes, true},
        {"", "", boxes, true},
        {"image/png", "picture.png", shortBoxes, false},
        {"image/png", "picture.png", boxesAtStart, false},
        {"image/jpeg", "a.jpg", sized(100), false},
        {"", "heic", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Prep::isHeic(incoming(c.filename, c.mimeType, c.bytes)), c.heic)
            << c.mimeType << " " << c.filename << " " << c.bytes.size();
    }
}

TEST(AttachmentPrep, WhatIsNoPicturePassesUntouched) {
    ScriptedEncoder script;
    // The clip holds real HEIC bytes but is a video by type and name. It must pass untouched, so
    // the kind of file has to be settled before the bytes are looked at.
    for (const auto& file :
         {incoming("report.pdf", "application/pdf", sized(10)), incoming("memo.m4a", "audio/mp4", sized(10)),
          incoming("logo.svg", "image/svg+xml", sized(10)),
          incoming("clip.mov", "video/quicktime", readFixture("quadrants.heic"))}) {
        EXPECT_EQ(Prep::prepare(file, script.encoder()), file);
        EXPECT_EQ(Prep::avatar(file, script.encoder()), std::nullopt);
    }
    EXPECT_TRUE(script.requests.empty());
}

TEST(AttachmentPrep, HeicBecomesJpegWhenTheReencodingFits) {
    const auto heic = incoming("IMG_1.HEIC", "image/heic", sized(500));
    // The smallest and the largest reencoding that may replace the original: one byte, and exactly
    // the limit.
    for (const std::size_t size : {std::size_t{1}, kLimit}) {
        ScriptedEncoder script;
        script.answers["full 0.92"] = size;
        const auto result = Prep::prepare(heic, script.encoder());
        expectJpegOf(result, heic, "IMG_1.jpg");
        EXPECT_EQ(result.bytes.size(), size);
        EXPECT_EQ(script.requests, std::vector<std::string>{"full 0.92"});
    }
}

TEST(AttachmentPrep, HeicStaysHeicWhenTheReencodingFailsOrIsTooLarge) {
    const auto heic = incoming("IMG_1.HEIC", "image/heic", sized(500));
    // No answer, an empty one and one that is a byte too large. The original of 500 bytes fits as
    // it is, so it is kept and no thumbnail is requested.
    for (const auto answer : {std::optional<std::size_t>{}, std::optional<std::size_t>{0}, std::optional{kOver}}) {
        ScriptedEncoder script;
        if (answer) script.answers["full 0.92"] = *answer;
        EXPECT_EQ(Prep::prepare(heic, script.encoder()), heic);
        EXPECT_EQ(script.requests, std::vector<std::string>{"full 0.92"});
    }
}

TEST(AttachmentPrep, APictureThatFitsPassesUntouched) {
    ScriptedEncoder script;
    // Not const, because it is moved into prepare below; a const object would be copied and the
    // buffer check would fail.
    auto png = incoming("big.png", "image/png", sized(kLimit));
    // Must be taken before the move. Moving a vector keeps its buffer, so an equal address at the
    // end shows that the bytes were neither copied nor replaced.
    const auto* buffer = png.bytes.data();
    const auto result = Prep::prepare(std::move(png), script.encoder());
    EXPECT_EQ(result.filename, "big.png");
    EXPECT_EQ(result.mimeType, "image/png");
    EXPECT_EQ(result.bytes.data(), buffer);
    EXPECT_TRUE(script.requests.empty());
}

TEST(AttachmentPrep, FitToLimitWalksTheLadderToTheFirstFit) {
    // Ten bytes are far below the limit, yet the ladder still runs: fitToLimit does not look at
    // the input's size, which is left to its caller.
    const auto png = incoming("Scan 3.png", "image/png", sized(10));
    struct Case {
        const char* name;
        std::map<std::string, std::size_t> answers;
        std::size_t requestCount;  // full size first, then the ladder
        std::size_t resultSize;    // 0: nothing fits
    };
    // In the second case full size is over the limit, 8192 and 6144 use six requests without an
    // answer, and 4096 fails at 0.9 and fits at 0.8. That is 1 + 8 requests, and the smaller
    // answer of 800 bytes is not asked for, since the first fit wins.
    const std::vector<Case> cases = {
        {"full size fits", {{"full 0.92", kLimit}}, 1, kLimit},
        {"fits at 4096 and 0.8", {{"full 0.92", kOver}, {"thumb 4096 0.8", 900}, {"thumb 4096 0.7", 800}}, 1 + 8, 900},
        {"missing results go on", {{"thumb 2048 0.7", 7}}, 1 + 15, 7},
        {"empty results go on", {{"full 0.92", 0}, {"thumb 8192 0.9", 0}, {"thumb 8192 0.8", 3}}, 1 + 2, 3},
        {"nothing fits", {{"thumb 2048 0.7", kOver}}, 1 + 15, 0},
    };
    const auto ladder = wholeLadder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedEncoder script;
        script.answers = c.answers;
        const auto result = Prep::fitToLimit(png, script.encoder());
        // Fatal on purpose: the lines below take the first request and step past it, and compare
        // the rest with a ladder of 15 entries.
        ASSERT_EQ(script.requests.size(), c.requestCount);
        EXPECT_EQ(script.requests.front(), "full 0.92");
        EXPECT_TRUE(std::equal(script.requests.begin() + 1, script.requests.end(), ladder.begin()));
        if (c.resultSize == 0) {
            EXPECT_EQ(result, std::nullopt);
        } else {
            ASSERT_TRUE(result);
            expectJpegOf(*result, png, "Scan 3.jpg");
            EXPECT_EQ(result->bytes.size(), c.resultSize);
        }
    }
}

TEST(AttachmentPrep, AnOversizePictureIsFittedOrLeftForScreening) {
    {
        // The MIME type is empty, so the extension alone makes this a picture. The requests are
        // full size, three qualities at 8192, then 6144 at 0.9, which fits.
        ScriptedEncoder script;
        script.answers["thumb 6144 0.9"] = 40;
        auto png = incoming("poster.png", "", sized(kOver));
        const auto result = Prep::prepare(std::move(png), script.encoder());
        EXPECT_EQ(result.filename, "poster.jpg");
        EXPECT_EQ(result.bytes.size(), 40u);
        EXPECT_EQ(script.requests.size(), 1u + 4u);
    }
    // With no answers at all, 1 + 15 requests are made and the original comes back in its own
    // buffer, still over the limit. A caller can't take the result of prepare as proof that it
    // fits.
    ScriptedEncoder script;
    auto png = incoming("poster.png", "", sized(kOver));
    const auto* buffer = png.bytes.data();
    const auto result = Prep::prepare(std::move(png), script.encoder());
    EXPECT_EQ(result.filename, "poster.png");
    EXPECT_EQ(result.mimeType, "");
    EXPECT_EQ(result.bytes.data(), buffer);
    EXPECT_EQ(script.requests.size(), 16u);
}

TEST(AttachmentPrep, AnOversizeHeicIsEncodedAtFullSizeOnlyOnce) {
    ScriptedEncoder script;
    // Unlike the small HEIC above, this original is itself too large, so a failed full-size
    // reencoding leads on to the ladder. That must start at its first thumbnail, because asking
    // for full size again would repeat the costliest step.
    script.answers["full 0.92"] = kOver;
    script.answers["thumb 8192 0.9"] = 10;
    const auto result = Prep::prepare(incoming("pano.heic", "", sized(kOver)), script.encoder());
    EXPECT_EQ(result.filename, "pano.jpg");
    EXPECT_EQ(result.bytes.size(), 10u);
    EXPECT_EQ(script.requests, (std::vector<std::string>{"full 0.92", "thumb 8192 0.9"}));
}

TEST(AttachmentPrep, PrepareKeepsTheListsLengthAndOrder) {
    ScriptedEncoder script;
    // One script serves the whole list, but only b.heic needs the encoder: a.txt is no picture,
    // and c.png is one that already fits.
    script.answers["full 0.92"] = 3;
    const std::vector<IncomingAttachment> files = {incoming("a.txt", "text/plain", sized(2)),
                                                   incoming("b.heic", "image/heic", sized(2)),
                                                   incoming("c.png", "image/png", sized(2))};
    const auto prepared = Prep::prepare(files, script.encoder());
    ASSERT_EQ(prepared.size(), 3u);
    EXPECT_EQ(prepared[0], files[0]);
    expectJpegOf(prepared[1], files[1], "b.jpg");
    EXPECT_EQ(prepared[2], files[2]);
}

TEST(AttachmentPrep, AvatarTakesTheFirstStepThatFits) {
    const auto photo = incoming("Me.HEIC", "image/heic", sized(10));
    struct Case {
        const char* name;
        std::map<std::string, std::size_t> answers;
        std::size_t requestCount;
        std::size_t resultSize;  // 0: no avatar
    };
    // The avatar limit is inclusive. At 98,305 bytes the 512 step is refused, 384 at 0.7 gives
    // 60,000 and is taken, and 256 is not tried. When the last step is too large as well there is
    // no avatar, not an oversize one.
    const std::vector<Case> cases = {
        {"exactly the limit", {{"thumb 512 0.8", 98'304}}, 1, 98'304},
        {"one byte over", {{"thumb 512 0.8", 98'305}, {"thumb 384 0.7", 60'000}}, 2, 60'000},
        {"missing results go on", {{"thumb 256 0.6", 5}}, 3, 5},
        {"last step too large",
         {{"thumb 512 0.8", 200'000}, {"thumb 384 0.7", 150'000}, {"thumb 256 0.6", 98'305}},
         3,
         0},
        {"nothing decodes", {}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedEncoder script;
        script.answers = c.answers;
        const auto result = Prep::avatar(photo, script.encoder());
        const std::vector<std::string> steps = {"thumb 512 0.8", "thumb 384 0.7", "thumb 256 0.6"};
        // The expected requests are the first requestCount steps, which fixes both their order and
        // the point where the search stops.
        EXPECT_EQ(script.requests,
                  std::vector<std::string>(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(c.requestCount)));
        if (c.resultSize == 0) {
            EXPECT_EQ(result, std::nullopt);
        } else {
            ASSERT_TRUE(result);
            expectJpegOf(*result, photo, "Me.jpg");
            EXPECT_EQ(result->bytes.size(), c.resultSize);
        }
    }
}

// The same operations with the real codec.

TEST(AttachmentPrepWithCodec, HeicPhotoBecomesAnUprightJpeg) {
    const auto heic = incoming("IMG_1.HEIC", "image/heic", readFixture("quadrants.heic"));
    // A missing fixture gives empty bytes, so the test stops here and not in a confusing codec
    // failure later.
    ASSERT_FALSE(heic.bytes.empty());
    const auto result = Prep::prepare(heic);
    expectJpegOf(result, heic, "IMG_1.jpg");
    const auto info = vevu::image::probe(result.bytes);
    EXPECT_EQ(info.format, vevu::image::ImageFormat::jpeg);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);

    const auto shown = Prep::displayImage(result.bytes, 64);
    ASSERT_TRUE(shown);
    // Row 12, column 16 of a picture 64 pixels wide, with four bytes per pixel: (12 * 64 + 16) * 4
    // = 3136. This is the middle of the upper left quadrant, and row 36 is the middle of the one
    // below, so a picture turned upside down would fail.
    const auto red = (static_cast<std::size_t>(12) * 64 + 16) * 4;
    const auto blue = (static_cast<std::size_t>(36) * 64 + 16) * 4;
    // JPEG is lossy, so the colours are checked against wide bounds and not exact values.
    EXPECT_GT(shown->rgba[red], 200);
    EXPECT_LT(shown->rgba[red + 2], 60);
    EXPECT_GT(shown->rgba[blue + 2], 200);
    EXPECT_LT(shown->rgba[blue], 60);
}

TEST(AttachmentPrepWithCodec, HeicBytesUnderAnotherNameAreFoundByTheirBoxes) {
    // Name and type both say PNG, so only the bytes can give the format away.
    const auto disguised = incoming("picture.png", "image/png", readFixture("quadrants.heic"));
    const auto result = Prep::prepare(disguised);
    expectJpegOf(result, disguised, "picture.jpg");
    EXPECT_EQ(vevu::image::probe(result.bytes).format, vevu::image::ImageFormat::jpeg);
}

TEST(AttachmentPrepWithCodec, ADamagedHeicStaysAsItCame) {
    Bytes bytes = readFixture("quadrants.heic");
    // Cutting off the last third leaves the start of the file intact, so it is still recognised as
    // HEIC but can't be decoded. prepare then falls back to the original, while avatar and
    // displayImage have nothing to give.
    bytes.resize(bytes.size() * 2 / 3);
    const auto damaged = incoming("IMG_2.HEIC", "image/heic", bytes);
    EXPECT_EQ(Prep::prepare(damaged), damaged);
    EXPECT_EQ(Prep::avatar(damaged), std::nullopt);
    EXPECT_EQ(Prep::displayImage(bytes, 64), std::nullopt);
}

TEST(AttachmentPrepWithCodec, AFittingPngPassesUntouched) {
    const auto png = incoming("shot.png", "image/png", samples::png(samples::quadrants(64, 64)));
    EXPECT_EQ(Prep::prepare(png), png);
}

TEST(AttachmentPrepWithCodec, AnOversizePngBecomesAJpegUnderTheLimit) {
    // Stored without compression, 6000 x 6000 RGB is about 108 MB.
    const auto picture = samples::quadrants(6000, 6000);
    const Bytes bytes = samples::fromBlob(picture.pngsave_buffer(vips::VImage::option()->set("compression", 0)));
    // Confirms the premise: a smaller file would pass through untouched and test nothing about
    // shrinking.
    ASSERT_GT(bytes.size(), kLimit);
    const auto png = incoming("poster.png", "image/png", bytes);
    const auto result = Prep::prepare(png);
    expectJpegOf(result, png, "poster.jpg");
    EXPECT_LE(result.bytes.size(), kLimit);
    const auto info = vevu::image::probe(result.bytes);
    // The dimensions are unchanged, so the picture came under the limit without being scaled down.
    EXPECT_EQ(info.width, 6000);
    EXPECT_EQ(info.height, 6000);
}

TEST(AttachmentPrepWithCodec, AvatarIsASmallUprightJpeg) {
    // Noise compresses badly, so which avatar step fits first depends on the codec. The checks
    // below therefore allow all three widths.
    const auto photo = incoming("me.jpg", "image/jpeg", samples::jpeg(samples::noise(1600, 1200), 0, 95));
    const auto avatar = Prep::avatar(photo);
    ASSERT_TRUE(avatar);
    expectJpegOf(*avatar, photo, "me.jpg");
    EXPECT_LE(avatar->bytes.size(), 98'304u);
    const auto info = vevu::image::probe(avatar->bytes);
    EXPECT_TRUE(info.width == 512 || info.width == 384 || info.width == 256) << info.width;
    // The source is 4:3. Multiplying crosswise avoids a division, and the heights for the three
    // widths are whole numbers: 384, 288 and 192.
    EXPECT_EQ(info.height * 4, info.width * 3);

    // A picture stored sideways comes out turned, with no tag left to turn it
    // again.
    const auto sideways = incoming("side.jpg", "", samples::jpeg(samples::quadrants(1000, 500), 6));
    const auto turned = Prep::avatar(sideways);
    ASSERT_TRUE(turned);
    const auto turnedInfo = vevu::image::probe(turned->bytes);
    // The stored picture is 1000 x 500. Its long edge shrinks to 512 and its short one to 256, and
    // turning it upright swaps the two.
    EXPECT_EQ(turnedInfo.width, 256);
    EXPECT_EQ(turnedInfo.height, 512);
    EXPECT_EQ(turnedInfo.orientation, 1);
}

TEST(AttachmentPrepWithCodec, NoAvatarFromWhatIsNoPicture) {
    const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    // The name and type claim a PNG, so the bytes do reach the codec. A failed decode has to come
    // back as an empty result from each of the four functions, not as an exception.
    EXPECT_EQ(Prep::avatar(incoming("fake.png", "image/png", text)), std::nullopt);
    EXPECT_EQ(Prep::displayImage(text, 100), std::nullopt);
    EXPECT_EQ(Prep::reencodeJPEG(text, 0.9), std::nullopt);
    EXPECT_EQ(Prep::thumbnailJPEG(text, 100, 0.9), std::nullopt);
}

}  // namespace
