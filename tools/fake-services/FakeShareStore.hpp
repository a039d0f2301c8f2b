// The share-links area's state: each account's public links to its
// thoughts, as a test set them.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakeShareStore : public FakeStore {
public:
    static constexpr const char* kName = "shares";

    // The account's links, each an object as given ("id", "noteId",
    // "expiresAt"?, ...), in the order set.
    [[nodiscard]] const JSONArray& linksOf(std::string_view accountId) const;
    void setLinks(const std::string& accountId, JSONArray links);
    // Removes the account's link of that id; false when it has none.
    bool remove(std::string_view accountId, std::string_view linkId);

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override;

private:
    std::map<std::string, JSONArray, std::less<>> links_;
};

}  // namespace vevu::fake
