// One running app per user and data set. The first launch takes the
// instance lock in the app's private runtime folder and listens for later
// launches (LaunchServer); a later launch finds the lock taken, hands its
// request to the first and ends before it makes any GUI object.
//
//     auto claim = SingleInstance::claim("instance", request);
//     if (claim.forwarded) return 0;          // the running app has it
//     ...QApplication...
//     LaunchServer later(claim.socket, std::move(claim.listening));  // once Qt is up
//
// The light `vevu` launcher claims the same way, and when it is first,
// listens and execs the full app with the lock and the socket open
// (InstanceHandOff), so that no second launch can slip in between.
//
// The lock decides, not the socket: two launches at the same moment never
// both become first, and a socket left by a killed process is removed only
// by the process that holds the lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "Vevu/app/launch/InstanceLock.hpp"
#include "Vevu/app/launch/LaunchRequest.hpp"
#include "platform/net/Descriptor.hpp"

namespace vevu {

struct InstanceClaim {
    // Held by the first launch for as long as it runs.
    std::optional<InstanceLock> lock;
    // Where the first launch listens.
    std::filesystem::path socket;
    // A later launch whose request the running app took.
    bool forwarded = false;
    // The socket listening there already, when the launcher that claimed
    // the instance made it and handed it over; none when the app listens
    // itself.
    net::Descriptor listening;
};

class SingleInstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace SingleInstance {

// How long a later launch waits for the running app to take its request.
// A launch that comes while the first one still starts (a double click)
// waits in the socket's queue until the app listens, which on a slow or
// busy computer takes seconds; only an app that hangs makes it wait all
// this time.
inline constexpr std::chrono::milliseconds forwardPatience{15'000};

// Where the instance `name` keeps its lock and its socket:
// `runtimeFolder`/vevu/Instance, made 0700 and checked as the app's other
// private folders are. Throws SingleInstanceError when it is refused.
struct InstancePaths {
    std::filesystem::path lock;
    std::filesystem::path socket;
};
[[nodiscard]] InstancePaths paths(const std::filesystem::path& runtimeFolder, const std::string& name);

// `name` names the instance (one per data set: the app against the local
// services is another instance than against the hosted ones). Claims it in
// `runtimeFolder`/vevu/Instance, made 0700 and checked as the app's other
// private folders are. Throws SingleInstanceError when the folder is
// refused, the lock cannot be taken, or another launch holds the lock and
// did not take the request in time.
[[nodiscard]] InstanceClaim claim(const std::filesystem::path& runtimeFolder, const std::string& name,
                                  const LaunchRequest& request, std::chrono::milliseconds patience = forwardPatience);

}  // namespace SingleInstance

}  // namespace vevu
