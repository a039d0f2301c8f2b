// One pull of the ingest mailbox: every waiting message becomes one capture
// in the vault, filed by the caller, claimed first so that only one device
// files it, and acknowledged so that the service drops it. A message that
// fails to file MailboxAttempts::limit times on this device is left in the
// mailbox and named once in a notice.
//
// The pull knows nothing of the vault: the caller hands in the test whether
// a capture is already filed, the filing itself, and where the notice goes.
// Two pulls must not overlap: the attempts table is read at the start of a
// pull and written at its end.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/CaptureRequest.hpp"
#include "inlets/ingest/MailboxServer.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu::MailboxPull {

struct Handlers {
    // Whether a capture with this key (an item id or client id) is in the
    // vault already.
    std::function<bool(const std::string& key)> isSealed;
    // Files one capture; true when it was stored.
    std::function<bool(const CaptureRequest& request)> seal;
    // Receives the give-up notice.
    std::function<void(const std::string& notice)> gaveUp;
};

// Pulls once. In the service's order, each item:
// - without text (absent or empty; white space is text) is acknowledged
//   without a claim;
// - whose id or capture key (its client id, else its id) the vault holds is
//   acknowledged without filing;
// - given up on (MailboxAttempts::limit failures) is skipped and left waiting;
// - is claimed, and skipped without counting when the claim fails or throws;
// - is filed into `defaultBrainId` as a capture keyed by its capture key
//   (source email or sms by its channel, api otherwise; its createdAt), then
//   acknowledged, or counted as a failed attempt when seal answers false.
//
// Then the acknowledgement (empty too), and, whether it succeeded or threw,
// the attempts table is saved to `settings` and, when an item was given up
// on in this pull, `gaveUp` receives once the notice for every item given
// up on, naming `device`.
//
// Returns the acknowledged ids in the service's order. Throws what
// server.pending() throws (nothing else happens then) and what server.ack()
// throws. The handlers are the caller's and must not throw; one that does
// ends the pull with nothing saved.
[[nodiscard]] std::vector<std::string> run(MailboxServer& server, const std::string& defaultBrainId,
                                           SettingsStore& settings, std::string_view device, const Handlers& handlers);

}  // namespace vevu::MailboxPull
