// The later launch's side of the single instance: hands its request to the
// running app over the instance socket and waits for the answer. Plain
// POSIX, so it runs before the process makes any Qt or GUI object.
#pragma once

#include <chrono>
#include <filesystem>

#include "Vevu/app/launch/LaunchRequest.hpp"

namespace vevu {

enum class ForwardResult {
    taken,       // the running app answered that it took the request
    noListener,  // nobody listens (yet, or any more)
    noAnswer,    // sent, but no answer before the deadline: it may still act on it
};

// Connects once, sends the request and waits until `deadline` for the
// running app to take it.
[[nodiscard]] ForwardResult forwardLaunchRequest(const std::filesystem::path& socket, const LaunchRequest& request,
                                                 std::chrono::steady_clock::time_point deadline);

}  // namespace vevu
