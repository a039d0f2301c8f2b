// The child process of the passphrase change kill test: an app model over
// the production local vault store, signed in to the fake identity service,
// that takes the account's vault, unlocks it and changes its passphrase; the
// test kills it while the push of the new configuration is under way.
//
//   PassphraseChanger <data folder> <service origin> <session token> <current> <new>
//       prints "unlocked" before the change starts, then waits to be killed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/AppModelFixture.hpp"

int main(int argc, char** argv) {
    using namespace vevu;
    if (argc != 6) return 2;
    fixtures::AppModelParts parts;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(argv[2]);
    AppModel model(parts.services(endpoints, std::make_unique<LocalVaultStore>(argv[1])));
    model.identity->setSessionToken(crypto::SecretString(argv[3]));
    model.signedIn.set(true);
    if (!parts.rt.run(model.syncVaultNow(true))) return 3;
    parts.rt.run(model.unlockWithPassphrase(crypto::SecretString(argv[4])));
    if (!model.dek->has_value()) return 4;
    std::fputs("unlocked\n", stdout);
    std::fflush(stdout);

    const auto change = async::spawn(
        parts.rt.runtime, model.changePassphrase(crypto::SecretString(argv[4]), crypto::SecretString(argv[5]),
                                                 crypto::SecretString(argv[5])));
    (void)parts.rt.main.runUntil([&change] { return change.done(); }, std::chrono::minutes(10));
    for (;;) ::pause();
}
