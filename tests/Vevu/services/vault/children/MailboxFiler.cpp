// The child process of the mailbox kill test: an app model over the
// production local vault store, signed in to the fake service (identity and
// ingest), that takes the account's vault and pulls the mailbox; the test
// holds the acknowledgement and kills it then.
//
//   MailboxFiler <data folder> <service origin> <session token> <account JSON> <ingest token>
//       prints "pulling" when the pull starts, then pulls until killed.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeKeyStore.hpp"

int main(int argc, char** argv) {
    using namespace vevu;
    if (argc != 6) return 2;
    fixtures::AppModelParts parts;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(argv[2]);
    endpoints.ingestOrigin = endpoints.origin;
    AppModel model(parts.services(endpoints, std::make_unique<LocalVaultStore>(argv[1])));
    model.identity->setSessionToken(crypto::SecretString(argv[3]));
    VevuAccount account = VevuAccount::fromJSON(JSONValue::parse(argv[4]));
    account.ingestToken = argv[5];
    model.account.set(account);
    model.signedIn.set(true);
    model.dek.set(crypto::SymmetricKey::random());
    if (parts.rt.run(model.syncRecords(false)).kind != RecordSyncOutcome::Kind::synced) return 3;

    std::fputs("pulling\n", stdout);
    std::fflush(stdout);
    (void)parts.rt.run(model.pullMailbox(true), std::chrono::hours(1));
    for (;;) ::pause();
}
