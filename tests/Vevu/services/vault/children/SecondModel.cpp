// The child process of the data folder test: a second app model over the
// production local vault store in a data folder that another model holds.
//
//   SecondModel <data folder>
//       prints "in use" and ends with 0 when the model is refused with
//       DataFolderInUseError, "started" and 1 when it was built.
#include <cstdio>
#include <memory>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/DataFolderLock.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeKeyStore.hpp"

int main(int argc, char** argv) {
    using namespace vevu;
    if (argc != 2) return 2;
    fixtures::AppModelParts parts;
    try {
        const AppModel model(AppServices{parts.rt.runtime, parts.settings,
                                         makeIdentityClient(IdentityEndpoints::local(), parts.transport),
                                         std::make_unique<fixtures::FakeKeyStore>(),
                                         std::make_unique<LocalVaultStore>(argv[1]), parts.scheduler, parts.reminders});
    } catch (const DataFolderInUseError&) {
        std::fputs("in use\n", stdout);
        return 0;
    }
    std::fputs("started\n", stdout);
    return 1;
}
