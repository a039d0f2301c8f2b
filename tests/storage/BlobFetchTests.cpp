// Request groups for blob downloads and the back-off of blobs the service did
// not deliver.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/JSONWriter.hpp"
#include "model/TextEquality.hpp"
#include "storage/BlobFetch.hpp"
#include "storage/BlobFetchBackoff.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu {
namespace {

using Group = BlobFetch::Group;
using Miss = BlobFetchBackoff::Miss;
// Checks the two halves of blob fetching: a ledger of misses that turns a count and a time into a
// wait, and a grouping that packs ids into requests by file count and bytes. record feeds outcomes
// into the ledger, waits reads them back, and backgroundPass combines ledger, sizes and skipped
// ids into one group to ask for. The first tests pin exact numbers; the seeded ones compare
// backgroundPass with a plain filter-then-group, and keepOnlyListed with keepOnly. Times are in
// milliseconds, sizes in bytes.
constexpr double kMinute = 60'000;
constexpr double kHour = 60 * kMinute;
constexpr std::int64_t kMiB = 1'048'576;
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();

// From the second miss on, the wait is 4^(count - 1) minutes with a cap of six hours: count 5
// gives 256 minutes, count 6 would give 1024 and is cut to 360. Counts of 1 and below give one
// minute. A failed request ignores the count, so even kMaxCount then waits one minute.
TEST(BlobFetchBackoff, WaitsLongerAfterEachPlainMissUpToSixHours) {
    struct Case {
        std::int64_t count;
        double wait;
    };
    for (const Case& c : std::vector<Case>{
             {0, kMinute},
             {1, kMinute},
             {2, 4 * kMinute},
             {3, 16 * kMinute},
             {4, 64 * kMinute},
             {5, 256 * kMinute},
             {6, 6 * kHour},
             {7, 6 * kHour},
             // Stored counts from anywhere: never an overflow, never a shift too far.
             {-5, kMinute},
             {std::numeric_limits<std::int64_t>::min(), kMinute},
             {63, 6 * kHour},
             {kMaxCount, 6 * kHour},
         }) {
        EXPECT_EQ((Miss{c.count, 0, std::nullopt}.wait()), c.wait) << c.count;
        EXPECT_EQ((Miss{c.count, 0, false}.wait()), c.wait) << c.count;
        EXPECT_EQ((Miss{c.count, 0, true}.wait()), kMinute) << "a failed request waits a minute";
    }
}

TEST(BlobFetchBackoff, TheWaitEndsExactlyWhenItHasPassed) {
    const double t = 1.7e12;
    BlobFetchBackoff backoff;
    backoff.misses["att-1"] = Miss{3, t, std::nullopt};
    EXPECT_TRUE(backoff.waits("att-1", t));
    // Count 3 waits 16 minutes: one millisecond short of that still waits, the exact end does not.
    EXPECT_TRUE(backoff.waits("att-1", t + 16 * kMinute - 1));
    EXPECT_FALSE(backoff.waits("att-1", t + 16 * kMinute));
    // The elapsed time is negative here and so below the wait: a clock set back prolongs the wait
    // instead of ending it.
    EXPECT_TRUE(backoff.waits("att-1", t - 5 * kHour)) << "a miss stamped later than now keeps waiting";
    EXPECT_FALSE(backoff.waits("att-other", t));
}

TEST(BlobFetchBackoff, CountsPlainMissesAndKeepsTheCountOnAFailedRequest) {
    BlobFetchBackoff backoff;
    double now = 1000;
    for (int miss = 1; miss <= 5; ++miss) backoff.record({"att-1"}, {}, now += kMinute, false);
    EXPECT_EQ(backoff.misses.at("att-1"), (Miss{5, now, std::nullopt}));
    EXPECT_EQ(backoff.misses.at("att-1").wait(), 256 * kMinute);
    backoff.record({"att-1"}, {}, now, false);
    EXPECT_EQ(backoff.misses.at("att-1").wait(), 6 * kHour);

    BlobFetchBackoff failing;
    for (int miss = 1; miss <= 3; ++miss) failing.record({"att-1"}, {}, now, false);
    // A failed request restamps the miss and sets the flag but leaves the count at 3, so failures
    // do not lengthen later waits.
    failing.record({"att-1"}, {}, now + 1, true);
    EXPECT_EQ(failing.misses.at("att-1"), (Miss{3, now + 1, true}));
    EXPECT_TRUE(failing.waits("att-1", now + kMinute));
    EXPECT_FALSE(failing.waits("att-1", now + 1 + kMinute));
    failing.record({"att-1"}, {}, now + 2, false);
    EXPECT_EQ(failing.misses.at("att-1"), (Miss{4, now + 2, std::nullopt}));
    EXPECT_EQ(failing.misses.at("att-1").wait(), 64 * kMinute);

    BlobFetchBackoff firstFailure;
    firstFailure.record({"att-9"}, {}, now, true);
    // A failure without an earlier miss still needs an entry to carry its one-minute wait; the
    // count stays 0 because no plain miss happened.
    EXPECT_EQ(firstFailure.misses.at("att-9"), (Miss{0, now, true}));
}

TEST(BlobFetchBackoff, RecordsEachAskedIdAndForgetsAnsweredOnes) {
    BlobFetchBackoff backoff;
    backoff.misses["att-1"] = Miss{2, 0, std::nullopt};
    backoff.misses["att-big"] = Miss{kMaxCount, 0, std::nullopt};
    backoff.misses["att-negative"] = Miss{-7, 0, std::nullopt};
    const BlobFetchBackoff before = backoff;

    // att-1 has a stored miss and is listed as answered, yet it stays: an answer matters for asked
    // ids alone.
    backoff.record({}, {"att-1"}, 5, false);
    EXPECT_EQ(backoff, before) << "nothing asked, nothing changes";

    // Four outcomes in one call: att-1 is answered and its miss goes, att-2 starts at 1, att-big
    // stays at the maximum because adding 1 would overflow, and att-negative restarts at 1 rather
    // than going from -7 to -6.
    backoff.record({"att-1", "att-2", "att-big", "att-negative"}, {"att-1", "att-unasked"}, 5, false);
    EXPECT_FALSE(backoff.missed("att-1"));
    EXPECT_EQ(backoff.misses.at("att-2"), (Miss{1, 5, std::nullopt}));
    EXPECT_EQ(backoff.misses.at("att-big").count, kMaxCount);
    EXPECT_EQ(backoff.misses.at("att-negative").count, 1);
    EXPECT_FALSE(backoff.missed("att-unasked"));

    backoff.forget({"att-2", "att-none"});
    EXPECT_FALSE(backoff.missed("att-2"));
    backoff.keepOnly({"att-big"});
    EXPECT_EQ(backoff.misses.size(), 1u);
    EXPECT_TRUE(backoff.missed("att-big"));
    backoff.keepOnly({});
    EXPECT_TRUE(backoff.isEmpty());
}

TEST(BlobFetchBackoff, IsStoredAsJSON) {
    BlobFetchBackoff backoff;
    backoff.misses["att-1"] = Miss{3, 1700000000123.5, std::nullopt};
    backoff.misses["att-2"] = Miss{1, 5, true};
    const std::string text = toJSONText(backoff.toJSON());
    // The text is compared exactly, so key order, the kept half millisecond and the bare 5 belong
    // to the stored form. requestFailed is left out when unset.
    EXPECT_EQ(
        text,
        R"({"misses":{"att-1":{"count":3,"at":1700000000123.5},"att-2":{"count":1,"at":5,"requestFailed":true}}})");
    EXPECT_EQ(BlobFetchBackoff::fromJSON(JSONValue::parse(text)), backoff);

    EXPECT_TRUE(BlobFetchBackoff::fromJSON(JSONValue::parse(R"({"misses":{}})")).isEmpty());
    const BlobFetchBackoff lenient = BlobFetchBackoff::fromJSON(
        JSONValue::parse(R"({"misses":{"a":{"count":2.0,"at":1,"requestFailed":null,"x":0}},"later":1})"));
    EXPECT_EQ(lenient.misses.at("a"), (Miss{2, 1, std::nullopt}));

    using Kind = JSONDecodeError::Kind;
    struct Case {
        std::string text;
        Kind kind;
    };
    // The kinds tell the faults apart: a missing key, a value of the wrong JSON type, and a number
    // that cannot be a count because it has a fraction (1.5) or exceeds 64 bits (1e30).
    for (const Case& c : std::vector<Case>{
             {R"({})", Kind::keyNotFound},
             {R"({"misses":[]})", Kind::typeMismatch},
             {R"({"misses":{"a":{"at":1}}})", Kind::keyNotFound},
             {R"({"misses":{"a":{"count":1}}})", Kind::keyNotFound},
             {R"({"misses":{"a":{"count":1.5,"at":1}}})", Kind::dataCorrupted},
             {R"({"misses":{"a":{"count":1e30,"at":1}}})", Kind::dataCorrupted},
             {R"({"misses":{"a":{"count":1,"at":"1"}}})", Kind::typeMismatch},
             {R"({"misses":{"a":{"count":1,"at":1,"requestFailed":1}}})", Kind::typeMismatch},
         }) {
        const std::optional<JSONDecodeError> error =
            fixtures::errorOf<JSONDecodeError>([&] { (void)BlobFetchBackoff::fromJSON(JSONValue::parse(c.text)); });
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->kind(), c.kind) << c.text;
    }
}

