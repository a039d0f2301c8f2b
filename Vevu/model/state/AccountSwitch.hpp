// A completed sign-in as another account, held until the user confirms it
// replaces what this computer holds.
//
// It has no equality on purpose: the model's field holding it tells its
// observers of every store, an equal record included, so a second identical
// sign-in asks again.
#pragma once

#include <cstdint>

#include "identity/AccountAnswers.hpp"

namespace vevu {

struct AccountSwitch {
    LoginResponse result;       // the new sign-in: session token and account
    std::int64_t unsynced = 0;  // local changes of the account held here that the switch would delete
    bool clears = false;        // the switch signs this computer out of the account held here
    bool link = false;          // the sign-in came from an e-mail link not requested on this computer
};

}  // namespace vevu
