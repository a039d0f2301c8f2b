// The lock that makes one launch the running app: an advisory lock on a
// file in the instance folder, held by an open descriptor. Unlike the
// system's FileLock it can be handed on: the launcher takes it and keeps it
// open across the exec of the full app, which takes it over (adopt).
#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/net/Descriptor.hpp"

namespace vevu {

class InstanceLock {
public:
    // Takes the lock only when no one holds it: none when another holder
    // has it. The file is made with mode 0600 when missing and never
    // removed; a link there is refused. Throws SingleInstanceError when the
    // file cannot be opened or locked.
    [[nodiscard]] static std::optional<InstanceLock> tryTake(const std::filesystem::path& lockFile);
    // The lock held through a descriptor this process was handed: none
    // unless it is open on `lockFile` itself and no other holder has the
    // lock. The descriptor is closed on exec from now on.
    [[nodiscard]] static std::optional<InstanceLock> adopt(net::Descriptor held, const std::filesystem::path& lockFile);

    // The descriptor that holds the lock (for a hand-over).
    [[nodiscard]] int descriptor() const noexcept { return held_.get(); }
    // Lets go of the descriptor without closing it: the lock stays held by
    // whoever takes the descriptor over.
    [[nodiscard]] int release() noexcept { return held_.release(); }

private:
    explicit InstanceLock(net::Descriptor held) : held_(std::move(held)) {}

    net::Descriptor held_;
};

}  // namespace vevu
