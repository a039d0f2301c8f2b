// One running app per user and data set. The first launch takes the
// instance lock in the app's private runtime folder and listens for later
// launches (LaunchServer); a later launch finds the lock taken, hands its
// request to the first and ends before it makes any GUI object.
//
//     auto claim = SingleInstance::claim("instance", request);
//     if (claim.forwarded) return 0;          // the running app has it
//     ...QApplication...
//     LaunchServer later(claim.socket);       // once Qt is up
//
// The lock decides, not the socket: two launches at the same moment never
// both become first, and a socket left by a killed process is removed only
// by the process that holds the lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "Vevu/app/launch/LaunchRequest.hpp"
#include "platform/files/FileLock.hpp"

namespace vevu {

struct InstanceClaim {
    // Held by the first launch for as long as it runs.
    std::optional<files::FileLock> lock;
    // Where the first launch listens.
    std::filesystem::path socket;
    // A later launch whose request the running app took.
    bool forwarded = false;
};

class SingleInstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace SingleInstance {

// How long a later launch waits for the running app to take its request.
inline constexpr std::chrono::milliseconds forwardPatience{3000};

// `name` names the instance (one per data set: the app against the local
// services is another instance than against the hosted ones). Claims it in
// `runtimeFolder`/vevu/Instance, made 0700 and checked as the app's other
// private folders are. Throws SingleInstanceError when the folder is
// refused, or when another launch holds the lock and did not take the
// request in time.
[[nodiscard]] InstanceClaim claim(const std::filesystem::path& runtimeFolder, const std::string& name,
                                  const LaunchRequest& request, std::chrono::milliseconds patience = forwardPatience);

}  // namespace SingleInstance

}  // namespace vevu