TEST(BlobFetch, GroupsByCountAndBytes) {
    struct Case {
        std::string name;
        std::vector<std::string> ids;
        AttachmentBlobs::Sizes sizes;
        std::vector<Group> groups;
    };
    // Groups follow the input order and are not reopened: with a 20 MiB file between them, a and b
    // stay apart though together they count 1 MiB. 5 + 3 MiB fits the byte limit exactly, 5 + 3.5
    // does not. Two sizes at the int64 maximum would overflow if simply added.
    for (const Case& c : std::vector<Case>{
             {"unknown sizes count 512 KiB", {"a", "b", "c", "d", "e"}, {}, {{"a", "b", "c", "d"}, {"e"}}},
             {"exactly 8 MiB shares a group", {"a", "b"}, {{"a", 5 * kMiB}, {"b", 3 * kMiB}}, {{"a", "b"}}},
             {"over 8 MiB does not", {"a", "b"}, {{"a", 5 * kMiB}, {"b", 3 * kMiB + kMiB / 2}}, {{"a"}, {"b"}}},
             {"a large file stands alone", {"a", "big", "b"}, {{"big", 20 * kMiB}}, {{"a"}, {"big"}, {"b"}}},
             {"a repeated id counts once", {"a", "b", "a", "c"}, {}, {{"a", "b", "c"}}},
             {"negative sizes count as nothing",
              {"a", "b", "c", "d", "e"},
              {{"a", -kMiB}, {"b", std::numeric_limits<std::int64_t>::min()}},
              {{"a", "b", "c", "d"}, {"e"}}},
             {"huge sizes never overflow",
              {"a", "b", "c"},
              {{"a", std::numeric_limits<std::int64_t>::max()}, {"b", std::numeric_limits<std::int64_t>::max()}},
              {{"a"}, {"b"}, {"c"}}},
             {"nothing", {}, {}, {}},
         }) {
        EXPECT_EQ(BlobFetch::groups(c.ids, c.sizes, BlobFetch::groupFiles, BlobFetch::groupBytes), c.groups) << c.name;
    }
    // A group takes its first id whatever the limits say; otherwise a file limit of 0 or a byte
    // limit of -1 would leave no way to place an id.
    EXPECT_EQ(BlobFetch::groups({"a", "b"}, {}, 0, BlobFetch::groupBytes), (std::vector<Group>{{"a"}, {"b"}}));
    EXPECT_EQ(BlobFetch::groups({"a", "b"}, {{"a", 0}, {"b", 0}}, 4, -1), (std::vector<Group>{{"a"}, {"b"}}));
    EXPECT_EQ(BlobFetch::groups({"a", "b", "c"}, {{"b", 0}}, 2, std::numeric_limits<std::int64_t>::max()),
              (std::vector<Group>{{"a", "b"}, {"c"}}));
}

