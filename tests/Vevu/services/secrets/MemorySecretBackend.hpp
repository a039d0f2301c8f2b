// A secret backend in memory for the secret store's tests: it holds what it
// is given, writes every call to a journal the test shares between
// backends ("keyring read session", "file add session", ...), and answers a
// chosen status for chosen calls instead of doing them.
//
//     std::vector<std::string> journal;
//     MemorySecretBackend keyring("keyring", journal);
//     keyring.answers["read wrap-kek"] = secrets::status::cancelled;
//     keyring.answerEverything = secrets::status::noSecretService;   // as if no keyring ran
//     keyring.nextAnswers["read session"] = {secrets::status::noSuchItem};   // the next read only
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/services/secrets/SecretBackend.hpp"

namespace vevu::fixtures {

class MemorySecretBackend final : public secrets::SecretBackend {
public:
    MemorySecretBackend(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}

    // "<operation> <account>" -> the status that call answers, undone.
    std::map<std::string, int, std::less<>> answers;
    // Answers every call, undone.
    std::optional<int> answerEverything;
    // "<operation> <account>" -> statuses that the next such calls answer,
    // one each, before the call is done again.
    std::map<std::string, std::vector<int>, std::less<>> nextAnswers;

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

    int add(std::string_view account, const crypto::SecretString& value) override {
        if (const auto answer = answerFor("add", account)) return *answer;
        items_.insert_or_assign(std::string(account), value.clone());
        return secrets::status::found;
    }
    secrets::SecretRead read(std::string_view account) override {
        if (const auto answer = answerFor("read", account)) return {*answer, std::nullopt};
        const auto found = items_.find(account);
        if (found == items_.end()) return {secrets::status::noSuchItem, std::nullopt};
        return {secrets::status::found, found->second.clone()};
    }
    int remove(std::string_view account) override {
        if (const auto answer = answerFor("remove", account)) return *answer;
        const auto found = items_.find(account);
        if (found == items_.end()) return secrets::status::noSuchItem;
        items_.erase(found);
        return secrets::status::found;
    }

private:
    std::optional<int> answerFor(std::string_view operation, std::string_view account) {
        std::string call = std::string(operation) + " " + std::string(account);
        journal_.push_back(name_ + " " + call);
        if (answerEverything) return answerEverything;
        if (const auto next = nextAnswers.find(call); next != nextAnswers.end() && !next->second.empty()) {
            const int answer = next->second.front();
            next->second.erase(next->second.begin());
            return answer;
        }
        if (const auto found = answers.find(call); found != answers.end()) return found->second;
        return std::nullopt;
    }

    std::string name_;
    std::vector<std::string>& journal_;
    std::map<std::string, crypto::SecretString, std::less<>> items_;
};

}  // namespace vevu::fixtures
