// Ids that go into the shared-brain calls' paths come from other accounts'
// devices: each must stay one path segment, and a "." or ".." must never
// reach the service, where it would name another endpoint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SharedBrainServiceFixture.hpp"
#include "shared/SharedBrainInviteCalls.hpp"
#include "shared/SharedTodoCalls.hpp"
#include "support/BlobFixtures.hpp"

namespace vevu {
namespace {

using fixtures::identityErrorOf;
using Strings = std::vector<std::string>;

class SharedBrainPaths : public fixtures::SharedBrainServiceTest {
protected:
    // Method and path (and query) of every request, as sent; storage
    // addresses left out.
    static Strings sent() {
        Strings lines;
        for (const auto& request : fake().requests()) {
            lines.push_back(request.method + " " + request.path + (request.query ? "?" + *request.query : ""));
        }
        return lines;
    }

    // Every call of this area with the brain and attachment ids; failures
    // of the answers do not matter here.
    std::vector<std::function<void()>> callsWith(const std::string& brainId, const std::string& attachmentId) {
        SharedBrainInvites::MembersBody body;
        body.snapshot = JSONValue(JSONObject());
        body.keyEpoch = 2;
        body.resealId = "r";
        return {
            [=, this] { (void)putSharedBrainRecords(*client, brainId, 1, 2, {}); },
            [=, this] { (void)markSharedBrainSeen(*client, brainId, 1); },
            [=, this] { (void)stageResealedFile(*client, brainId, attachmentId, "n", 1, file, 2, "r"); },
            [=, this] { (void)updateSharedBrainMembers(*client, brainId, body); },
        };
    }

    CipherEnvelope file = fixtures::sealedEnvelope(20, 1);
};

TEST_F(SharedBrainPaths, EveryIdIsOneSegmentOfItsPath) {
    answerEverything();
    const std::string brainId = "team/1?x=y#z%41 \u00e9";
    const std::string attachmentId = "att/../2?#% \u00fc";
    const std::string brain = "team%2F1%3Fx=y%23z%2541%20%C3%A9";
    const std::string attachment = "att%2F..%2F2%3F%23%25%20%C3%BC";
    for (const auto& call : callsWith(brainId, attachmentId)) {
        try {
            call();
        } catch (const std::exception&) {
            // The answers are beside the point.
        }
    }
    EXPECT_EQ(sent(),
              (Strings{"PUT /v1/shared-brains/" + brain + "/records", "POST /v1/shared-brains/" + brain + "/seen",
                       "POST /v1/shared-brains/" + brain + "/blobs/" + attachment + "/upload",
                       "PUT /v1/shared-brains/" + brain + "/blobs/" + attachment,
                       "PUT /v1/shared-brains/" + brain + "/members"}));

    fake().clearRequests();
    try {
        (void)fetchSharedFiles(*client, brainId, {attachmentId}, {});
    } catch (const std::exception&) {}
    const Strings files = sent();
    ASSERT_FALSE(files.empty());
    EXPECT_NE(files[0].find("shared=team%2F1%3Fx%3Dy%23z%2541%20%C3%A9"), std::string::npos) << files[0];
}

TEST_F(SharedBrainPaths, ADotSegmentIdIsRefusedBeforeAnythingIsSent) {
    answerEverything();
    for (const auto& [brainId, attachmentId] :
         std::vector<std::pair<std::string, std::string>>{{".", "att-1"}, {"..", "att-1"}, {"s1", "."}, {"s1", ".."}}) {
        const auto calls = callsWith(brainId, attachmentId);
        // The attachment id is in the staging call's path only.
        const std::size_t first = brainId == "s1" ? 2 : 0;
        const std::size_t last = brainId == "s1" ? 3 : calls.size();
        for (std::size_t i = first; i < last; ++i) {
            const auto error = identityErrorOf(calls[i]);
            ASSERT_TRUE(error) << brainId << " " << attachmentId << " call " << i;
            EXPECT_EQ(error->kind(), IdentityClientError::Kind::transport) << brainId << " call " << i;
        }
    }
    EXPECT_EQ(sent(), Strings{});
}

}  // namespace
}  // namespace vevu
