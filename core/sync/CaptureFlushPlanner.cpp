/*
 * Picks one of three plans from four yes/no facts, where the first matching rule wins, and
 * converts plans to and from text through one shared table, so both directions agree.
 */
#include "sync/CaptureFlushPlanner.hpp"

#include "model/NameTable.hpp"

namespace vevu {

namespace {

constexpr auto kCaptureFlushPlanNames = nameTable<CaptureFlushPlan>({
    {CaptureFlushPlan::sealLocally, "sealLocally"},
    {CaptureFlushPlan::postIngest, "postIngest"},
    {CaptureFlushPlan::waitForApp, "waitForApp"},
});

}  // namespace

std::string_view rawValue(CaptureFlushPlan plan) noexcept {
    // A value outside the table reads as waitForApp.
    return kCaptureFlushPlanNames.name(plan).value_or("waitForApp");
}

std::optional<CaptureFlushPlan> captureFlushPlanFromRawValue(std::string_view raw) noexcept {
    return kCaptureFlushPlanNames.value(raw);
}

CaptureFlushPlan CaptureFlushPlanner::plan(bool hasDek, bool canUnwrapWithoutPrompt, bool hasIngestToken,
                                           bool hasAttachments) noexcept {
    if (hasDek || canUnwrapWithoutPrompt) return CaptureFlushPlan::sealLocally;
    // Attachments override the token: with only hasIngestToken and hasAttachments true, the result
    // is waitForApp.
    if (hasIngestToken && !hasAttachments) return CaptureFlushPlan::postIngest;
    return CaptureFlushPlan::waitForApp;
}

}  // namespace vevu