TEST(BlobFetch, TheBackgroundPassTakesOneSmallGroupOfIdsThatMayBeAsked) {
    const double now = 1.7e12;
    BlobFetchBackoff backoff;
    // Both were missed a minute ago: count 2 has to wait four minutes and is passed over, count 1
    // had to wait one and may be asked again.
    backoff.misses["waiting"] = Miss{2, now - kMinute, std::nullopt};
    backoff.misses["waited"] = Miss{1, now - kMinute, std::nullopt};
    const AttachmentBlobs::Sizes sizes{{"huge", 20 * kMiB}, {"limit", 16 * kMiB}, {"small", 1}};

    // 20 MiB is over the background limit, 16 MiB is not. But 16 MiB alone exceeds the 8 MiB of a
    // group, so small cannot join it.
    EXPECT_EQ(BlobFetch::backgroundPass({"huge", "limit", "small"}, sizes, backoff, now, {}), (Group{"limit"}));
    EXPECT_EQ(BlobFetch::backgroundPass({"huge", "skipped", "waiting", "waited", "a", "b", "c", "d"}, sizes, backoff,
                                        now, {"skipped"}),
              (Group{"waited", "a", "b", "c"}));
    EXPECT_TRUE(BlobFetch::backgroundPass({}, sizes, backoff, now, {}).empty());
    EXPECT_TRUE(BlobFetch::backgroundPass({"huge", "waiting", "skipped"}, sizes, backoff, now, {"skipped"}).empty());
}

