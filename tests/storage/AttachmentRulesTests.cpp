/*
 * Checks the rules for naming, classifying and admitting attachments, mostly with tables of inputs
 * and expected results. The formatting, extension and title functions are tested on their own, and
 * classify also through the kind() of an incoming file. ingest takes a batch and the number of
 * attachments already present, and returns the accepted files along with the messages for the
 * refused ones. One test changes the locale of the whole process and has to set it back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "storage/AttachmentRules.hpp"

namespace {

namespace Rules = vevu::AttachmentRules;
using vevu::AttachmentKind;
using vevu::IncomingAttachment;

// By default the content is not empty and the MIME type is, so ingest finds nothing to refuse and
// the extension alone decides the kind.
IncomingAttachment file(std::string name, std::size_t size = 10, std::string mimeType = "") {
    return IncomingAttachment{std::move(name), std::move(mimeType), std::vector<std::uint8_t>(size, 0x2a), {}, {}};
}

std::vector<std::string> namesOf(const std::vector<IncomingAttachment>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.filename);
    return names;
}

TEST(AttachmentRules, Constants) {
    // 100 * 1024 * 1024, and 25 * 1024 * 1024 for the next one. The hint below states the first in
    // words, so the two must change together.
    EXPECT_EQ(Rules::maxBytes, 104'857'600);
    EXPECT_EQ(Rules::shareExtensionMaxBytes, 26'214'400);
    EXPECT_EQ(Rules::maxPerNote, 12);
    EXPECT_EQ(Rules::limitHint(), "Photos, recordings and files up to 100 MB each.");
}

TEST(AttachmentRules, FormatBytes) {
    // The unit is chosen from the exact byte count before rounding, so 1,048,575 shows as 1024 KB
    // and not as 1.0 MB. The decimal is likewise dropped only from exactly 10 MB, which is why one
    // byte less reads "10.0 MB". The largest value must round up to 2^43 MB without overflowing.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1535, "1 KB"},
        {1536, "2 KB"},  // a half rounds up
        {1'048'575, "1024 KB"},
        {1'048'576, "1.0 MB"},
        {1'572'864, "1.5 MB"},
        {10'485'759, "10.0 MB"},
        {10'485'760, "10 MB"},
        {31'457'280, "30 MB"},
        {104'857'600, "100 MB"},
        {std::numeric_limits<std::int64_t>::max(), "8796093022208 MB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Rules::formatBytes(bytes), text) << bytes;
}

TEST(AttachmentRules, SizeTextsIgnoreTheProcessLocale) {
    const char* comma = nullptr;
    // Which locales are installed differs between machines, so the first one that can be set is
    // used.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    // Both texts are made while the comma locale is active and checked only after the reset, so
    // neither the checks nor later tests run under it.
    const std::string text = Rules::formatBytes(1'572'864);
    const std::string hint = Rules::limitHint();
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "1.5 MB");
    EXPECT_EQ(hint, "Photos, recordings and files up to 100 MB each.");
}

TEST(AttachmentRules, FormatDuration) {
    // Rounding to whole seconds comes before the split into minutes: 59,500 ms becomes 60 s and
    // then "1:00", where the other order could give "0:60". Minutes do not roll over into hours,
    // so 3725 s is "62:05".
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0:00"},          {-3000, "0:00"},      {499, "0:00"},    {500, "0:01"},  // a half second rounds up
        {7400, "0:07"},       {7500, "0:08"},       {59'500, "1:00"}, {750'000, "12:30"},
        {3'600'000, "60:00"}, {3'725'000, "62:05"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(Rules::formatDuration(ms), text) << ms;
}

TEST(AttachmentRules, FormatDurationOfUncountableLengthsIsZero) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // 9.3e21 ms is 9.3e18 s, just above the largest 64-bit integer of about 9.22e18, and
    // converting such a double would be undefined. The 9.2e21 used below still fits.
    for (const double ms : {std::nan(""), inf, -inf, 1e300, 9.3e21, -1e300}) {
        EXPECT_EQ(Rules::formatDuration(ms), "0:00") << ms;
    }
    // The largest length that still counts in whole seconds.
    EXPECT_EQ(Rules::formatDuration(9.2e21), "153333333333333333:20");
}

TEST(AttachmentRules, ExtensionOf) {
    // A leading dot counts, so ".DS_Store" has an extension, unlike in many path libraries.
    // Lowercasing reaches beyond ASCII, and an accent written as a separate mark stays separate.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Report.PDF", "pdf"},
        {"archive.tar.gz", "gz"},
        {"notes.", ""},
        {"README", ""},
        {"", ""},
        {".DS_Store", "ds_store"},
        {"photo.HEIC", "heic"},
        {"Ünïcode.ÄBC", "äbc"},
        {"tab.e\xCC\x81\x63", "e\xCC\x81\x63"},
        // A full stop carrying a combining accent is another character, so
        // the extension starts after the full stop before it.
        {"a.b.\xCC\x81x", "b.\xCC\x81x"},
        {"a.\xCC\x81", ""},
    };
    for (const auto& [name, extension] : cases) {
        EXPECT_EQ(Rules::extensionOf(name), extension) << name;
    }
}

TEST(AttachmentRules, Classify) {
    struct Case {
        const char* mimeType;
        const char* filename;
        AttachmentKind kind;
    };
    // An image or audio MIME type wins over the name, except for exactly image/svg+xml, which
    // leaves the choice to the extension. With a charset parameter added it is no longer that
    // exact text and counts as an image. Other types leave the choice to the extension too, so
    // video/webm with .webm is audio.
    const std::vector<Case> cases = {
        {"IMAGE/PNG", "whatever.txt", AttachmentKind::image},
        {"image/jpeg", "", AttachmentKind::image},
        {"image/svg+xml", "logo.svg", AttachmentKind::file},
        {"IMAGE/SVG+XML", "logo.png", AttachmentKind::image},  // the extension decides
        {"image/svg+xml;charset=utf-8", "logo.svg", AttachmentKind::image},
        {"audio/mpeg", "song.bin", AttachmentKind::audio},
        {"", "song.MP3", AttachmentKind::audio},
        {"application/octet-stream", "photo.HEIC", AttachmentKind::image},
        {"video/mp4", "clip.mp4", AttachmentKind::file},
        {"video/webm", "clip.webm", AttachmentKind::audio},
        {"", "scan.pdf", AttachmentKind::file},
        {"", "README", AttachmentKind::file},
        {"text/plain", "notes.avif", AttachmentKind::image},
        {"", "voice.opus", AttachmentKind::audio},
        {"", "x.Wav", AttachmentKind::audio},
        // A combining mark turns the "/" into another character.
        {"image/\xCC\x81png", "a.txt", AttachmentKind::file},
        // An accent makes another extension.
        {"", "a.he\xCC\x81ic", AttachmentKind::file},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::classify(c.mimeType, c.filename), c.kind) << c.mimeType << " " << c.filename;
    }
    EXPECT_EQ(file("a.png").kind(), AttachmentKind::image);
    EXPECT_EQ(file("a", 1, "audio/aac").kind(), AttachmentKind::audio);
}

TEST(AttachmentRules, TitleFromFiles) {
    // The title is the first name without its last extension, plus the number of further files. A
    // name that would become empty, such as ".png", is kept whole, and so is "notes.", which has
    // nothing after its dot.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "Untitled thought"},
        {{"scan.pdf"}, "scan"},
        {{"scan.pdf", "a", "b"}, "scan +2"},
        {{".png"}, ".png"},
        {{"a.b.c", "d"}, "a.b +1"},
        {{"README"}, "README"},
        {{"notes."}, "notes."},
        {{""}, ""},
        {{"a.png\n"}, "a"},
        {{"a.b\nc"}, "a"},
    };
    for (const auto& [names, title] : cases) EXPECT_EQ(Rules::titleFromFiles(names), title);
}

TEST(AttachmentRules, IngestOnAFullThoughtRefusesEverything) {
    // Counts above the maximum must be refused like a full one. The largest integer would overflow
    // if the batch size were added to it.
    for (const std::int64_t already : {std::int64_t{12}, std::int64_t{13}, std::numeric_limits<std::int64_t>::max()}) {
        // An empty batch gets the message too, so the count is checked before the files are looked
        // at.
        for (const auto& files : {std::vector<IncomingAttachment>{}, std::vector{file("a.png")}}) {
            const auto result = Rules::ingest(files, already);
            EXPECT_TRUE(result.accepted.empty());
            EXPECT_EQ(result.errors, std::vector<std::string>{"A vevu can hold 12 attachments."});
        }
    }
}

TEST(AttachmentRules, IngestWithRoom) {
    struct Case {
        const char* name;
        std::vector<IncomingAttachment> files;
        std::int64_t already;
        std::vector<std::string> accepted;
        std::vector<std::string> errors;
    };
    std::vector<IncomingAttachment> fourteen;
    std::vector<std::string> twelveNames;
    for (int i = 0; i < 14; ++i) {
        fourteen.push_back(file("f" + std::to_string(i) + ".png"));
        // Only f0 to f11 are expected, since the earliest files get the places.
        if (i < 12) twelveNames.push_back("f" + std::to_string(i) + ".png");
    }
    // With 11 present there is one place. In the case of refused files, x.txt is empty and takes
    // no place, a.png gets it and b.png meets the limit, with messages in that order. Two surplus
    // files out of fourteen still give only one message. Negative counts are treated as 0, which
    // also keeps 12 minus the lowest integer from overflowing.
    const std::vector<Case> cases = {
        {"nothing given", {}, 0, {}, {}},
        {"system file skipped silently", {file(".DS_Store"), file("a.png")}, 0, {"a.png"}, {}},
        {"empty system file skipped too", {file(".DS_Store", 0)}, 11, {}, {}},
        {"fourteen files", fourteen, 0, twelveNames, {"Only 12 attachments per vevu."}},
        {"refused files use no room",
         {file("x.txt", 0), file("a.png"), file("b.png")},
         11,
         {"a.png"},
         {"x.txt is empty.", "Only 12 attachments per vevu."}},
        {"refused files under the limit", {file("x", 0), file("y", 0)}, 11, {}, {"x is empty.", "y is empty."}},
        {"an unnamed file", {file("", 0)}, 0, {}, {"That file is empty."}},
        {"a name of blanks is a name", {file("  ", 0)}, 0, {}, {"   is empty."}},
        {"negative count is none", fourteen, -5, twelveNames, {"Only 12 attachments per vevu."}},
        {"the lowest count", {file("a.png")}, std::numeric_limits<std::int64_t>::min(), {"a.png"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = Rules::ingest(c.files, c.already);
        EXPECT_EQ(namesOf(result.accepted), c.accepted);
        EXPECT_EQ(result.errors, c.errors);
    }
}

TEST(AttachmentRules, IngestAcceptsExactlyTheLimit) {
    // One 100 MB buffer, moved in and out, serves every case.
    std::vector<IncomingAttachment> files;
    files.push_back(file("big.bin", 104'857'601));
    auto result = Rules::ingest(std::move(files), 0);
    EXPECT_TRUE(result.accepted.empty());
    EXPECT_EQ(result.errors, std::vector<std::string>{"big.bin is over 100 MB."});

    files.clear();
    files.push_back(file("", 104'857'601));
    // Removes the one byte too many, leaving exactly the limit, and does so without a new
    // allocation.
    files.back().bytes.pop_back();
    result = Rules::ingest(std::move(files), 11);
    ASSERT_EQ(result.accepted.size(), 1u);
    EXPECT_TRUE(result.errors.empty());

    IncomingAttachment unnamed = std::move(result.accepted.front());
    unnamed.bytes.push_back(0);
    // files was moved from above, so it is cleared to bring it back to a known state before reuse.
    files.clear();
    files.push_back(std::move(unnamed));
    result = Rules::ingest(std::move(files), 11);
    EXPECT_EQ(result.errors, std::vector<std::string>{"That file is over 100 MB."});
}

TEST(AttachmentRules, IngestKeepsAcceptedFilesUnchanged) {
    // Sets all five fields, so a loss or change of one on the way through ingest would break the
    // comparison below.
    IncomingAttachment voice{"memo.m4a", "audio/mp4", {1, 2, 3}, "hello", 1234.5};
    const auto result = Rules::ingest({voice, file("note.txt")}, 3);
    EXPECT_EQ(result, (Rules::IngestResult{{voice, file("note.txt")}, {}}));
    // Texts compare as canonically equivalent.
    IncomingAttachment decomposed = voice;
    // An e followed by a combining accent here, and the single character é in the next line:
    // different bytes, but canonically equivalent text.
    decomposed.transcript = "he\xCC\x81llo";
    voice.transcript = "h\xC3\xA9llo";
    EXPECT_EQ(voice, decomposed);
    // The file's bytes get no such leniency, and one more byte makes the two unequal.
    decomposed.bytes.push_back(4);
    EXPECT_NE(voice, decomposed);
}

}  // namespace
