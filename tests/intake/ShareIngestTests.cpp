// A share from another app becoming a pending capture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "intake/ShareIngest.hpp"
#include "platform/text/Regex.hpp"
#include "support/TextFixtures.hpp"

namespace vevu {
namespace {

using Strings = std::vector<std::string>;
using fixtures::bytesOf;

// The eight-byte PNG signature. The hex escapes end where they should because neither "P" nor the
// backslash after "1A" is a hex digit.
const std::string kPng = "\x89PNG\r\n\x1A\n";
const std::string kSvg = "<?xml version=\"1.0\"?><svg/>";
// The tests compare whole vectors, so the order of this list is part of what they check, not just
// its content.
const Strings kConcrete{"public.heic", "public.heif",        "public.jpeg",          "public.jpg", "public.png",
                        "public.tiff", "com.compuserve.gif", "org.webmproject.webp", "public.webp"};

// Builds the expected answer: the given types in their order, then the concrete types not yet
// among them, then the generic one. Starting from {"public.png", "public.jpeg"} gives 2 + 7 + 1 =
// 10 entries.
Strings concreteAndGenericAfter(Strings first) {
    for (const std::string& type : kConcrete) {
        // The comparison is case-sensitive, so "PUBLIC.JPEG" does not stand in for "public.jpeg",
        // and that row expects 1 + 9 + 1 = 11 entries.
        if (std::find(first.begin(), first.end(), type) == first.end()) first.push_back(type);
    }
    first.push_back("public.image");
    return first;
}

TEST(ShareIngest, PrefersSpecificPictureTypesAndTriesTheGenericOneLast) {
    struct Case {
        Strings offered;
        Strings preferred;
    };
    // Offered types that are no pictures are dropped, duplicates collapse to one, and the generic
    // type loses its place in any letter case. "public.image.raw" counts as specific and keeps its
    // place in front.
    for (const Case& c : std::vector<Case>{
             {{}, concreteAndGenericAfter({})},
             {{"com.adobe.pdf"}, concreteAndGenericAfter({})},
             {{"public.png", "public.image", "public.jpeg"}, concreteAndGenericAfter({"public.png", "public.jpeg"})},
             {{"public.image.raw", "public.png"}, concreteAndGenericAfter({"public.image.raw", "public.png"})},
             {{"PUBLIC.JPEG"},
              concreteAndGenericAfter({"PUBLIC.JPEG"})},  // kept as it came; the concrete one still follows
             {{"PUBLIC.IMAGE", "public.png", "public.png"}, concreteAndGenericAfter({"public.png"})},
             {{"com.example.heif-sequence"}, concreteAndGenericAfter({"com.example.heif-sequence"})},
         }) {
        EXPECT_EQ(ShareIngest::preferredImageTypeIdentifiers(c.offered), c.preferred);
    }
    // Letter case is ignored. "public.image" counts alone or followed by a dot, which is why
    // "public.images" below fails, while a format word is enough even without a dot before it, as
    // in "myjpeg".
    for (const char* image : {"public.image", "Public.Image.x", "com.compuserve.gif", "x.HEIC", "myjpeg"}) {
        EXPECT_TRUE(ShareIngest::isImageTypeIdentifier(image)) << image;
    }
    for (const char* other : {"public.images", "public.movie", "com.adobe.pdf", ""}) {
        EXPECT_FALSE(ShareIngest::isImageTypeIdentifier(other)) << other;
    }
}

TEST(ShareIngest, KnowsGenericShareLabels) {
    // White space around the label and its letter case are ignored, but the rest must match as a
    // whole: "Live Photo" needs its inner space, and a number or a plural makes a label specific.
    for (const char* generic : {"Photo", "IMAGE", " Live Photo\n", "gif", "video"}) {
        EXPECT_TRUE(ShareIngest::isGenericShareLabel(generic)) << generic;
    }
    for (const char* specific : {"Photo 1", "LivePhoto", "photos", ""}) {
        EXPECT_FALSE(ShareIngest::isGenericShareLabel(specific)) << specific;
    }
}

TEST(ShareIngest, TypesBytesBeforeClaimsAndClaimsBeforeNames) {
    // The cases below hold pointers to these vectors, so they must outlive the loop.
    const std::vector<std::uint8_t> png = bytesOf(kPng);
    const std::vector<std::uint8_t> svg = bytesOf(kSvg);
    const std::vector<std::uint8_t> text = bytesOf("plain words");
    struct Case {
        std::string name;
        std::optional<std::string_view> identifier;
        // Not owned. Null means that no bytes were loaded, which is not the same as bytes of an
        // unknown kind.
        const std::vector<std::uint8_t>* bytes;
        std::string mime;
    };
    // PNG bytes win over both a JPEG claim and a .jpg name. Plain words are not recognised, so the
    // claim "public.jpeg" decides in spite of the .bin name. An unknown claim falls through to the
    // extension, and an unknown extension to application/octet-stream.
    for (const Case& c : std::vector<Case>{
             {"photo.jpg", "public.jpeg", &png, "image/png"},
             {"drawing.png", "public.png", &svg, "image/svg+xml"},
             {"notes.bin", "public.jpeg", &text, "image/jpeg"},
             {"notes.bin", "Com.Adobe.PDF", nullptr, "application/pdf"},
             {"song.mp3", "public.data", &text, "audio/mpeg"},  // an abstract type says nothing
             {"Report.PDF", std::nullopt, nullptr, "application/pdf"},
             {"table.csv", "com.example.unknown", nullptr, "text/csv"},
             {"IMG_0001.HEIC", std::nullopt, nullptr, "image/heic"},
             {"voice.m4a", std::nullopt, nullptr, "audio/mp4"},
             {"archive.unknownext", std::nullopt, nullptr, "application/octet-stream"},
             {"noextension", std::nullopt, nullptr, "application/octet-stream"},
             {"", std::nullopt, nullptr, "application/octet-stream"},
         }) {
        const std::optional<ShareIngest::Bytes> bytes =
            c.bytes ? std::optional<ShareIngest::Bytes>(*c.bytes) : std::nullopt;
        EXPECT_EQ(ShareIngest::mimeType(c.name, c.identifier, bytes), c.mime) << c.name;
    }
}

TEST(ShareIngest, NamesAndTypesALoadedPicture) {
    const std::vector<std::uint8_t> svg = bytesOf(kSvg);
    const std::vector<std::uint8_t> png = bytesOf(kPng);
    struct Case {
        std::string suggested;
        const std::vector<std::uint8_t>* bytes;
        std::string name;
        std::string mime;
    };
    // SVG bytes replace the extension unless it is already svg in any letter case, while PNG bytes
    // leave the name alone, so "shot.jpg" is typed image/png. A blank name becomes "photo.jpg",
    // and a name that is just an extension gets the stem "image".
    for (const Case& c : std::vector<Case>{
             {"Photo.png", &svg, "Photo.svg", "image/svg+xml"},
             {"", &svg, "photo.svg", "image/svg+xml"},
             {".png", &svg, "image.svg", "image/svg+xml"},
             {"drawing.SVG", &svg, "drawing.SVG", "image/svg+xml"},
             {"  shot.jpg \n", &png, "shot.jpg", "image/png"},
             {" ", &png, "photo.jpg", "image/png"},
         }) {
        const std::optional<IncomingAttachment> file =
            ShareIngest::imageAttachment(c.suggested, *c.bytes, std::nullopt);
        // Has to stop the test here, because the lines below dereference the optional.
        ASSERT_TRUE(file) << c.suggested;
        EXPECT_EQ(file->filename, c.name);
        EXPECT_EQ(file->mimeType, c.mime);
        EXPECT_EQ(file->bytes, *c.bytes);
        EXPECT_FALSE(file->transcript || file->durationMs);
    }
    // Empty bytes and absent bytes both give no attachment, even when a picture type is claimed.
    EXPECT_EQ(ShareIngest::imageAttachment("x.png", std::vector<std::uint8_t>{}, std::nullopt), std::nullopt);
    EXPECT_EQ(ShareIngest::imageAttachment("x.png", std::nullopt, "public.png"), std::nullopt);
}

TEST(ShareIngest, SanitizesNamesAndRecognisesWebLinks) {
    // The ends are trimmed and slashes become dashes, so the result is a single path component.
    // Dots stay, as "..-..-x" shows, and a name with nothing left becomes "file".
    EXPECT_EQ(ShareIngest::sanitize("  a/b/c.txt \n"), "a-b-c.txt");
    EXPECT_EQ(ShareIngest::sanitize(" \t"), "file");
    EXPECT_EQ(ShareIngest::sanitize("../../x"), "..-..-x");
    // The scheme and its colon decide, in any letter case; "Http:x" passes without slashes.
    // Nothing is trimmed, so a leading space fails below.
    for (const char* web : {"https://example.com", "HTTPS://EXAMPLE.COM", "http://a", "Http:x"}) {
        EXPECT_TRUE(ShareIngest::isWebURL(web)) << web;
    }
    for (const char* other :
         {"file:///tmp/x", "mailto:a@b.c", "ftp://x", "https", "://x", "", "1http://x", " https://x"}) {
        EXPECT_FALSE(ShareIngest::isWebURL(other)) << other;
    }
}

TEST(ShareIngest, AddsTheUsersComment) {
    const SharedItem item{"  shared text \n", "https://a.example", {}};
    EXPECT_EQ(ShareIngest::applying(" \n", item), item) << "a blank comment leaves the text untouched, untrimmed";
    // A real comment trims both sides and joins them with one line break. When the shared text is
    // blank, the comment stands alone with no empty line before it.
    EXPECT_EQ(ShareIngest::applying(" my note ", item).text, "shared text\nmy note");
    EXPECT_EQ(ShareIngest::applying("my note", SharedItem{" ", std::nullopt, {}}).text, "my note");
    EXPECT_EQ(ShareIngest::applying("my note", item).url, item.url);
}

TEST(ShareIngest, ComposesTheCaptureText) {
    const std::string url = "https://example.com/a";
    struct Case {
        std::string text;
        std::optional<std::string> url;
        std::string note;
        std::string captured;
    };
    // A link already in the text is not repeated. In the fourth row its line, padded with tabs,
    // leaves the middle and comes back once at the end, after the note. With no shared text the
    // link goes before the note instead.
    for (const Case& c : std::vector<Case>{
             {"Read this\n" + url, url, "", "Read this\n" + url},
             {url, url, "", url},
             {"", std::nullopt, "  just a note \n", "just a note"},
             {"Read this\n \t" + url + "\t\nand this", url, "mine", "Read this\nand this\nmine\n" + url},
             {"", url, "mine", url + "\nmine"},
             {"", " " + url + "\n", "", url},           // the link is trimmed
             {"a\n\n  \nb", std::nullopt, "", "a\nb"},  // without a link, blank lines go
             {"a\n\nb", url, "", "a\n\nb\n" + url},
             {"", std::nullopt, "", ""},
         }) {
        const PendingCapture capture = ShareIngest::compose(SharedItem{c.text, c.url, {}}, c.note, 0);
        EXPECT_EQ(capture.text, c.captured) << c.text << " | " << c.note;
        EXPECT_EQ(capture.url, c.url) << "the link is kept as it came";
    }
}

TEST(ShareIngest, ComposesAPendingCaptureWithItsFiles) {
    // The second file has no name, to bring out the fallbacks, and carries the transcript and
    // duration that must survive.
    const SharedItem item{"text",
                          std::nullopt,
                          {IncomingAttachment{"a/b.pdf", "application/pdf", {1}, std::nullopt, std::nullopt},
                           IncomingAttachment{"", "audio/mp4", {2}, "said", 1500.5}}};
    const PendingCapture capture = ShareIngest::compose(item, "", 1700000000123.9);
    // A lower-case version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
    // There is no end anchor, so it also matches a path where a file name follows.
    const text::Regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

    // "pending-" is 8 characters long. The prefix is checked first because substr throws when the
    // id is shorter than that.
    EXPECT_TRUE(capture.id.starts_with("pending-") && uuid.matches(capture.id.substr(8))) << capture.id;
    // The fraction .9 is cut off, not rounded up to 124.
    EXPECT_EQ(capture.createdAt, 1700000000123.0);
    EXPECT_EQ(capture.source, CaptureSource::share);
    EXPECT_FALSE(capture.flushedToIngest);
    EXPECT_EQ(capture.url, std::nullopt);
    ASSERT_EQ(capture.files.size(), 2u);

    const PendingFile& named = capture.files[0];
    EXPECT_EQ(named.filename, "a/b.pdf");
    EXPECT_EQ(named.mimeType, "application/pdf");
    // The path carries the sanitized name, while the filename above keeps its slash.
    EXPECT_TRUE(named.relativePath.starts_with("files/") && named.relativePath.ends_with("-a-b.pdf"));
    EXPECT_TRUE(uuid.matches(named.relativePath.substr(6))) << named.relativePath;

    const PendingFile& unnamed = capture.files[1];
    // A missing name is numbered by position, counting from 1, but the path takes the sanitizer's
    // own fallback, "file".
    EXPECT_EQ(unnamed.filename, "share-2");
    EXPECT_TRUE(unnamed.relativePath.ends_with("-file")) << unnamed.relativePath;
    EXPECT_EQ(unnamed.transcript, "said");
    EXPECT_EQ(unnamed.durationMs, 1500.5);
    // 42 characters are "files/" (6) plus the UUID (36), so the differing file names cannot make
    // this pass.
    EXPECT_NE(named.relativePath.substr(0, 42), unnamed.relativePath.substr(0, 42)) << "each file its own path";

    // The capture reads back as the pending folder stores it.
    EXPECT_EQ(PendingCapture::fromJSONText(capture.toJSONText()), capture);
}

}  // namespace
}  // namespace vevu
