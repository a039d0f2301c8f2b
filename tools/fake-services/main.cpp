// vevu-fake-services: the local stand-in for the identity and ingest services, for tests
// and for development on a machine without an account elsewhere. See
// README.md beside this file.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <pthread.h>
#include <unistd.h>

#include "FakeOptions.hpp"
#include "FakeServer.hpp"
#include "FakeService.hpp"

namespace {

using namespace vevu::fake;

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

// Waits for SIGTERM or SIGINT (or the end of the starting process), then
// stops: once no route is running, every change is on disk, so the process
// ends at once rather than waiting for open connections.
[[noreturn]] void stopOnSignal(FakeService& service, bool exitWithParent) {
    const sigset_t signals = stopSignals();
    const pid_t parent = getppid();
    const timespec second{1, 0};
    while (true) {
        const int received = sigtimedwait(&signals, nullptr, &second);
        if (received == SIGTERM || received == SIGINT) break;
        if (exitWithParent && getppid() != parent) break;
    }
    auto lock = service.state.lock();
    service.state.saveChanged();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_SUCCESS);
}

int run(const FakeOptions& options) {
    FakeService service(options.stateFolder);
    registerAreas(service);
    FakeServer server(service);
    const auto port = server.start(options.port);
    if (!port) {
        std::fprintf(stderr, "vevu-fake-services: cannot listen on 127.0.0.1 port %d\n", options.port);
        return EXIT_FAILURE;
    }
    // The same service again, on the port where the app looks for ingest.
    FakeServer ingestServer(service);
    int ingestPort = 0;  // none asked for
    if (options.ingestPort) {
        const std::optional<int> started = ingestServer.start(*options.ingestPort);
        if (!started) {
            std::fprintf(stderr, "vevu-fake-services: cannot listen on 127.0.0.1 port %d\n", *options.ingestPort);
            return EXIT_FAILURE;
        }
        ingestPort = *started;
    }
    std::printf("%d\n", *port);
    if (ingestPort != 0) std::printf("%d\n", ingestPort);
    std::fflush(stdout);
    std::fprintf(stderr, "vevu-fake-services: listening on http://127.0.0.1:%d\n", *port);
    if (ingestPort != 0) std::fprintf(stderr, "vevu-fake-services: ingest on http://127.0.0.1:%d\n", ingestPort);

    stopOnSignal(service, options.exitWithParent);
}

}  // namespace

int main(int argc, char** argv) {
    const auto read = readOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* usage = std::get_if<FakeUsage>(&read)) {
        std::fputs(usage->text.c_str(), usage->isError ? stderr : stdout);
        return usage->isError ? 2 : 0;
    }
    // Every thread inherits the mask, so the stop signals wait for
    // sigtimedwait on the main thread; a closed client socket or output pipe
    // is an error, not a signal.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(std::get<FakeOptions>(read));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vevu-fake-services: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