// Seeded lists of ids as the person-blob fill meets them: repeated ids, ids
// spelled in two canonically equal ways, ids too large for a pass, waiting
// or skipped, in long runs, so that the first group may lie far down.
struct PassCorpus {
    // All draws share one engine, so the order in which a test calls the methods below is part of
    // what a seed means. The standard does not fix the results of uniform_int_distribution, so
    // another library may give other lists.
    explicit PassCorpus(unsigned seed) : random(seed) {}

    std::vector<std::string> ids() {
        std::vector<std::string> list(pick(60));
        for (std::string& id : list) id = pool[pick(pool.size())];
        return list;
    }

    AttachmentBlobs::Sizes sizes() {
        static const std::vector<std::int64_t> choices = {-5, 0, 1, 3 * kMiB, 7 * kMiB, 9 * kMiB, 16 * kMiB, 17 * kMiB};
        AttachmentBlobs::Sizes sizes;
        for (const std::string& id : pool) {
            // Most ids too large or unknown, so that groups start late.
            const std::size_t choice = pick(choices.size() + 4);
            // The draw is 0 to 11: 0 to 7 take a listed size, 8 takes 20 MiB, 9 to 11 add no size.
            // The two accented spellings share one key, so a size drawn for the second replaces
            // that of the first.
            if (choice < choices.size()) sizes.insert_or_assign(canonicalText(id), choices[choice]);
            if (choice == choices.size()) sizes.insert_or_assign(canonicalText(id), 20 * kMiB);
        }
        return sizes;
    }

    BlobFetchBackoff backoff(double now) {
        BlobFetchBackoff backoff;
        for (const std::string& id : pool) {
            // About one id in three gets a miss that is a minute old. Counts 0 and 1 have just
            // finished their wait, count 2 has three minutes left, so stored misses both block and
            // allow asking.
            if (pick(3) == 0)
                backoff.misses[canonicalText(id)] = Miss{static_cast<std::int64_t>(pick(3)), now - kMinute};
        }
        return backoff;
    }

