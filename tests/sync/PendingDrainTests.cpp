// Draining pending captures: the decision for one capture, and the walk over
// a store that files, waits on and drops captures in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/CaptureRequest.hpp"
#include "sync/PendingDrain.hpp"

namespace vevu {
namespace {

using Step = PendingDrain::Step;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

// Both ends of the 64-bit range serve as counts, because a plain kMaxCount - kMinCount overflows a
// signed integer. The rows that use them pin down the answer where files minus missing does not
// fit the type.
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinCount = std::numeric_limits<std::int64_t>::min();

// Each row is a full set of inputs, and several satisfy more than one condition, so the table
// fixes which test comes first. Sealed wins over flushed, flushed counts as posted only without
// files, and blank text is dropped only when no file is left to expect.
TEST(PendingDrainStep, DecidesInTheOrderOfItsTests) {
    struct Case {
        const char* name;
        const char* text;
        std::int64_t files;
        std::int64_t readable;
        std::int64_t missing;
        bool flushed;
        bool sealed;
        Step step;
    };
    // The number of files to wait for is files less missing. With 3 files, 1 missing and 1
    // readable, two are expected and the capture waits; with 2 readable it is sealed. More missing
    // than files, such as 1 and 3, leaves nothing to wait for, so the text alone decides between
    // seal and dropEmpty. A readable count of -1 is below the 0 expected and waits.
    const std::vector<Case> cases = {
        {"sealed and flushed", "x", 0, 0, 0, true, true, Step::alreadySealed},
        {"sealed, waiting for bytes", "x", 2, 0, 0, false, true, Step::alreadySealed},
        {"flushed without files", "", 0, 0, 0, true, false, Step::posted},
        {"flushed with a file goes on", "x", 1, 0, 0, true, false, Step::waitForBytes},
        {"flushed with a readable file", "x", 1, 1, 0, true, false, Step::seal},
        {"blank text, every file missing", " \n", 2, 0, 2, false, false, Step::dropEmpty},
        {"blank text, no files", "", 0, 0, 0, false, false, Step::dropEmpty},
        {"a text, every file missing", "x", 2, 0, 2, false, false, Step::seal},
        {"a text, no files", "x", 0, 0, 0, false, false, Step::seal},
        {"one of two expected files readable", "x", 3, 1, 1, false, false, Step::waitForBytes},
        {"both expected files readable", "", 3, 2, 1, false, false, Step::seal},
        {"blank text, a readable file", "", 1, 1, 0, false, false, Step::seal},
        {"blank text, an unreadable file", "", 1, 0, 0, false, false, Step::waitForBytes},
        {"more missing than files", "x", 1, 0, 3, false, false, Step::seal},
        {"more missing than files, blank text", "", 1, 0, 3, false, false, Step::dropEmpty},
        {"negative readable count", "x", 0, -1, 0, false, false, Step::waitForBytes},
        {"counts at the ends of the range", "x", kMaxCount, kMaxCount, kMinCount, false, false, Step::waitForBytes},
        {"all files readable at the top of the range", "x", kMaxCount, kMaxCount, 0, false, false, Step::seal},
        {"missing at the bottom of the range", "", kMinCount, 0, kMinCount, false, false, Step::dropEmpty},
    };
    for (const Case& c : cases) {
        // Puts the row's name into a failure message, as all rows share the one expectation below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PendingDrain::step(c.text, c.files, c.readable, c.missing, c.flushed, c.sealed), c.step);
    }
}

// A store in memory that logs what the drain does to it. A file is missing
// when its path is not in `files`, and exists without readable bytes when
// its bytes are absent.
class MemoryPendingStore final : public PendingCaptureStore {
public:
    std::vector<PendingCapture> captures;
    std::map<std::string, std::optional<Bytes>> files;
    Strings log;
    // Counts calls of pendingCaptures, so a test can tell one listing per drain from a second look
    // at the store.
    int listings = 0;

    std::vector<PendingCapture> pendingCaptures() override {
        ++listings;
        // Hands out a copy. The drain calls remove while it walks the captures, and that erases
        // from the member, not from the list being walked.
        return captures;
    }
    std::optional<Bytes> data(const PendingFile& file) override {
        const auto found = files.find(file.relativePath);
        // Gives nullopt both for a path that is not in the map and for one whose bytes are absent.
        // Only fileExists tells the two apart, and with them a file that is gone from one still to
        // wait for.
        return found == files.end() ? std::nullopt : found->second;
    }
    bool fileExists(const PendingFile& file) override { return files.contains(file.relativePath); }
    void remove(const PendingCapture& capture) override {
        log.push_back("remove " + capture.id);
        // Drops every capture with this id, so tests that tell captures apart need distinct ids.
        std::erase_if(captures, [&](const PendingCapture& kept) { return kept.id == capture.id; });
    }

