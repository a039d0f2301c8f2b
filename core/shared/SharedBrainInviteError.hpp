// The failures of accepting an invitation, re-sealing a shared brain and
// updating its members. Each case carries the sentence the app shows;
// `filesMissing` also carries the ids of the files the service still lacks,
// for the caller only: its sentence never names them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vevu {

class SharedBrainInviteError : public std::runtime_error {
public:
    enum class Kind {
        filesMissing,  // the service refused the update: re-sealed files were not all staged
        needsWebOnce,  // this account has no published wrap key yet
        behind,        // the brain's key epoch moved on since the roll began
        busy,          // another device of the owner is re-sealing the brain
    };

    static constexpr std::string_view filesMissingMessage =
        "A file in this brain can't be opened here. Open Vevu on the web to finish.";
    static constexpr std::string_view needsWebOnceMessage =
        "Open Vevu on the web once to set up sharing for this account, then accept here.";
    static constexpr std::string_view behindMessage =
        "That brain changed while it was being updated. Vevu will try again.";
    static constexpr std::string_view busyMessage = "Another of your devices is adding them. Vevu will check again.";

    // The attachment ids in the service's order.
    static SharedBrainInviteError filesMissing(std::vector<std::string> ids);
    static SharedBrainInviteError needsWebOnce();
    static SharedBrainInviteError behind();
    static SharedBrainInviteError busy();

    Kind kind() const noexcept { return kind_; }
    // The ids of `filesMissing`; empty for the other cases.
    const std::vector<std::string>& ids() const noexcept { return ids_; }
    // The sentence the app shows.
    std::string errorDescription() const { return what(); }

    // Same case, and for `filesMissing` the same ids in the same order.
    friend bool operator==(const SharedBrainInviteError& a, const SharedBrainInviteError& b);

private:
    SharedBrainInviteError(Kind kind, std::string_view description, std::vector<std::string> ids = {});

    Kind kind_;
    std::vector<std::string> ids_;
};

}  // namespace vevu
