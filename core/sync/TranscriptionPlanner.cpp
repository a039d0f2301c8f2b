/*
 * Chooses whether a recording goes on to a second recogniser, and converts routes to and from
 * their names through one table, so both directions agree.
 */
#include "sync/TranscriptionPlanner.hpp"

#include "model/NameTable.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

constexpr auto kTranscriptionRouteNames = nameTable<TranscriptionRoute>({
    {TranscriptionRoute::appleSpeech, "appleSpeech"},
    {TranscriptionRoute::onDeviceModel, "onDeviceModel"},
});

}  // namespace

std::string_view rawValue(TranscriptionRoute route) noexcept {
    // A value the table lacks still gets a name here, while an unknown text gives nothing in the
    // other direction.
    return kTranscriptionRouteNames.name(route).value_or("onDeviceModel");
}

std::optional<TranscriptionRoute> transcriptionRouteFromRawValue(std::string_view raw) noexcept {
    return kTranscriptionRouteNames.value(raw);
}

std::optional<TranscriptionRoute> TranscriptionPlanner::next(std::string_view appleText, bool appleFailed,
                                                             bool modelReady) {
    if (!modelReady) return std::nullopt;
    // A failure counts even when some text was heard, so partial text does not prevent the second
    // run.
    if (appleFailed || text::isBlank(appleText, text::TrimSet::spacesAndLineEnds)) {
        return TranscriptionRoute::onDeviceModel;
    }
    return std::nullopt;
}

}  // namespace vevu
