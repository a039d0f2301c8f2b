/*
 * Issues and checks the secrets that sign an account in. mailLink and textCode make a secret and
 * put a message holding it in the outbox; consumeLink and consumeCode look it up and erase it, so
 * it works once. Nothing here marks the store as changed: the sign-in routes call markChanged
 * after a change, and that is what gets it saved.
 */
#include "FakeSignInStore.hpp"

#include <cstdint>

#include "FakeState.hpp"
#include "FakeStringMaps.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "platform/crypto/Random.hpp"

namespace vevu::fake {

namespace {

// Six decimal digits from the system's random source.
std::string sixDigits() {
    // The first byte becomes the highest, and the remainder keeps the last six decimal digits.
    // Bytes 0, 0, 1, 2 give 258, padded to "000258". A remainder is at most 999999, so the padding
    // length cannot drop below zero.
    const auto bytes = crypto::randomBytes(4);
    std::uint32_t value = 0;
    for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
    std::string code = std::to_string(value % 1000000);
    return std::string(6 - code.size(), '0') + code;
}

}  // namespace

void FakeSignInStore::setPassword(const std::string& accountId, std::string password) {
    passwords_.insert_or_assign(accountId, std::move(password));
}

bool FakeSignInStore::passwordMatches(std::string_view accountId, std::string_view password) const {
    // An account without a stored password matches nothing, not even an empty password.
    const auto found = passwords_.find(accountId);
    return found != passwords_.end() && found->second == password;
}

std::string FakeSignInStore::mailLink(const std::string& accountId, const std::string& email) {
    std::string token = FakeState::newToken();
    std::string link = std::string(kLinkPrefix) + token;
    // Keyed by token, so links mailed to the account earlier stay usable beside this one.
    links_.emplace(token, accountId);
    outbox_.push_back(JSONObjectBuilder(5)
                          .add("kind", "mail")
                          .add("to", email)
                          .add("accountId", accountId)
                          .add("link", link)
                          .add("token", token)
                          .build());
    return link;
}

std::optional<std::string> FakeSignInStore::consumeLink(std::string_view token) {
    const auto found = links_.find(token);
    if (found == links_.end()) return std::nullopt;
    // Copied out first, since the erase destroys the entry.
    std::string accountId = found->second;
    links_.erase(found);
    return accountId;
}

void FakeSignInStore::textCode(const std::string& accountId, const std::string& phone) {
    std::string code = sixDigits();
    outbox_.push_back(JSONObjectBuilder(4)
                          .add("kind", "text")
                          .add("to", phone)
                          .add("accountId", accountId)
                          .add("code", code)
                          .build());
    // An account has one pending code: a new text replaces it. The move comes last because the
    // outbox message reads the code.
    codes_.insert_or_assign(accountId, std::move(code));
}

bool FakeSignInStore::consumeCode(std::string_view accountId, std::string_view code) {
    const auto found = codes_.find(accountId);
    // A wrong code leaves the pending one in place for another try.
    if (found == codes_.end() || found->second != code) return false;
    codes_.erase(found);
    return true;
}

void FakeSignInStore::dropCode(std::string_view accountId) {
    if (const auto found = codes_.find(accountId); found != codes_.end()) codes_.erase(found);
}

void FakeSignInStore::forget(std::string_view accountId) {
    if (const auto found = passwords_.find(accountId); found != passwords_.end()) passwords_.erase(found);
    // The account id is the value here, not the key, so the whole map is searched.
    std::erase_if(links_, [accountId](const auto& link) { return link.second == accountId; });
    dropCode(accountId);
}

JSONValue FakeSignInStore::save() const {
    return JSONObjectBuilder(4)
        .add("passwords", stringMapJSON(passwords_))
        .add("links", stringMapJSON(links_))
        .add("codes", stringMapJSON(codes_))
        .add("outbox", outbox_)
        .build();
}

void FakeSignInStore::load(const JSONValue& saved) {
    const JSONObjectReader in(saved);
    // loadStringMap emplaces, which keeps an existing entry, so old entries must go first.
    reset();
    loadStringMap(in, "passwords", passwords_);
    loadStringMap(in, "links", links_);
    loadStringMap(in, "codes", codes_);
    outbox_ = in.required<std::vector<JSONValue>>("outbox");
}

void FakeSignInStore::reset() {
    passwords_.clear();
    links_.clear();
    codes_.clear();
    outbox_.clear();
}

}  // namespace vevu::fake
