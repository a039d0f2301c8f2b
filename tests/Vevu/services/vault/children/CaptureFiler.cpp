// The child process of the filing kill test: an app model over the
// production local vault store, signed in to the fake identity service,
// that takes the account's vault, files one capture and prints the note's
// id the moment the filing has answered; the test kills it then.
//
//   CaptureFiler <data folder> <service origin> <session token> <external id>
//       prints the filed note's id, then waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/crypto/SymmetricKey.hpp"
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

    IncomingCapture capture{.text = "call the plumber #home", .externalId = argv[4], .source = NoteSource::api};
    const std::string noteId = parts.rt.run(model.fileCapture(std::move(capture)));
    std::fputs((noteId + "\n").c_str(), stdout);
    std::fflush(stdout);
    for (;;) ::pause();
}
