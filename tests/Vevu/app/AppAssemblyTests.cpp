// The app put together from its production parts, launched as
// `vevu -VevuLocalServices -VevuLocalPortOffset N` against the fake service
// on that port, on a private session bus without a Secret Service: it keeps
// its data apart from real data, finds the session this computer keeps,
// signs in and serves local tools.
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/app/AppAssembly.hpp"
#include "Vevu/model/DataFolderLock.hpp"
#include "Vevu/services/secrets/KeychainStore.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace app_assembly_tests {

namespace fs = std::filesystem;

unsigned modeOfPath(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 0777U;
}

// The fake service where the local services of some port offset are
// looked for: 43130 + the offset. Tries offsets until one's port is free.
struct LocalService {
    std::unique_ptr<fixtures::FakeServiceProcess> process;
    std::int64_t offset = 0;
};

LocalService startLocalService() {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::int64_t> offsets(1, IdentityEndpoints::maxLocalPortOffset - 1);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::int64_t offset = offsets(random);
        // The ingest port (one above) must be free for the app too, but the
        // launch does not reach it.
        fixtures::FakeServiceProcess::Options options;
        options.port = static_cast<int>(IdentityEndpoints::localIdentityPort + offset);
        try {
            return {std::make_unique<fixtures::FakeServiceProcess>(options), offset};
        } catch (const std::runtime_error&) {
            continue;  // taken: another offset
        }
    }
    throw std::runtime_error("no free port for the local service");
}

class AppAssemblyTest : public fixtures::WidgetTest {
protected:
    fixtures::PrivateSessionBus bus;
    fixtures::SessionBusAddress sessionBus{bus.address()};
    fixtures::TempFolder home{"vevu-app-home"};
    fixtures::ScopedVariable dataHome{"XDG_DATA_HOME", (home.path() / "data").string()};
    LocalService service = startLocalService();

    [[nodiscard]] std::vector<std::string> arguments() const {
        return {"vevu", "-VevuLocalServices", "-VevuLocalPortOffset", std::to_string(service.offset)};
    }
    [[nodiscard]] static AppAssembly::Options freeListenerPort() {
        AppAssembly::Options options;
        options.listenerPort = 0;
        return options;
    }
};

TEST_F(AppAssemblyTest, ALaunchAgainstTheLocalServicesSignsInWithTheSessionThisComputerKeeps) {
    const fixtures::FakeAccountSession account = service.process->createAccount("me@example.test");
    secrets::KeychainStore::forSession(IdentityEndpoints::local(service.offset))
        ->saveSession(crypto::SecretString(account.session));

    AppAssembly app(arguments(), freeListenerPort());
    EXPECT_TRUE(app.endpoints().isLocal());
    EXPECT_EQ(app.endpoints().origin.text(), service.process->origin());
    const fs::path folder = home.path() / "data" / "Vevu Local Services";
    EXPECT_EQ(app.dataFolder(), folder);
    EXPECT_EQ(modeOfPath(folder), 0700U);

    app.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.model().bootstrapped.get(); }, 60'000));
    EXPECT_TRUE(app.model().signedIn.get());
    ASSERT_TRUE(app.model().account.get());
    EXPECT_EQ(app.model().account.get()->email, "me@example.test");
    EXPECT_TRUE(app.listener().isListening());
    EXPECT_EQ(app.model().listenerError.get(), std::nullopt);
    EXPECT_EQ(modeOfPath(folder / "listener.json"), 0600U);
}

TEST_F(AppAssemblyTest, ASecondAppOnTheSameDataIsRefused) {
    const AppAssembly first(arguments(), freeListenerPort());
    EXPECT_THROW(AppAssembly(arguments(), freeListenerPort()), DataFolderInUseError);
}

}  // namespace app_assembly_tests
}  // namespace vevu
