// The end of one record sync round: the round completed, the account's vault
// on the service is still one whole-vault snapshot (the caller takes the
// whole-snapshot way), or the round stopped at an error, passed on as thrown.
#pragma once

#include <exception>
#include <utility>

namespace vevu {

struct RecordSyncOutcome {
    enum class Kind {
        synced,
        legacy,
        failed,
    };

    Kind kind = Kind::synced;
    std::exception_ptr error;  // set for `failed` only

    [[nodiscard]] static RecordSyncOutcome synced() { return {Kind::synced, nullptr}; }
    [[nodiscard]] static RecordSyncOutcome legacy() { return {Kind::legacy, nullptr}; }
    [[nodiscard]] static RecordSyncOutcome failed(std::exception_ptr error) { return {Kind::failed, std::move(error)}; }
};

}  // namespace vevu
