// Answers of a hostile or broken service to the pull, the push and the blob
// upload pass: each gives a clear error (or the blob outcome the pass
// defines) and leaves the caller's vault and state as they were.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "RecordPushFixture.hpp"
#include "identity/IdentityClientError.hpp"
#include "platform/http/HttpExchangeError.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::attachmentRow;
using recordsync::noteRow;
using recordsync::vaultOf;
using ExchangeKind = http::HttpExchangeError::Kind;
using Failure = std::variant<IdentityClientError, ExchangeKind>;

// A plan answering `status` with the body, for the record log's requests of
// the method.
FakeSwitchPlan answering(const char* method, int status, std::string body, int repeat = 1) {
    // The count of 5 lets the same answer meet repeated requests, so a retry doesn't slip past the
    // plan to the fake's normal answer.
    return FakeSwitchPlan("/v1/sync/records").method(method).count(5).status(status).body(std::move(body), repeat);
}

struct Hostile {
    const char* name;
    FakeSwitchPlan plan;
    // Either a whole IdentityClientError or just the kind of an exchange error, so that one
    // comparison serves both.
    Failure failure;
};

// The method picks the requests the plans answer and also the error expected of the 409. The first
// body is 12 + 65,536 = 65,548 bytes, repeated 32 times: 2,097,536 bytes. The second opens 100,000
// arrays, which the reader must refuse by depth.
std::vector<Hostile> hostileAnswers(const char* method) {
    const IdentityClientError unreadable = IdentityClientError::unreadableAnswer();
    return {
        {"a body past the cap", answering(method, 200, R"({"records":[)" + std::string(1 << 16, ' '), 32),
         ExchangeKind::answerTooLarge},
        {"JSON nested past the reader's limit", answering(method, 200, std::string(100'000, '[')), unreadable},
        {"a member of the wrong type", answering(method, 200, R"({"head":"7","revision":[],"records":{}})"),
         unreadable},
        {"records without ids", answering(method, 200, R"({"head":3,"records":[{"collection":"notes"}]})"), unreadable},
        {"a conflict page whose records lack ids",
         answering(method, 409, R"({"conflict":true,"head":3,"records":[{"collection":"notes","payload":{}}]})"),
         // Only a write takes a conflict as an answer; a read is refused.
         std::string_view(method) == "PUT" ? unreadable : IdentityClientError::conflict()},
    };
}

// Turns what the call throws into a value that can be compared with the expected failure.
// Exceptions of other types are not caught and fail the test by themselves.
Failure failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const IdentityClientError& error) {
        return error;
    } catch (const http::HttpExchangeError& error) {
        return error.kind();
    }
    // ADD_FAILURE records the failure but doesn't leave the function, so a value must still be
    // returned. No case expects ExchangeKind::failed, so the caller's comparison fails as well.
    ADD_FAILURE() << "no failure";
    return ExchangeKind::failed;
}

class HostileSyncAnswers : public RecordPushTest {
protected:
    // The reference values: each test hands copies to the engine and then compares them with these
    // two members.
    const VaultSnapshot local = vaultOf(R"({"revision":1,"notes":[)" + noteRow("n1", 10) + "]}");
    const RecordSyncState state = settledState();

    void expectUnchanged(const VaultSnapshot& snapshot, const RecordSyncState& kept) const {
        EXPECT_EQ(snapshot, local);
        EXPECT_EQ(kept, state);
    }
};

TEST_F(HostileSyncAnswers, APushGivesAClearErrorAndChangesNothing) {
    for (const Hostile& c : hostileAnswers("PUT")) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // Puts a row on the service that the local vault lacks, so the push runs against a log
        // that is not empty.
        appendRecords({recordText("notes", "n0", noteRow("n0", 5))});
        fake().addSwitch(c.plan);
        const VaultSnapshot snapshot = local;
        const RecordSyncState kept = state;
        EXPECT_EQ(failureOf([&] { (void)engine.push(snapshot, kept, false, {}); }), c.failure);
        expectUnchanged(snapshot, kept);
    }
}

TEST_F(HostileSyncAnswers, APullGivesAClearErrorAndChangesNothing) {
    for (const Hostile& c : hostileAnswers("GET")) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // Rows the local vault lacks give the pull a page to ask for after its head request.
        appendRecords({recordText("notes", "n0", noteRow("n0", 5)), recordText("notes", "n2", noteRow("n2", 5))});
        // The head request goes through; the page is hostile.
        FakeSwitchPlan plan = c.plan;
        // The case is const, so the skip is set on a copy of its plan. Without the skip the bad
        // answer would meet the head request and the page would go untested.
        fake().addSwitch(plan.skip(1));
        const VaultSnapshot snapshot = local;
        const RecordSyncState kept = state;
        EXPECT_EQ(failureOf([&] { (void)engine.pull(snapshot, kept, 0, false); }), c.failure);
        expectUnchanged(snapshot, kept);
    }
}

// The service grants the upload but names an address that is not a web one. The pass must not
// follow it, nor count the blob as failed: it sends the bytes to the service itself.
TEST_F(HostileSyncAnswers, ATicketAddressOfAnotherSchemeSendsTheBlobTheInlineWay) {
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/storage", "gopher://x"}) {
        SCOPED_TRACE(address);
        startAfresh();
        fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs/a1/upload")
                             .status(200)
                             .json(JSONObject{{"upload", "handle-1"}, {"url", address}}));
        const VaultSnapshot vault = vaultOf(R"({"attachments":[)" + attachmentRow("a1", "n1") + "]}");
        const RecordSyncResult result = engine.uploadBlobs(vault, state);
        // The blob counts as stored, as it would after an upload to a storage address.
        EXPECT_EQ(result.state.serverBlobIds, StringSet{"a1"});
        EXPECT_EQ(blobsOnFake().count("a1"), 1u);
        // Set once a PUT to the blob's own path is seen. It is checked after the loop because
        // other requests, such as the one for the ticket, are in the list too.
        bool inline_ = false;
        for (const CapturedRequest& request : fake().requests()) {
            if (request.method == "PUT" && request.path == "/v1/sync/blobs/a1") inline_ = true;
            EXPECT_FALSE(request.path.starts_with("/storage/")) << "nothing goes to a storage address";
        }
        EXPECT_TRUE(inline_);
    }
}

}  // namespace
}  // namespace vevu::fixtures
