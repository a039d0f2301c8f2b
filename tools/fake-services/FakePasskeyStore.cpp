#include "FakePasskeyStore.hpp"

#include "FakeState.hpp"
#include "FakeStringMaps.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

std::string FakePasskeyStore::issueChallenge(std::optional<std::string> accountId) {
    std::string challenge = FakeState::newToken();
    challenges_.emplace(challenge, accountId.value_or(""));
    return challenge;
}

bool FakePasskeyStore::takeChallenge(std::string_view challenge, const std::optional<std::string>& accountId) {
    const auto found = challenges_.find(challenge);
    if (found == challenges_.end() || found->second != accountId.value_or("")) return false;
    challenges_.erase(found);
    return true;
}

void FakePasskeyStore::addCredential(const std::string& credentialId, const std::string& accountId) {
    credentials_.insert_or_assign(credentialId, accountId);
}

const std::string* FakePasskeyStore::accountOf(std::string_view credentialId) const {
    const auto found = credentials_.find(credentialId);
    return found == credentials_.end() ? nullptr : &found->second;
}

bool FakePasskeyStore::removeCredential(std::string_view credentialId) {
    const auto found = credentials_.find(credentialId);
    if (found == credentials_.end()) return false;
    credentials_.erase(found);
    return true;
}

void FakePasskeyStore::forget(std::string_view accountId) {
    std::erase_if(credentials_, [accountId](const auto& credential) { return credential.second == accountId; });
    std::erase_if(challenges_, [accountId](const auto& challenge) { return challenge.second == accountId; });
}

JSONValue FakePasskeyStore::save() const {
    return JSONObjectBuilder(2)
        .add("challenges", stringMapJSON(challenges_))
        .add("credentials", stringMapJSON(credentials_))
        .build();
}

void FakePasskeyStore::load(const JSONValue& saved) {
    const JSONObjectReader in(saved);
    reset();
    loadStringMap(in, "challenges", challenges_);
    loadStringMap(in, "credentials", credentials_);
}

void FakePasskeyStore::reset() {
    challenges_.clear();
    credentials_.clear();
}

}  // namespace vevu::fake
