/*
 * Builds the web pages' addresses from the web origin the caller passes in, so the links follow
 * whichever host is in use, while the mail link rests on a built-in address.
 */
#include "identity/PublicLinks.hpp"

namespace vevu::PublicLinks {

url::Url privacyURL(const url::Url& webOrigin) {
    return webOrigin.appendingPathComponent("site").appendingPathComponent("privacy");
}

url::Url termsURL(const url::Url& webOrigin) {
    return webOrigin.appendingPathComponent("site").appendingPathComponent("terms");
}

std::string supportURL() { return "mailto:" + std::string(supportEmail); }

std::string localReminderCopy(const url::Url& webOrigin) {
    return "There is no extra reminder switch. The time is in the sentence: “remind me to call Marla in 10 minutes” "
           "or “tomorrow at 9am”. That creates a suggested todo and a notification on this phone. The banner also "
           "appears while Vevu is open. A date without a time uses 8:00 AM unless you change that default on " +
           webOrigin.host() + ". Text and email reminders are chosen there. This phone does not send those.";
}

}  // namespace vevu::PublicLinks
