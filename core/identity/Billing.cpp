/*
 * Builds the web pages' addresses for subscribing and managing the account, and decides from a
 * store country whether a subscribe link may be shown.
 */
#include "identity/Billing.hpp"

#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::Billing {

url::Url subscribeURL(const url::Url& webOrigin) { return webOrigin.appendingPathComponent("subscribe"); }

url::Url accountURL(const url::Url& webOrigin) {
    return webOrigin.appendingPathComponent("settings").appendingPathComponent("account");
}

bool allowsWebSubscribeCTA(const std::optional<std::string>& countryCode) {
    // Only an absent code becomes "USA"; " us" ends as "US" and is allowed, while "" stays empty
    // and is refused.
    const std::string code = text::uppercased(text::trimSpacesAndLineEnds(countryCode.value_or("USA")));
    return code == "USA" || code == "US";
}

std::optional<std::string> storefrontCountry() { return std::nullopt; }

}  // namespace vevu::Billing
