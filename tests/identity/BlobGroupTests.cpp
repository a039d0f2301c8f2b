/*
 * Checks how a list of blob ids is cut into requests, without a network. Groups for links are
 * bounded by the number of ids and their escaped length in the query; groups for inline answers
 * also by the estimated size of the answer, taken from known blob sizes. Cutting is greedy and
 * keeps the order: an id that no longer fits opens the next group, and one too large by itself
 * forms a group of its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"

namespace {

using vevu::IdentityClient;
using Sizes = IdentityClient::BlobSizes;
using Ids = std::vector<std::string>;

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// `count` ids of exactly `length` characters, all different.
Ids idsOf(std::size_t count, std::size_t length) {
    // idsOf(81, 19) starts with eighteen "x" and a "0". The length must be at least the digits of
    // the highest index, since the padding length is an unsigned difference.
    Ids ids;
    for (std::size_t i = 0; i < count; ++i) {
        std::string id = std::to_string(i);
        ids.push_back(std::string(length - id.size(), 'x') + id);
    }
    return ids;
}

// A size of one byte for every id.
Sizes tinySizes(const Ids& ids) {
    // An id without a size is estimated at 524,288 bytes, which would end a group after eight. One
    // byte each keeps the estimate out of the way, so that the other limits decide.
    Sizes sizes;
    for (const std::string& id : ids) sizes[id] = 1;
    return sizes;
}

std::vector<std::size_t> groupSizes(const std::vector<Ids>& groups) {
    std::vector<std::size_t> sizes;
    for (const Ids& group : groups) sizes.push_back(group.size());
    return sizes;
}

struct GroupCase {
    const char* name;
    Ids ids;
    std::vector<std::size_t> expected;
};

TEST(BlobGroups, UrlDeliveryGroupsKeepToAHundredIdsAnd1600EscapedBytes) {
    const std::string longId(1700, 'l');
    Ids commaIds;
    // Starting at 100 gives each id three digits and so the same cost.
    for (int i = 100; i < 200; ++i) commaIds.push_back(",,,,," + std::to_string(i));
    // An id costs its escaped length plus one for the separator. Twenty characters cost 21: 76 ×
    // 21 = 1596 fits, 77 × 21 = 1617 does not. With five commas it is 5 × 3 + 3 + 1 = 19, and 84 ×
    // 19 = 1596.
    const std::vector<GroupCase> cases = {
        {"no ids", {}, {}},
        {"250 short ids", idsOf(250, 8), {100, 100, 50}},
        {"120 ids of 20 characters: the 77th would cost 1617", idsOf(120, 20), {76, 44}},
        {"1600 bytes exactly: 80 ids costing 20", idsOf(81, 19), {80, 1}},
        // "," is sent as %2C: ",,,,,100" costs 19, not 9.
        {"ids whose commas are escaped", commaIds, {84, 16}},
        {"an id over the limit goes alone", Ids{"a", longId, "b"}, {1, 1, 1}},
        {"duplicates are kept", Ids{"a", "a", "a"}, {3}},
    };
    for (const GroupCase& each : cases) {
        const auto groups = IdentityClient::linkedBlobGroups(each.ids, IdentityClient::linkedBlobGroupLimit);
        EXPECT_EQ(groupSizes(groups), each.expected) << each.name;
        Ids flattened;
        for (const Ids& group : groups) flattened.insert(flattened.end(), group.begin(), group.end());
        EXPECT_EQ(flattened, each.ids) << each.name << ": order and duplicates kept";
    }
    // The limit on ids is a parameter; here it is 3.
    EXPECT_EQ(groupSizes(IdentityClient::linkedBlobGroups(idsOf(7, 4), 3)), (std::vector<std::size_t>{3, 3, 1}));
}

TEST(BlobGroups, InlineGroupsKeepToFiftyIdsAndFourMebibytesOfEstimatedAnswer) {
    const Ids nine = idsOf(9, 8);
    const Ids fiftyOne = idsOf(51, 8);
    const Ids longIds = idsOf(20, 100);
    const Ids pair{"big", "bigger"};

    // The estimate is four thirds of the blob size, for base64. 4 MiB is 4,194,304 bytes, and a
    // group may reach that sum exactly: 2,000,000 + 2,194,304.
    const std::vector<std::pair<GroupCase, Sizes>> cases = {
        {{"3,000,000 and 2,000,000 bytes: 4,000,000 + 2,666,666 is over", pair, {1, 1}},
         {{"big", 3'000'000}, {"bigger", 2'000'000}}},
        {{"1,500,000 and 1,645,728 bytes: exactly 4,194,304", pair, {2}}, {{"big", 1'500'000}, {"bigger", 1'645'728}}},
        {{"unknown sizes count 524,288: eight fit, the ninth starts anew", nine, {8, 1}}, {}},
        {{"at most fifty ids", fiftyOne, {50, 1}}, tinySizes(fiftyOne)},
        {{"ids of 100 characters: fifteen cost 1515, sixteen 1616", longIds, {15, 5}}, tinySizes(longIds)},
        {{"a blob over the estimate goes alone", Ids{"a", "huge", "b"}, {1, 1, 1}},
         {{"a", 1}, {"huge", 9'000'000}, {"b", 1}}},
    };
    for (const auto& [each, sizes] : cases) {
        EXPECT_EQ(groupSizes(IdentityClient::inlineBlobGroups(each.ids, sizes)), each.expected) << each.name;
    }
}

TEST(BlobGroups, AnEstimateThatWouldOverflowCountsAsTheLargest) {
    const Ids ids{"a", "b", "c", "d"};
    // Four times each of these leaves the 64-bit range, the negative one at its lower end. A
    // wrapped result could look small and let neighbours share a group. Two such ids in a row
    // would also overflow a plain running sum.
    for (const std::int64_t size : {kLargest, kLargest / 4 + 1, std::numeric_limits<std::int64_t>::min()}) {
        const Sizes sizes{{"a", 1}, {"b", size}, {"c", size}, {"d", 1}};
        EXPECT_EQ(groupSizes(IdentityClient::inlineBlobGroups(ids, sizes)), (std::vector<std::size_t>{1, 1, 1, 1}))
            << size;
    }
    // The largest size whose four-fold still fits is estimated without overflow.
    const Sizes fits{{"a", kLargest / 4}, {"b", 1}};
    EXPECT_EQ(groupSizes(IdentityClient::inlineBlobGroups({"a", "b"}, fits)), (std::vector<std::size_t>{1, 1}));
}

TEST(BlobGroups, SizesAreFoundUnderTheIdsCanonicalForm) {
    // Keyed by the composed form, asked in the decomposed one.
    const Sizes sizes{{"att-\u00e9", 3'000'000}, {"att-2", 2'000'000}};
    // A failed lookup would show: 524,288 for the unknown id plus 2,666,666 stays under the limit
    // and would give one group of two.
    EXPECT_EQ(groupSizes(IdentityClient::inlineBlobGroups({"att-e\u0301", "att-2"}, sizes)),
              (std::vector<std::size_t>{1, 1}));
}

}  // namespace
