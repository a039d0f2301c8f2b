#include "Vevu/app/launch/SingleInstance.hpp"

#include <thread>

#include "Vevu/app/launch/LaunchForwarding.hpp"
#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"

namespace vevu::SingleInstance {

InstancePaths paths(const std::filesystem::path& runtimeFolder, const std::string& name) {
    const auto folder = privatefolder::prepare(runtimeFolder, "Instance");
    if (!folder) throw SingleInstanceError("the app's runtime folder is not private");
    return {*folder / (name + ".lock"), *folder / (name + ".socket")};
}

InstanceClaim claim(const std::filesystem::path& runtimeFolder, const std::string& name, const LaunchRequest& request,
                    std::chrono::milliseconds patience) {
    const auto [lockFile, socket] = paths(runtimeFolder, name);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (auto lock = InstanceLock::tryTake(lockFile)) {
            return InstanceClaim{std::move(lock), socket, false, {}};
        }
        // The holder may still be starting (it locks before it listens) or
        // just ending (the lock is free again): both are tried again. A
        // request sent but not answered is never sent twice.
        switch (forwardLaunchRequest(socket, request, deadline)) {
            case ForwardResult::taken: return InstanceClaim{std::nullopt, socket, true, {}};
            case ForwardResult::noAnswer: throw SingleInstanceError("Vevu is running but did not answer");
            case ForwardResult::noListener: break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            throw SingleInstanceError("Vevu is starting but does not listen");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace vevu::SingleInstance
