// What the mailbox pull tests stand on: the fake's mailbox for the account,
// a real ingest client on it, and a vault of the test's own that records what
// the pull files and answers whether a capture is filed.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "IngestTestSupport.hpp"
#include "inlets/ingest/MailboxAttempts.hpp"
#include "inlets/ingest/MailboxPull.hpp"
#include "storage/MemorySettingsStore.hpp"

namespace vevu::fixtures::ingest {

inline constexpr const char* kBrain = "brain-inbox";
inline constexpr const char* kDeviceWord = "computer";

// A vault as far as the pull sees it: the capture keys filed, in order, and
// whether the next seal of a text succeeds.
struct PullVault {
    std::vector<CaptureRequest> filed;
    std::set<std::string> keys;
    std::vector<std::string> notices;
    std::vector<std::string> sealedAsked;
    // The texts whose seal fails; everything else is stored.
    std::set<std::string> failing;

    MailboxPull::Handlers handlers() {
        return {
            .isSealed =
                [this](const std::string& key) {
                    sealedAsked.push_back(key);
                    return keys.contains(key);
                },
            .seal =
                [this](const CaptureRequest& request) {
                    if (failing.contains(request.raw)) return false;
                    filed.push_back(request);
                    keys.insert(*request.externalId);
                    return true;
                },
            .gaveUp = [this](const std::string& notice) { notices.push_back(notice); },
        };
    }
};

class MailboxPullTest : public IngestTest {
protected:
    void SetUp() override {
        IngestTest::SetUp();
        client = makeClient();
    }

    std::vector<std::string> pull() {
        return MailboxPull::run(*client, kBrain, settings, kDeviceWord, vault.handlers());
    }

    // The ids the fake saw claimed since the last clearRequests, in order.
    static std::vector<std::string> claimedIds() {
        std::vector<std::string> ids;
        for (const auto& request : fake().requests()) {
            if (request.path == "/v1/claim") ids.push_back(*JSONValue::parse(request.body).find("id")->stringValue());
        }
        return ids;
    }

    // The ids of the items still waiting in the fake's mailbox.
    std::vector<std::string> waitingIds() const {
        std::vector<std::string> ids;
        for (const JSONValue& item : mailboxItems()) {
            const JSONValue* id = item.find("id");
            ids.push_back(id && id->stringValue() ? *id->stringValue() : "(no id)");
        }
        return ids;
    }

    MailboxAttempts attempts() const { return MailboxAttempts::load(settings); }

    std::unique_ptr<IngestClient> client;
    MemorySettingsStore settings;
    PullVault vault;
};

}  // namespace vevu::fixtures::ingest
