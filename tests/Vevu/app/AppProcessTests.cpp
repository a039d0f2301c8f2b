// The app as real processes: a later launch's link reaches the running
// app's delegate while the later one ends at once, and a termination
// signal during a slow ingest flush quits within the flush's bound, not
// sooner, with the vault's last write on disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppProcess.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace app_process_tests {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<std::string> command(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& more = {}) {
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

bool anyLineHolds(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(AppProcesses, ALaterLaunchsLinkReachesTheRunningAppWhichLogsOnlyItsSchemeAndHost) {
    fixtures::AppProcessEnvironment environment;
    fixtures::AppProcess first(command(VEVU_PROGRAM, environment.arguments()));
    ASSERT_TRUE(first.waitForLine("did finish launching", 120s));

    fixtures::AppProcess second(
        command(VEVU_PROGRAM, environment.arguments(), {"vevu://capture?text=private%20words"}));
    EXPECT_EQ(second.waitForExit(30s), std::optional<int>(0)) << "the later launch hands over and ends";
    EXPECT_FALSE(anyLineHolds(second.lines(), "did finish launching"));
    EXPECT_TRUE(first.waitForLine("opening vevu://capture", 20s));

    fixtures::AppProcess third(command(VEVU_PROGRAM, environment.arguments(), {"--capture"}));
    EXPECT_EQ(third.waitForExit(30s), std::optional<int>(0));

    first.signal(SIGTERM);
    // Quitting at once still takes a sanitized app several seconds on a
    // loaded machine: every allocation freed on the way out is unwound in
    // full (the leak suppressions need whole stacks).
    EXPECT_EQ(first.waitForExit(60s), std::optional<int>(0)) << "nothing pending: it quits at once";
    EXPECT_FALSE(anyLineHolds(first.lines(), "private")) << "what a link carries never reaches the log";
}

std::size_t linesHolding(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// Both through the launcher, at the same moment: one becomes the app, the
// other hands its link over and ends; the app opens each link once.
TEST(AppProcesses, TwoLaunchesAtOnceMakeOneAppThatOpensBothLinksOnce) {
    fixtures::AppProcessEnvironment environment;
    fixtures::AppProcess a(command(VEVU_PROGRAM, environment.arguments(), {"vevu://capture?text=a"}));
    fixtures::AppProcess b(command(VEVU_PROGRAM, environment.arguments(), {"vevu://capture?text=b"}));
    std::optional<int> aEnded;
    std::optional<int> bEnded;
    const Clock::time_point deadline = Clock::now() + 60s;
    while (!aEnded && !bEnded && Clock::now() < deadline) {
        aEnded = a.waitForExit(100ms);
        if (!aEnded) bEnded = b.waitForExit(100ms);
    }
    ASSERT_NE(aEnded.has_value(), bEnded.has_value()) << "exactly one hands over and ends";
    EXPECT_EQ(aEnded.value_or(bEnded.value_or(-1)), 0);
    fixtures::AppProcess& app = aEnded ? b : a;
    fixtures::AppProcess& handedOver = aEnded ? a : b;

    ASSERT_TRUE(app.waitForLine("opening vevu://capture", 120s));
    EXPECT_TRUE(app.waitForLine("opening vevu://capture", 30s)) << "the other launch's link";
    EXPECT_FALSE(app.waitForLine("opening vevu://capture", 2s)) << "each link once";
    EXPECT_EQ(linesHolding(app.lines(), "did finish launching"), 1U);
    (void)handedOver.waitForLine("did finish launching", 1s);
    EXPECT_EQ(linesHolding(handedOver.lines(), "did finish launching"), 0U);

    app.signal(SIGTERM);
    EXPECT_EQ(app.waitForExit(60s), std::optional<int>(0));
    if (HasFailure()) {
        for (const std::string& line : handedOver.lines()) std::fprintf(stderr, "handed over: %s\n", line.c_str());
        (void)app.waitForLine("no such line", 30s);
        for (const std::string& line : app.lines()) std::fprintf(stderr, "app: %s\n", line.c_str());
    }
}

// The launcher alone, with no app beside it: it says so and ends, and the
// instance it claimed is free again for the next launch (which would
// otherwise wait for an answer that never comes).
TEST(AppProcesses, ALauncherWithoutItsAppSaysSoAndLeavesTheInstanceFree) {
    fixtures::AppProcessEnvironment environment;
    const fixtures::TempFolder alone("vevu-launcher-alone");
    const std::filesystem::path launcher = alone.path() / "vevu";
    std::filesystem::copy_file(VEVU_PROGRAM, launcher);
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        const Clock::time_point started = Clock::now();
        fixtures::AppProcess lonely(command(launcher.string(), environment.arguments()));
        const std::optional<int> status = lonely.waitForExit(30s);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_LT(Clock::now() - started, 10s);
        (void)lonely.waitForLine("no such line", 2s);
        EXPECT_TRUE(anyLineHolds(lonely.lines(), "vevu: cannot start")) << "it names what is missing";
    }
}

// An environment with a service that never answers on its ingest port. The
// offset is drawn at random, and another program (a test running beside
// this one, say) may hold that port: another offset is drawn then.
struct SilentIngest {
    std::unique_ptr<fixtures::AppProcessEnvironment> environment;
    std::unique_ptr<fixtures::SilentService> service;
};
SilentIngest silentIngest() {
    constexpr int attempts = 10;
    for (int attempt = 1;; ++attempt) {
        auto environment = std::make_unique<fixtures::AppProcessEnvironment>();
        try {
            auto service = std::make_unique<fixtures::SilentService>(environment->endpoints().ingestOrigin.port());
            return {std::move(environment), std::move(service)};
        } catch (const std::runtime_error&) {
            if (attempt == attempts) throw;
        }
    }
}

TEST(AppProcesses, ASignalDuringASlowIngestFlushQuitsAtTheBoundAndASecondSignalDoesNotCutItShort) {
    // Each capture's request waits four seconds on a service that never
    // answers: three of them outlast the quit's bound.
    const SilentIngest ingest = silentIngest();
    const fixtures::AppProcessEnvironment& environment = *ingest.environment;
    fixtures::AppProcess app({VEVU_CHILD_QuitDuringFlush, std::to_string(environment.offset), "3"});
    ASSERT_TRUE(app.waitForLine("ready", 120s));

    const Clock::time_point asked = Clock::now();
    app.signal(SIGTERM);
    EXPECT_FALSE(app.waitForLine("quit", 1s)) << "the flush has its time";
    app.signal(SIGTERM);
    EXPECT_FALSE(app.waitForLine("quit", 5s)) << "a second signal does not cut the flush short";
    const bool quit = app.waitForLine("quit", 6s);
    const auto took = Clock::now() - asked;
    EXPECT_TRUE(quit) << "the quit came after the bound and a second";
    EXPECT_GE(took, 7s);
    EXPECT_LE(took, 9s + 3s) << "8 s and a second, with room for a loaded machine";
    // What the request under way still holds ends with it, within a second
    // of its stop on a quiet machine; a loaded one and the sanitizers take
    // longer.
    EXPECT_TRUE(app.waitForLine("ended", 30s));
    EXPECT_EQ(app.waitForExit(60s), std::optional<int>(0));
    if (HasFailure()) {
        for (const std::string& line : app.lines()) std::fprintf(stderr, "child: %s\n", line.c_str());
    }

    const std::optional<LocalVaultRecord> stored = makeLocalVaultStore(environment.endpoints())->load();
    ASSERT_TRUE(stored && stored->account);
    EXPECT_EQ(stored->account->email, "kept@example.test") << "the write queued at the quit is on disk";
}

}  // namespace app_process_tests
}  // namespace vevu
