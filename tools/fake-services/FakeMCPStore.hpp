// The hosted-MCP area of each account: the publish settings of its brains,
// its tokens and connections (without their secrets, which the service hands
// out once), and the AI writes waiting for its vault (kept exactly as a test
// filled them, any JSON).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

struct FakeMCPAccount {
    std::vector<JSONObject> brains;  // {"brainId", "name", "publishShape", "includeBody", "updatedAt"}
    std::vector<JSONObject>
        tokens;  // {"id", "label", "createdAt", "canWrite", "writeBrainIds"?, "webhookUrl"?, "webhookSecret"?}
    std::vector<JSONValue> writes;

    // The entry whose string member `key` is `id`; nullptr when none.
    [[nodiscard]] static JSONObject* find(std::vector<JSONObject>& entries, std::string_view key, std::string_view id);
    // Removes the writes whose "id" is `id`; the number removed.
    std::size_t discardWrite(std::string_view id);

    [[nodiscard]] JSONValue toJSON() const;
    static FakeMCPAccount fromJSON(const JSONValue& json);
};

class FakeMCPStore : public FakeStore {
public:
    static constexpr const char* kName = "mcp";

    // The account's area, made empty on first use.
    [[nodiscard]] FakeMCPAccount& account(const std::string& accountId) { return accounts_[accountId]; }

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override { accounts_.clear(); }

private:
    std::map<std::string, FakeMCPAccount, std::less<>> accounts_;
};

}  // namespace vevu::fake
