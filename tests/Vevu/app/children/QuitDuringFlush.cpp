// The app with captures waiting for the ingest service when it is asked to
// quit, for the quit tests:
//
//     QuitDuringFlush <port offset> <captures>
//
// Builds the app from its production parts against the local services of
// the offset (the launch sequence of the model is not run: the account is
// set here, signed in with an ingest token), queues <captures> captures for
// the ingest service and runs the application delegate. Prints "ready" once
// it runs. Each termination signal first queues a vault record for the
// account "kept@example.test" and then asks the delegate to quit. "quit"
// is printed when the event loop has ended, "ended" once the app is gone
// (the time a sanitizer's leak check takes at exit is not the app's).
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/app/AppAssembly.hpp"
#include "Vevu/app/AppDelegate.hpp"
#include "Vevu/app/launch/TerminationSignals.hpp"
#include "inlets/LocalCapture.hpp"

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

vevu::VevuAccount account(const std::string& email) {
    vevu::VevuAccount account;
    account.id = "acct-1";
    account.email = email;
    account.ingestToken = "ingest-token";
    return account;
}

std::vector<vevu::LocalCapture> captures(int count) {
    std::vector<vevu::LocalCapture> queue;
    for (int index = 0; index < count; ++index) {
        vevu::LocalCapture capture;
        capture.id = "cap-" + std::to_string(index);
        capture.text = "call Ada";
        capture.createdAt = 1'700'000'000'000;
        capture.accountId = "acct-1";
        queue.push_back(std::move(capture));
    }
    return queue;
}

int run(int argc, char** argv) {
    QApplication application(argc, argv);
    vevu::AppAssembly::Options assemblyOptions;
    assemblyOptions.listenerPort = 0;
    vevu::AppAssembly app({"vevu", "-VevuLocalServices", "-VevuLocalPortOffset", argv[1]}, assemblyOptions);
    vevu::AppModel& model = app.model();
    model.account.set(account("quit@example.test"));
    model.listenerQueue->save(captures(std::atoi(argv[2])));

    vevu::AppDelegate::Options options;
    options.registersHotkey = false;
    vevu::AppDelegate delegate(model, app.clock(), std::move(options));
    vevu::TerminationSignals terminations([&](int) {
        vevu::LocalVaultRecord record;
        record.account = account("kept@example.test");
        model.local->saveLater(std::move(record));
        delegate.requestTerminate();
    });
    delegate.didFinishLaunching({});
    say("ready");
    const int status = QApplication::exec();
    say("quit");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int status = run(argc, argv);
    say("ended");
    return status;
}
