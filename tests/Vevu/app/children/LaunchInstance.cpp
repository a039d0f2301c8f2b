// A launch of the app reduced to its single-instance part, for the tests
// that start several at once:
//
//     LaunchInstance <runtime folder> <instance name> <serve ms> [arguments...]
//
// Prints "first" once it is the running instance and listens (and then each request
// it takes as "got <arguments>", for <serve ms>), "forwarded" when the
// running instance took its arguments, "error" when neither.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Vevu/app/launch/LaunchServer.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int serve(int argc, char** argv, const vevu::InstanceClaim& claim) {
    if (claim.forwarded) {
        say("forwarded");
        return 0;
    }
    QCoreApplication application(argc, argv);
    vevu::LaunchServer server(claim.socket);
    say("first");
    server.setHandler([](vevu::LaunchRequest taken) {
        std::string line = "got";
        for (const std::string& argument : taken.arguments) line += " " + argument;
        say(line);
    });
    QTimer::singleShot(std::atoi(argv[3]), &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    vevu::LaunchRequest request;
    for (int index = 4; index < argc; ++index) request.arguments.emplace_back(argv[index]);
    try {
        return serve(argc, argv, vevu::SingleInstance::claim(argv[1], argv[2], request));
    } catch (const vevu::SingleInstanceError&) {
        say("error");
        return 1;
    }
}
