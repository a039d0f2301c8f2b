/*
 * Runs the client's blob downloads against a fake service that records requests. A fetch first
 * asks for links, downloads them from storage without the client's headers, and asks once more,
 * inline, for the ids whose links failed. The fixture files blobs with the fake and remembers each
 * envelope in a map, so that a fetched blob can be compared with what was filed under its id.
 * Switch plans replace single answers of the fake and flags change its behaviour; both have to be
 * set before the fetch they are meant for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONWriter.hpp"
#include "platform/url/Url.hpp"
#include "support/BlobFixtures.hpp"

namespace {

using vevu::BlobEnvelope;
using vevu::CipherEnvelope;
using vevu::IdentityClient;
using vevu::IdentityClientError;
using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::fixtures::blobSteps;
using vevu::fixtures::CallOutcome;
using vevu::fixtures::FakeSwitchPlan;
using vevu::fixtures::identityErrorOf;
using vevu::fixtures::outcomeOf;
using vevu::fixtures::sealedEnvelope;
using Ids = std::vector<std::string>;
using Steps = std::vector<std::string>;
using Names = std::vector<std::string>;

class BlobDownloadTest : public vevu::fixtures::SignedInClientTest {
protected:
    // Tests that run several scenarios call this between them. The map is emptied along with the
    // fake's state, which also restarts the numbering that seed takes from the map's size.
    void startAfresh() override {
        SignedInClientTest::startAfresh();
        seeded.clear();
    }

    // Files a blob of the id with the fake directly; each id gets its own
    // envelope.
    // Files the blob for the account, or for the shared brain of that id.
    void seed(const std::string& id, const std::string& owner = "") {
        // The envelope depends on how many ids are already seeded: the first gets (24, 0), the
        // second (25, 1). A case further down builds sealedEnvelope(24, 0) itself to match the
        // first id, so the two must change together.
        const CipherEnvelope envelope = sealedEnvelope(24 + seeded.size(), static_cast<std::uint8_t>(seeded.size()));
        const std::string holder = owner.empty() ? account.accountId : owner;
        // Holder and id are escaped separately, so a slash, comma or colon in one of them cannot
        // alter the path.
        fake().control("PUT", "/_fake/blobs/" + vevu::url::percentEncoded(holder) + "/" + vevu::url::percentEncoded(id),
                       JSONValue(JSONObject{{"envelope", envelope.toJSON()}}));
        // Seeding an id again replaces its remembered envelope, even when the owner differs. Later
        // checks then expect the newer one.
        seeded[id] = envelope;
    }

    void seed(const Ids& ids) {
        for (const std::string& id : ids) seed(id);
    }

    // A shared brain the account belongs to, holding a file of that id: the
    // fake keeps a brain's files apart from its members' own.
    void seedSharedBrain(const std::string& brainId, const std::string& fileId) {
        // The account is entered as an editor, which makes it a member that may read the brain's
        // files.
        const JSONObject view{{"id", JSONValue(brainId)}, {"keyEpoch", JSONValue(1)}};
        const JSONObject access{{account.accountId, JSONValue(JSONObject{{"role", JSONValue("editor")}})}};
        fake().control("PUT", "/_fake/shared-brains/" + vevu::url::percentEncoded(brainId),
                       JSONValue(JSONObject{{"view", JSONValue(view)}, {"access", JSONValue(access)}}));
        // The brain must exist before its file is filed. The prefix forms the holder name under
        // which the fake keeps a brain's files.
        seed(fileId, "shared-brain:" + brainId);
    }

    // Every blob is the envelope seeded for its id; gives the ids in order.
    Ids checkedIds(const std::vector<BlobEnvelope>& blobs) const {
        // A mismatch is reported by EXPECT and the id is still returned, since ASSERT cannot be
        // used in a function that returns a value. Repeated ids stay in the result, so a blob that
        // came twice is visible to the caller.
        Ids ids;
        for (const BlobEnvelope& blob : blobs) {
            const auto found = seeded.find(blob.attachmentId);
            EXPECT_TRUE(found != seeded.end() && found->second == blob.envelope) << blob.attachmentId;
            ids.push_back(blob.attachmentId);
        }
        return ids;
    }

    // The captured requests' queries, of the blob GETs only.
    Ids idQueries() const {
        Ids queries;
        for (const auto& request : fake().requests()) {
            // The path is compared whole, so storage downloads are left out while both the link
            // requests and the inline ones are kept, in the order sent.
            if (request.path == "/v1/sync/blobs") queries.push_back(request.query.value_or(""));
        }
        return queries;
    }

    [[nodiscard]] CallOutcome<Ids> fetchOutcome(const Ids& ids, const IdentityClient::BlobSizes& sizes = {},
                                                const std::optional<std::string>& shared = std::nullopt) {
        // The envelope check runs inside the call, so a successful outcome carries ids whose
        // envelopes were already compared; a thrown error becomes the outcome instead.
        return outcomeOf<Ids>([&] { return checkedIds(client->fetchBlobs(ids, sizes, shared)); });
    }

    std::map<std::string, CipherEnvelope> seeded;
};

// Takes a copy, so the caller's order survives. Downloads finish in no fixed order, and most
// comparisons therefore sort first. The order is that of text: "att-10" comes before "att-2".
Ids sorted(Ids ids) {
    std::ranges::sort(ids);
    return ids;
}

// Counts from zero: numberedIds(3) gives att-0, att-1 and att-2.
Ids numberedIds(std::size_t count, const std::string& prefix = "att-") {
    Ids ids;
    for (std::size_t i = 0; i < count; ++i) ids.push_back(prefix + std::to_string(i));
    return ids;
}

// The steps with repeats in a row counted once: a dropped connection may make
// curl send a request twice.
Steps distinct(Steps steps) {
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    return steps;
}

std::string linkedAnswer(const JSONArray& entries) {
    return vevu::toJSONText(JSONValue(JSONObject{{"blobs", JSONValue(entries)}}));
}

TEST_F(BlobDownloadTest, LinksAreDownloadedWithoutAnyHeaderOfTheClientAndReadInBothForms) {
    const Ids ids{"att-a", "att-b", "att-c"};
    seed(ids);
    for (const char* format : {"binary", "json"}) {
        // Both rounds share one seeded fake, so the record is emptied to make requests[0] the link
        // request of this round.
        fake().clearRequests();
        fake().setFlag("blobs.linkFormat", format);
        EXPECT_EQ(sorted(checkedIds(client->fetchBlobs(ids, {}))), ids) << format;
        const auto requests = fake().requests();
        EXPECT_EQ(blobSteps(requests), (Steps{"linked ids", "storage GET", "storage GET", "storage GET"})) << format;
        EXPECT_EQ(requests[0].query, "ids=att-a,att-b,att-c&delivery=url");
        EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + account.session);
        for (std::size_t i = 1; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, "GET");
            // Host is the sole header allowed here. A link carries its own permission, and the
            // session token must not travel to the storage address.
            EXPECT_EQ(requests[i].headerNames(), Names{"host"}) << format;
        }
    }
}

TEST_F(BlobDownloadTest, EnvelopesInTheAnswerComeFirstAndNeedNoDownload) {
    const Ids ids{"att-a", "att-b", "att-c", "att-d"};
    seed(ids);
    fake().setFlag("blobs.delivery", "envelopes");
    // Compared unsorted on purpose: envelopes contained in the answer keep the answer's order.
    EXPECT_EQ(checkedIds(client->fetchBlobs(ids, {})), ids);
    EXPECT_EQ(blobSteps(fake().requests()), Steps{"linked ids"});

    // Link, envelope, link, envelope: the envelopes in answer order, then
    // the downloads.
    fake().clearRequests();
    fake().setFlag("blobs.delivery", "mixed");
    const Ids mixed = checkedIds(client->fetchBlobs(ids, {}));
    // Must be an ASSERT: the iterator arithmetic below needs at least two elements.
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(Ids(mixed.begin(), mixed.begin() + 2), (Ids{"att-b", "att-d"}));
    // The two linked ids are sorted because either download may finish first.
    EXPECT_EQ(sorted(Ids(mixed.begin() + 2, mixed.end())), (Ids{"att-a", "att-c"}));
    EXPECT_EQ(blobSteps(fake().requests()), (Steps{"linked ids", "storage GET", "storage GET"}));
}

// One scenario: what the fake is told to do, then the ids or the error the fetch must end with.
// Expected ids are written in sorted order, because the loop sorts the actual ones. The steps are
// written with repeats in a row folded into one.
struct DownloadCase {
    const char* name;
    std::vector<FakeSwitchPlan> switches;
    JSONObject flags;
    CallOutcome<Ids> expected;
    Steps steps;
};

TEST_F(BlobDownloadTest, FailedDownloadsAreAskedForOnceMoreInline) {
    const Ids ids{"att-a", "att-b"};
    // Two ids cause two storage downloads, which distinct() folds into a single "storage GET".
    const Steps refetched{"linked ids", "storage GET", "inline ids"};
    // Read once, before the loop restarts the fake for each case. The link in the case with both
    // an envelope and a link relies on this origin staying valid.
    const std::string origin = fake().origin();
    // Replaces one answer to a blob request. A later request gets the fake's normal answer, which
    // is why an inline refetch can still bring the seeded blobs.
    const auto answering = [](const JSONArray& entries) {
        return FakeSwitchPlan("/v1/sync/blobs").method("GET").status(200).body(linkedAnswer(entries));
    };
    const JSONObject linkA{{"attachmentId", "att-a"}, {"url", origin + "/storage/blobs/unknown"}};
    // count(2) covers one download for each of the two ids, and count(4) leaves room for each
    // dropped one to be sent twice. skip(1) lets the link request through so that the plan meets
    // the refetch. An entry with both forms yields its envelope at once and, after its link fails,
    // the refetched one: att-a twice. A link that parses but has a foreign scheme is refetched
    // without a download, while a url that is no URL is treated like an absent one and its id is
    // not asked for again.
    const std::vector<DownloadCase> cases = {
        {"storage answers 500", {}, {{"blobs.storageGetFails", true}}, ids, refetched},
        {"storage answers 404", {FakeSwitchPlan("/storage/blobs/").count(2).status(404)}, {}, ids, refetched},
        {"bytes that are no blob", {}, {{"blobs.badLinkBytes", true}}, ids, refetched},
        {"storage drops the connection", {FakeSwitchPlan("/storage/blobs/").count(4).dropBefore()}, {}, ids, refetched},
        {"a link of another scheme",
         {answering({JSONValue(JSONObject{{"attachmentId", "att-a"}, {"url", "file:///etc/passwd"}}),
                     JSONValue(JSONObject{{"attachmentId", "att-b"}, {"url", "ftp://127.0.0.1/att-b"}})})},
         {},
         ids,
         {"linked ids", "inline ids"}},
        {"an entry with neither link nor envelope, one with a url that is no URL",
         {answering({JSONValue(JSONObject{{"attachmentId", "att-a"}}),
                     JSONValue(JSONObject{{"attachmentId", "att-b"}, {"url", "not a url"}, {"envelope", nullptr}})})},
         {},
         Ids{},
         {"linked ids"}},
        {"an entry with both an envelope and a link comes twice",
         {answering({JSONValue(JSONObject{{"attachmentId", "att-a"},
                                          {"url", origin + "/storage/blobs/x"},
                                          {"envelope", sealedEnvelope(24, 0).toJSON()}})})},
         {},
         Ids{"att-a", "att-a"},
         {"linked ids", "storage GET", "inline ids"}},
        {"ids the service does not answer are absent", {answering({})}, {}, Ids{}, {"linked ids"}},
        {"an empty answer object",
         {FakeSwitchPlan("/v1/sync/blobs").status(200).body("{}")},
         {},
         Ids{},
         {"linked ids"}},
        {"an answer that does not read",
         {FakeSwitchPlan("/v1/sync/blobs").status(200).body("<html>")},
         {},
         IdentityClientError::unreadableAnswer(),
         {"linked ids"}},
        {"an entry of the wrong shape spoils the answer",
         {answering({JSONValue(JSONObject{{"attachmentId", "att-a"}, {"url", 5}})})},
         {},
         IdentityClientError::unreadableAnswer(),
         {"linked ids"}},
        {"the request is refused",
         {FakeSwitchPlan("/v1/sync/blobs").status(500)},
         {},
         IdentityClientError::server("Request failed."),
         {"linked ids"}},
        {"the refetch fails and nothing came",
         {FakeSwitchPlan("/v1/sync/blobs").skip(1).status(429)},
         {{"blobs.storageGetFails", true}},
         IdentityClientError::rateLimited(60, "Too many requests. Try again in a minute."),
         refetched},
        {"the refetch is unauthorized",
         {FakeSwitchPlan("/v1/sync/blobs").skip(1).status(401)},
         {{"blobs.storageGetFails", true}},
         IdentityClientError::unauthorized(),
         refetched},
        {"the refetch answers an entry of the wrong shape",
         {FakeSwitchPlan("/v1/sync/blobs").skip(1).status(200).body(R"({"blobs":[{"attachmentId":"att-a"}]})")},
         {{"blobs.storageGetFails", true}},
         IdentityClientError::unreadableAnswer(),
         refetched},
    };
    for (const DownloadCase& each : cases) {
        // Plans and flags of the previous case must be gone before this one seeds, or its answers
        // would mix with theirs.
        startAfresh();
        seed(ids);
        for (const FakeSwitchPlan& plan : each.switches) fake().addSwitch(plan);
        for (const auto& [name, value] : each.flags) fake().setFlag(name, value);
        auto outcome = fetchOutcome(ids);
        // An error outcome has no ids to sort, and get_if gives null for it.
        if (auto* got = std::get_if<Ids>(&outcome)) *got = sorted(*got);
        EXPECT_EQ(outcome, each.expected) << each.name;
        EXPECT_EQ(distinct(blobSteps(fake().requests())), each.steps) << each.name;
    }
}

TEST_F(BlobDownloadTest, SixFailedLinksAreAskedForInOneInlineRequest) {
    const Ids ids = numberedIds(6);
    seed(ids);
    // Six links make two batches of downloads, four and then two. The failures of both are
    // gathered before the refetch, hence one inline request and not two.
    fake().setFlag("blobs.badLinkBytes", true);
    // std::get throws if the fetch ended in an error, which fails the test here.
    EXPECT_EQ(sorted(std::get<Ids>(fetchOutcome(ids))), sorted(ids));
    const Ids queries = idQueries();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[1].substr(0, 4), "ids=");
    Ids refetched;
    // Cuts the list at its commas. For the last id find() gives npos, which min() brings down to
    // the remaining length; remove_prefix then empties the view and ends the loop. The exact
    // "ids=" start and the compared ids also show that no delivery parameter follows.
    for (std::string_view rest = std::string_view(queries[1]).substr(4); !rest.empty();) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        refetched.emplace_back(rest.substr(0, comma));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    EXPECT_EQ(sorted(refetched), sorted(ids));

    // Known sizes split the refetch: 4,000,000 and 2,666,666 estimated bytes
    // do not share an answer.
    startAfresh();
    seed(Ids{"big", "bigger"});
    fake().setFlag("blobs.storageGetFails", true);
    const IdentityClient::BlobSizes sizes{{"big", 3'000'000}, {"bigger", 2'000'000}};
    EXPECT_EQ(sorted(std::get<Ids>(fetchOutcome({"big", "bigger"}, sizes))), (Ids{"big", "bigger"}));
    // One link request and two inline ones. Base64 grows the sizes by a third, and 6,666,666
    // estimated bytes exceed the 4,194,304 allowed for an answer.
    EXPECT_EQ(idQueries().size(), 3u);
}

TEST_F(BlobDownloadTest, AFailedGroupIsRememberedWhileTheOthersAreAsked) {
    // 250 ids: three url-delivery requests of 100, 100 and 50, which the fake
    // would refuse if they were any larger. Only the last id has a blob.
    const Ids ids = numberedIds(250, "a");
    seed(ids.back());
    // The plans are used up in the order added: the first group meets the 500, the second the 429,
    // and the third is answered normally.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").status(500).body(R"({"error":"First."})"));
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").status(429));
    // One blob that arrived is enough for the call to succeed; the failures of the two earlier
    // groups are dropped.
    EXPECT_EQ(fetchOutcome(ids), CallOutcome<Ids>(Ids{ids.back()}));
    std::vector<std::size_t> groupSizes;
    // An id list has one comma fewer than it has ids, so 99 commas stand for 100 ids. These ids
    // contain no commas of their own.
    for (const std::string& query : idQueries())
        groupSizes.push_back(static_cast<std::size_t>(std::ranges::count(query, ',')) + 1);
    EXPECT_EQ(groupSizes, (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(blobSteps(fake().requests()).back(), "storage GET");

    // Nothing came: the first failure is the call's.
    startAfresh();
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").status(500).body(R"({"error":"First."})"));
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").status(429));
    // The third group is answered without error but empty, as nothing is seeded. The 500 is
    // reported and not the later 429.
    EXPECT_EQ(fetchOutcome(ids), CallOutcome<Ids>(IdentityClientError::server("First.")));

    // A 401 ends the call, whatever came before.
    startAfresh();
    seed(ids.front());
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").skip(1).status(401));
    // The blob of the first group was already downloaded, yet it is not returned. The steps below
    // show that the third group is never asked.
    EXPECT_EQ(fetchOutcome(ids), CallOutcome<Ids>(IdentityClientError::unauthorized()));
    EXPECT_EQ(blobSteps(fake().requests()), (Steps{"linked ids", "storage GET", "linked ids"}));

    // A failed exchange is remembered like a refusal.
    startAfresh();
    // Two drops, so that a second attempt made by curl fails as well.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(2).dropBefore());
    EXPECT_EQ(fetchOutcome(Ids{"x"}), CallOutcome<Ids>(vevu::http::HttpExchangeError::Kind::connectionLost));
}

TEST_F(BlobDownloadTest, LinksAreDownloadedFourAtATimeBatchAfterBatch) {
    const Ids ids = numberedIds(8);
    seed(ids);
    // Every download of the first batch is slow, the first to arrive the
    // slowest: one after another they would take over four seconds.
    fake().addSwitch(FakeSwitchPlan("/storage/blobs/").delay(1.5));
    fake().addSwitch(FakeSwitchPlan("/storage/blobs/").count(3).delay(1.0));
    const auto start = std::chrono::steady_clock::now();
    const Ids got = std::get<Ids>(fetchOutcome(ids));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Guards the slices below, which reach four elements into the list.
    ASSERT_EQ(got.size(), 8u);
    // Within a batch in finishing order, batches in order: the second batch
    // waits for the slowest of the first.
    EXPECT_EQ(sorted(Ids(got.begin(), got.begin() + 4)), (Ids{"att-0", "att-1", "att-2", "att-3"}));
    // If a free place were filled at once, att-4 could arrive before the slow att-0 and land among
    // the first four.
    EXPECT_EQ(sorted(Ids(got.begin() + 4, got.end())), (Ids{"att-4", "att-5", "att-6", "att-7"}));
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
}

TEST_F(BlobDownloadTest, IdsAreEscapedOneByOneBetweenLiteralCommas) {
    const Ids odd{"a,b", "x&y=z", "p+q", "caf\u00e9 1", "plain-Id_0.9~"};
    seed(odd);
    EXPECT_EQ(sorted(std::get<Ids>(fetchOutcome(odd))), sorted(odd));
    // The comma inside "a,b" becomes %2C, so the service can still tell it from the commas that
    // separate ids. The é is sent as its two UTF-8 bytes, and letters, digits and "-", "_", ".",
    // "~" stay as they are.
    EXPECT_EQ(idQueries().front(), "ids=a%2Cb,x%26y%3Dz,p%2Bq,caf%C3%A9%201,plain-Id_0.9~&delivery=url");
}

TEST_F(BlobDownloadTest, ASharedBrainIsNamedInEveryRequest) {
    seedSharedBrain("brain-42", "att-a");
    // Failing storage forces the inline refetch, so that both kinds of request are seen to name
    // the brain.
    fake().setFlag("blobs.storageGetFails", true);
    EXPECT_EQ(std::get<Ids>(fetchOutcome({"att-a"}, {}, "brain-42")), Ids{"att-a"});
    // The brain's value is escaped more strictly than the ids: its hyphen becomes %2D, while a
    // hyphen in an id is left alone.
    EXPECT_EQ(idQueries(), (Ids{"ids=att-a&delivery=url&shared=brain%2D42", "ids=att-a&shared=brain%2D42"}));

    // The account's own file of that id.
    seed(Ids{"att-a"});
    fake().clearRequests();
    // An empty brain id counts as none, and no shared parameter is sent. The reseeded att-a has a
    // different envelope from the brain's file, so an answer from the wrong holder would fail the
    // check in checkedIds.
    EXPECT_EQ(std::get<Ids>(fetchOutcome({"att-a"}, {}, "")), Ids{"att-a"});
    EXPECT_EQ(idQueries(), (Ids{"ids=att-a&delivery=url", "ids=att-a"}));
}

// An empty list is answered locally at each of the three levels: the whole fetch, one group, and
// the downloads of a link answer.
TEST_F(BlobDownloadTest, NoIdsMakeNoRequest) {
    EXPECT_TRUE(client->fetchBlobs({}, {}).empty());
    EXPECT_TRUE(client->fetchBlobGroup({}, {}, std::nullopt).empty());
    EXPECT_TRUE(client->downloadLinkedBlobs({}).blobs.empty());
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(BlobDownloadTest, WithoutASessionNothingIsSent) {
    // The id need not be seeded, because the missing session is noticed before a request is made.
    client->clearSession();
    EXPECT_EQ(identityErrorOf([&] { (void)client->fetchBlobs({"att-a"}, {}); }), IdentityClientError::unauthorized());
    EXPECT_EQ(identityErrorOf([&] { (void)client->fetchBlobGroup({"att-a"}, {}, std::nullopt); }),
              IdentityClientError::unauthorized());
    EXPECT_TRUE(fake().requests().empty());
}

}  // namespace
