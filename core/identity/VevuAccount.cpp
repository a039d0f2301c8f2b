/*
 * Converts the account between JSON and its struct and compares two accounts. Reading, writing and
 * comparing each list the fields by hand, and the compiler does not notice one left out: a field
 * missing from reading or writing is lost when the account is stored and loaded again, and one
 * missing from the comparison lets a changed account pass as equal.
 */
#include "identity/VevuAccount.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

VevuAccount VevuAccount::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    VevuAccount account;
    // The two required keys are read first, so an account without them fails before an optional
    // key is looked at.
    account.id = in.required<std::string>("id");
    account.email = in.required<std::string>("email");
    account.handle = in.optional<std::string>("handle");
    account.ingestEmail = in.optional<std::string>("ingestEmail");
    account.ingestToken = in.optional<std::string>("ingestToken");
    account.timeZone = in.optional<std::string>("timeZone");
    account.emailVerified = in.optional<bool>("emailVerified");
    // An absent list and an empty one stay distinct: the first has no value, the second holds zero
    // passkeys.
    account.passkeys = in.optional<std::vector<AccountPasskey>>("passkeys");
    account.phone = in.optional<std::string>("phone");
    account.phoneVerified = in.optional<bool>("phoneVerified");
    account.pendingPhone = in.optional<std::string>("pendingPhone");
    account.smsOptedOut = in.optional<bool>("smsOptedOut");
    account.smsNumber = in.optional<std::string>("smsNumber");
    account.smsDisplay = in.optional<std::string>("smsDisplay");
    account.reviewDemo = in.optional<bool>("reviewDemo");
    return account;
}

// The result includes ingestToken when it is set, so this JSON is as secret as the token and must
// not be logged. The 15 given to the builder matches the number of keys added below.
JSONValue VevuAccount::toJSON() const {
    return JSONObjectBuilder(15)
        .add("id", id)
        .add("email", email)
        .addIfPresent("handle", handle)
        .addIfPresent("ingestEmail", ingestEmail)
        .addIfPresent("ingestToken", ingestToken)
        .addIfPresent("timeZone", timeZone)
        .addIfPresent("emailVerified", emailVerified)
        .addIfPresent("passkeys", passkeys)
        .addIfPresent("phone", phone)
        .addIfPresent("phoneVerified", phoneVerified)
        .addIfPresent("pendingPhone", pendingPhone)
        .addIfPresent("smsOptedOut", smsOptedOut)
        .addIfPresent("smsNumber", smsNumber)
        .addIfPresent("smsDisplay", smsDisplay)
        .addIfPresent("reviewDemo", reviewDemo)
        .build();
}

// Texts go through textEqual, so an "é" stored as one code point equals an "e" with a combining
// accent; flags and passkeys use their own equality.
bool operator==(const VevuAccount& a, const VevuAccount& b) {
    return textEqual(a.id, b.id) && textEqual(a.email, b.email) && textEqual(a.handle, b.handle) &&
           textEqual(a.ingestEmail, b.ingestEmail) && textEqual(a.ingestToken, b.ingestToken) &&
           textEqual(a.timeZone, b.timeZone) && a.emailVerified == b.emailVerified && a.passkeys == b.passkeys &&
           textEqual(a.phone, b.phone) && a.phoneVerified == b.phoneVerified &&
           textEqual(a.pendingPhone, b.pendingPhone) && a.smsOptedOut == b.smsOptedOut &&
           textEqual(a.smsNumber, b.smsNumber) && textEqual(a.smsDisplay, b.smsDisplay) && a.reviewDemo == b.reviewDemo;
}

}  // namespace vevu
