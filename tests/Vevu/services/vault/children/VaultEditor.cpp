// The child process of the edit kill test: an app model over the production
// local vault store, signed in to the fake identity service, that takes the
// account's vault, writes one edit through the vault write pipeline and
// says so the moment the write has returned; the test kills it then.
//
//   VaultEditor <data folder> <service origin> <session token> <note id>
//       prints "written" once the write returned, then waits to be killed.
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
#include "tests/Vevu/model/SyncedModelFixture.hpp"

int main(int argc, char** argv) {
    using namespace vevu;
    if (argc != 5) return 2;
    fixtures::AppModelParts parts;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(argv[2]);
    AppModel model(parts.services(endpoints, std::make_unique<LocalVaultStore>(argv[1])));
    model.identity->setSessionToken(crypto::SecretString(argv[3]));
    model.signedIn.set(true);
    model.dek.set(crypto::SymmetricKey::random());
    if (parts.rt.run(model.syncRecords(false)).kind != RecordSyncOutcome::Kind::synced) return 3;

    AppModel::SnapshotEdit<std::string> edit = fixtures::addNote(argv[4]);
    std::function<async::Task<std::optional<std::string>>()> write = [&model, edit] {
        return model.writeVault<std::string>(nullptr, edit);
    };
    if (!parts.rt.run(model.serialVaultWrite(std::move(write)))) return 4;
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    for (;;) ::pause();
}