    // What is left after a drain, in the order the store holds it.
    [[nodiscard]] Strings ids() const {
        Strings left;
        for (const PendingCapture& capture : captures) left.push_back(capture.id);
        return left;
    }
};

PendingFile fileAt(std::string path, std::string mimeType = "text/plain") {
    // The members are initialised in order, so filename reads path before relativePath moves it
    // away. Putting the move first would leave the name built from a moved-from string.
    return PendingFile{.filename = path + ".txt", .mimeType = std::move(mimeType), .relativePath = std::move(path)};
}

PendingCapture capture(std::string id, std::string text, std::vector<PendingFile> files = {},
                       CaptureSource source = CaptureSource::widget) {
    // Every capture gets the same createdAt, which the expected requests repeat so that they can
    // be compared whole.
    return PendingCapture{.id = std::move(id),
                          .text = std::move(text),
                          .createdAt = 1'750'000'000'000,
                          .source = source,
                          .files = std::move(files)};
}

// Runs a drain over the store with "brain-1" as the default brain; the log
// gains "sealed? id", "seal id" and "missing" lines beside the store's.
struct Drain {
    // Held by reference, so the store must outlive the Drain; the tests read its log and its
    // remaining captures after the run.
    MemoryPendingStore& store;
    // Ids for which the "sealed?" question is answered with yes.
    Strings sealedIds = {};
    // What the seal callback returns. With false the capture has to stay in the store.
    bool sealAnswer = true;
    std::vector<CaptureRequest> requests = {};

