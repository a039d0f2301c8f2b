// The hand-over between the light launcher (`vevu`) and the full app it
// execs when it is the first launch. The launcher claims the instance
// (SingleInstance::claim), listens on its socket and execs the app in the
// same process with the lock's and the socket's descriptors left open; the
// app takes them over. The lock is held without a gap from the claim to the
// app's end, so two launches at once never both become first, and a later
// launch that comes while the app starts waits in the socket's queue.
//
//     launcher:  InstanceHandOff::prepare(claim);  execv(app, argv);
//     app:       InstanceClaim claim = InstanceHandOff::takeOrClaim(runtime, name, request);
//
// The descriptors are named in one environment variable together with the
// process id they are meant for, so that a child the app starts later
// never mistakes them for its own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Vevu/app/launch/LaunchRequest.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"
#include "platform/net/Descriptor.hpp"

namespace vevu::InstanceHandOff {

// "<process id>:<lock descriptor>:<socket descriptor>".
inline constexpr const char* variable = "VEVU_INSTANCE_HANDOFF";

// How many later launches may wait while the app starts.
inline constexpr int waitingLaunches = 64;

// Listens on `socket`, removing what an earlier process left there: only
// the holder of the instance lock may call it. Closed on exec. Throws
// SingleInstanceError when it cannot listen.
[[nodiscard]] net::Descriptor listenOn(const std::filesystem::path& socket);

// The first launch's side, just before it execs the app: listens on the
// claim's socket and leaves the lock and the socket open across the exec,
// named in `variable` for this process. Throws SingleInstanceError.
void prepare(InstanceClaim& claim);

// The app's side: the claim handed over, when `variable` names this
// process, a descriptor holding the lock on the instance's lock file and
// one listening on the instance's socket; none otherwise. The variable is
// removed either way; the descriptors taken are closed on exec again.
[[nodiscard]] std::optional<InstanceClaim> take(const std::filesystem::path& runtimeFolder, const std::string& name);

// The claim handed over, or else SingleInstance::claim.
[[nodiscard]] InstanceClaim takeOrClaim(const std::filesystem::path& runtimeFolder, const std::string& name,
                                        const LaunchRequest& request);

}  // namespace vevu::InstanceHandOff
