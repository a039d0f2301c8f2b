// A round, a queued write or a filing that found, after one of its waits,
// that the account's local data was wiped meanwhile (a sign-out, a reset):
// it dropped its result and wrote nothing. Shown nowhere.
#pragma once

#include <stdexcept>

namespace vevu {

class AccountChangedError : public std::runtime_error {
public:
    AccountChangedError() : std::runtime_error("the account's local data was wiped during the work") {}
};

}  // namespace vevu
