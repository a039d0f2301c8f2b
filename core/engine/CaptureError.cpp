/*
 * Builds the two capture errors through named factories, so that each case gets its fitting
 * message.
 */
#include "engine/CaptureError.hpp"

#include <utility>

namespace vevu {

CaptureError::CaptureError(Case errorCase, std::string description)
    : std::runtime_error(description), case_(errorCase), description_(std::move(description)) {}

CaptureError CaptureError::empty(std::string message) { return CaptureError(Case::empty, std::move(message)); }

CaptureError CaptureError::locked() { return CaptureError(Case::locked, "Unlock the vault to vevu this."); }

bool operator==(const CaptureError& a, const CaptureError& b) noexcept {
    // The text counts only for `empty`, whose message varies; `locked` compares by case alone.
    return a.case_ == b.case_ && (a.case_ != CaptureError::Case::empty || a.description_ == b.description_);
}

}  // namespace vevu
