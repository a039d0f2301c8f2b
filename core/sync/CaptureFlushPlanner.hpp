// Where a capture goes when it cannot simply be filed: sealed into the vault
// on this device, posted to the ingest service, or held until the app can
// file it.
#pragma once

#include <optional>
#include <string_view>

namespace vevu {

enum class CaptureFlushPlan {
    sealLocally,  // seal the capture into the vault on this device
    postIngest,   // post the capture to the ingest service
    waitForApp,   // hold it until the app can file it
};

// The case's name: "sealLocally", "postIngest" or "waitForApp".
[[nodiscard]] std::string_view rawValue(CaptureFlushPlan plan) noexcept;
// The case with exactly that raw value; nothing for any other text.
[[nodiscard]] std::optional<CaptureFlushPlan> captureFlushPlanFromRawValue(std::string_view raw) noexcept;

namespace CaptureFlushPlanner {

// sealLocally when the vault data key is in memory or can be unwrapped
// without asking the user; otherwise postIngest when there is an ingest
// token and the capture has no attachments (attachments never go through
// the ingest service); otherwise waitForApp.
[[nodiscard]] CaptureFlushPlan plan(bool hasDek, bool canUnwrapWithoutPrompt, bool hasIngestToken,
                                    bool hasAttachments) noexcept;

}  // namespace CaptureFlushPlanner

}  // namespace vevu
