// A key store in memory for the app model's tests: it holds what it is
// given, records every call, and fails every call on demand.
//
//     fixtures::FakeKeyStore keys;
//     keys.hold(KeyStore::sessionAccount, "sess-1");
//     keys.failure = KeyStoreError::Kind::unavailable;   // every read, write and erase fails
//     ... keys.calls == {"read session", "write session"} ...
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/ports/KeyStore.hpp"

namespace vevu::fixtures {

class FakeKeyStore final : public KeyStore {
public:
    // Makes every primitive fail with this kind.
    std::optional<KeyStoreError::Kind> failure;
    // "read <account>", "write <account>", "erase <account>", in order.
    std::vector<std::string> calls;

    void hold(std::string_view account, std::string_view value) {
        items_.insert_or_assign(std::string(account), crypto::SecretString(value));
    }
    // A plain copy of the item, for comparisons.
    [[nodiscard]] std::optional<std::string> item(std::string_view account) const {
        const auto found = items_.find(account);
        if (found == items_.end()) return std::nullopt;
        return std::string(found->second.view());
    }
    [[nodiscard]] std::size_t size() const noexcept { return items_.size(); }

protected:
    std::optional<crypto::SecretString> read(std::string_view account) override {
        record("read", account);
        const auto found = items_.find(account);
        if (found == items_.end()) return std::nullopt;
        return found->second.clone();
    }
    void write(std::string_view account, const crypto::SecretString& data) override {
        record("write", account);
        items_.insert_or_assign(std::string(account), data.clone());
    }
    void erase(std::string_view account) override {
        record("erase", account);
        if (const auto found = items_.find(account); found != items_.end()) items_.erase(found);
    }

private:
    void record(std::string_view what, std::string_view account) {
        calls.push_back(std::string(what) + " " + std::string(account));
        if (failure) throw KeyStoreError(*failure);
    }

    std::map<std::string, crypto::SecretString, std::less<>> items_;
};

}  // namespace vevu::fixtures
