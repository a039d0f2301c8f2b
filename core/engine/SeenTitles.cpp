/*
 * Keeps the titles seen so far as lowercased, NFC-normalised keys, so "Buy Milk" and "buy milk"
 * count as one.
 */
#include "engine/CaptureBuildSteps.hpp"

#include "platform/text/Case.hpp"
#include "platform/text/Normalization.hpp"

namespace vevu::CaptureEngine::detail {

namespace {

std::string key(std::string_view title) { return text::nfc(text::lowercased(title)); }

}  // namespace

void SeenTitles::add(std::string_view title) { seen_.insert(key(title)); }

bool SeenTitles::takeNew(std::string_view title) {
    // An empty title is never new, so callers skip its line.
    if (title.empty()) return false;
    return seen_.insert(key(title)).second;
}

}  // namespace vevu::CaptureEngine::detail
