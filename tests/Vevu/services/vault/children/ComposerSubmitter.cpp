// The child process of the composer submit kill test: an app model over the
// production local vault store, signed in to the fake identity service,
// that takes the account's vault, submits a typed draft with one pending
// file from the composer and prints the note's id the moment the submit has
// returned; the test kills it then.
//
//   ComposerSubmitter <data folder> <service origin> <session token> <draft>
//       prints the filed note's id, then waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"

int main(int argc, char** argv) {
    using namespace vevu;
    if (argc != 5) return 2;
    fixtures::AppModelParts parts;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(argv[2]);
    AppModel model(parts.services(endpoints, std::make_unique<LocalVaultStore>(argv[1])));
    model.identity->setSessionToken(crypto::SecretString(argv[3]));
    model.signedIn.set(true);
    model.dek.set(fixtures::keyOf(3));
    if (parts.rt.run(model.syncRecords(false)).kind != RecordSyncOutcome::Kind::synced) return 3;

    const std::string draft = argv[4];
    model.updateCaptureDraft(draft, static_cast<std::int64_t>(draft.size()));
    model.addIncomingFiles({IncomingAttachment{.filename = "quote.txt",
                                               .mimeType = "text/plain",
                                               .bytes = {0x31},
                                               .transcript = std::nullopt,
                                               .durationMs = std::nullopt}},
                           {});
    parts.rt.run(model.submitComposer());
    if (model.notes->empty()) return 4;
    std::fputs((model.notes->front().id + "\n").c_str(), stdout);
    std::fflush(stdout);
    for (;;) ::pause();
}