    StringSet skipping() {
        StringSet skipped;
        for (const std::string& id : pool) {
            if (pick(5) == 0) skipped.insert(id);
        }
        return skipped;
    }

    // count must be at least 1: with 0 the upper bound count - 1 wraps round to the largest
    // size_t.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }

    std::mt19937 random;
    const std::vector<std::string> pool = {"a", "b", "c", "d", "e",           "f",
                                           "g", "h", "i", "j", "caf\xC3\xA9", "cafe\xCC\x81"};
};

// The sizes of the asked ids alone, as the person-blob fill reads them.
AttachmentBlobs::Sizes sizesAmong(const AttachmentBlobs::Sizes& all, const std::vector<std::string>& ids) {
    AttachmentBlobs::Sizes some;
    for (const std::string& id : ids) {
        // An id of unknown size gets no entry; a repeated id or second spelling changes nothing,
        // because insert keeps the entry already there.
        if (const auto found = all.find(canonicalText(id)); found != all.end()) some.insert(*found);
    }
    return some;
}

TEST(BlobFetch, TheBackgroundPassIsTheFirstGroupOfAllOpenIdsHoweverItsSizesAreRead) {
    const double now = 1.7e12;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        PassCorpus corpus(seed);
        const std::vector<std::string> ids = corpus.ids();
        const AttachmentBlobs::Sizes sizes = corpus.sizes();
        const BlobFetchBackoff backoff = corpus.backoff(now);
        const StringSet skipping = corpus.skipping();

        // Every id that may be asked and is not too large, grouped whole.
        const IdLookup skipped(skipping);
        std::vector<std::string> wanted;
        for (const std::string& id : ids) {
            const auto size = sizes.find(canonicalText(id));
            if (skipped.contains(id) || backoff.waits(id, now)) continue;
            if (size != sizes.end() && size->second > BlobFetch::backgroundFileBytes) continue;
            wanted.push_back(id);
        }
        // The slow, plain way to the expected result: filter the whole list, group all of it, take
        // the first group. However early backgroundPass stops reading, it has to agree with this.
        const std::vector<Group> all = BlobFetch::groups(wanted, sizes, BlobFetch::groupFiles, BlobFetch::groupBytes);
        const Group expected = all.empty() ? Group{} : all.front();

        EXPECT_EQ(BlobFetch::backgroundPass(ids, sizes, backoff, now, skipping), expected);
        // The callback answers for the asked ids alone, so a pass that relied on the size of an id
        // it had not asked about would see it as unknown.
        const BlobFetch::SizesOf sizesOf = [&](const std::vector<std::string>& asked) {
            return sizesAmong(sizes, asked);
        };
        EXPECT_EQ(BlobFetch::backgroundPass(ids, sizesOf, backoff, now, skipping), expected);
    }
}

TEST(BlobFetchBackoff, KeepingTheMissesOfListedIdsKeepsWhatKeepingThoseOfASetKeeps) {
    const double now = 1.7e12;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        PassCorpus corpus(seed);
        BlobFetchBackoff fromSet = corpus.backoff(now);
        // A miss stored under a spelling that is not the canonical one.
        if (corpus.pick(2) == 0) fromSet.misses["cafe\xCC\x81"] = Miss{1, now};
        BlobFetchBackoff fromList = fromSet;
        const std::vector<std::string> ids = corpus.ids();
        // The set folds repeated ids that keepOnlyListed still meets in the list; the misses kept
        // must not depend on them.
        fromSet.keepOnly(StringSet(ids.begin(), ids.end()));
        fromList.keepOnlyListed(ids);
        EXPECT_EQ(fromList, fromSet);
    }
}

}  // namespace
}  // namespace vevu