    void run() {
        PendingDrain::drain(
            store, "brain-1",
            [this](const std::string& id) {
                store.log.push_back("sealed? " + id);
                return std::ranges::find(sealedIds, id) != sealedIds.end();
            },
            [this](const CaptureRequest& request) {
                store.log.push_back("seal " + request.externalId.value_or("-"));
                // Recorded before the answer is given, so a seal that fails still leaves its
                // request to look at.
                requests.push_back(request);
                return sealAnswer;
            },
            [this] { store.log.push_back("missing"); });
    }
};

// "first" has two files, one with bytes and one that exists without them, so it waits: one
// readable of two expected. The walk goes on past it, and the three captures behind it are filed
// or dropped in the same pass.
TEST(PendingDrainWalk, FilesAndDropsCapturesInOrderPastOneThatWaitsForItsBytes) {
    MemoryPendingStore store;
    store.captures = {
        capture("first", "waits", {fileAt("first/a"), fileAt("first/b")}),
        capture("second", "  Call Ana #work  ", {fileAt("second/a", "image/png")}, CaptureSource::share),
        capture("empty", "\n", {fileAt("empty/gone")}),
        capture("third", "Milk", {}, CaptureSource::watch),
    };
    // Only "second" has a url, which shows in the request as a second line of its raw text.
    store.captures[1].url = "https://example.com/x";
    store.files = {{"first/a", Bytes{1}}, {"first/b", std::nullopt}, {"second/a", Bytes{7, 8}}};
    Drain drain{store};
    drain.run();

    EXPECT_EQ(store.listings, 1);
    // Each capture is finished before the next is asked about, and its remove comes after its
    // seal. "first" leaves only its question, and "empty" is removed without a seal or a "missing"
    // line.
    EXPECT_EQ(store.log, (Strings{"sealed? first", "sealed? second", "seal second", "remove second", "sealed? empty",
                                  "remove empty", "sealed? third", "seal third", "remove third"}));
    EXPECT_EQ(store.ids(), Strings{"first"});

    ASSERT_EQ(drain.requests.size(), 2u);
    // The text arrives with its outer spaces cut, followed by a newline and the url. A share
    // becomes extensionSource, and the capture's id is passed on as externalId.
    const CaptureRequest shared{
        .raw = "Call Ana #work\nhttps://example.com/x",
        .defaultBrainId = "brain-1",
        .source = NoteSource::extensionSource,
        .attachments = {IncomingAttachment{.filename = "second/a.txt",
                                           .mimeType = "image/png",
                                           .bytes = {7, 8},
                                           .transcript = std::nullopt,
                                           .durationMs = std::nullopt}},
        .externalId = "second",
        .createdAt = 1'750'000'000'000,
    };
    EXPECT_EQ(drain.requests[0], shared);
    // A capture without files or url gives a request with its bare text and no attachments; the
    // watch source becomes mobile.
    const CaptureRequest watched{.raw = "Milk",
                                 .defaultBrainId = "brain-1",
                                 .source = NoteSource::mobile,
                                 .attachments = {},
                                 .externalId = "third",
                                 .createdAt = 1'750'000'000'000};
    EXPECT_EQ(drain.requests[1], watched);
}

// One capture "c" per row, each in a store of its own, so the expected log is the whole effect of
// one step. A row without "seal c" made no request, and a row without "remove c" leaves the
// capture for another drain.
TEST(PendingDrainWalk, EachStepDoesWhatItSaysToTheStore) {
    struct Case {
        const char* name;
        PendingCapture capture;
        std::map<std::string, std::optional<Bytes>> files;
        bool sealed;
        bool sealAnswer;
        Strings log;
        std::size_t attachments;  // of the request, when one was made
    };
    PendingCapture flushed = capture("c", "posted already");
    flushed.flushedToIngest = true;
    // Unlike the flushed capture without files, this one still has a file to file, so the flag
    // alone must not remove it: the row expects a seal first.
    PendingCapture flushedWithFile = capture("c", "posted, but the file was not", {fileAt("c/a")});
    flushedWithFile.flushedToIngest = true;
    // Two files gone for good still give a single "missing" line, before the seal, and the request
    // carries only the one readable file. Bytes that are present but empty count as a file that
    // exists and is not readable, so that capture waits with nothing logged beyond the question.
    const std::vector<Case> cases = {
        {"in the vault already", capture("c", "x", {fileAt("c/a")}), {}, true, true, {"sealed? c", "remove c"}, 0},
        {"posted to the ingest service", flushed, {}, false, true, {"sealed? c", "remove c"}, 0},
        {"flushed with a file is filed here",
         flushedWithFile,
         {{"c/a", Bytes{1}}},
         false,
         true,
         {"sealed? c", "seal c", "remove c"},
         1},
        {"nothing left to file", capture("c", " \n ", {fileAt("c/a")}), {}, false, true, {"sealed? c", "remove c"}, 0},
        {"empty bytes are not readable yet",
         capture("c", "x", {fileAt("c/a")}),
         {{"c/a", Bytes{}}},
         false,
         true,
         {"sealed? c"},
         0},
        {"filed without a file gone for good",
         capture("c", "x", {fileAt("c/a"), fileAt("c/gone"), fileAt("c/lost")}),
         {{"c/a", Bytes{1}}},
         false,
         true,
         {"sealed? c", "missing", "seal c", "remove c"},
         1},
        {"a seal that fails leaves it for later",
         capture("c", "x", {fileAt("c/a")}),
         {{"c/a", Bytes{1}}},
         false,
         false,
         {"sealed? c", "seal c"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPendingStore store;
        store.captures = {c.capture};
        store.files = c.files;
        // Fills the members in their declared order: store, sealedIds, sealAnswer. Reordering the
        // fields of Drain changes what these values mean.
        Drain drain{store, c.sealed ? Strings{"c"} : Strings{}, c.sealAnswer};
        drain.run();
        EXPECT_EQ(store.log, c.log);
        // The attachment count has a meaning only when a request was made. Whether one should have
        // been made is settled by the log comparison above.
        if (!drain.requests.empty()) {
            EXPECT_EQ(drain.requests.front().attachments.size(), c.attachments);
        }
    }
}

// The seal callback itself adds a capture, as a share arriving in the middle of a drain would. The
// drain walks the copy it got from its one listing, so "late" is neither sealed nor removed, while
// "a" is.
TEST(PendingDrainWalk, CapturesAddedDuringADrainWaitForTheNext) {
    MemoryPendingStore store;
    store.captures = {capture("a", "one")};
    PendingDrain::drain(
        store, "brain-1", [](const std::string&) { return false; },
        [&](const CaptureRequest&) {
            // This may reallocate the store's vector while the drain is running, which does not
            // disturb the walk because pendingCaptures returned a copy.
            store.captures.push_back(capture("late", "two"));
            return true;
        },
        [] {});
    EXPECT_EQ(store.listings, 1);
    EXPECT_EQ(store.ids(), Strings{"late"});
}

}  // namespace
}  // namespace vevu
