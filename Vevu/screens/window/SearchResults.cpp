/*
 * Fills each half only when first asked for after a change. A change to one of the nine fields
 * followed here drops both halves, and a reference returned earlier must not be used past that
 * point.
 */
#include "Vevu/screens/window/SearchResults.hpp"

namespace vevu {

SearchResults::SearchResults(AppModel& model, QObject* parent) : QObject(parent), model_(model) {
    invalidateOn(model_.searchQuery);
    invalidateOn(model_.windowSection);
    invalidateOn(model_.notes);
    invalidateOn(model_.brains);
    invalidateOn(model_.tags);
    invalidateOn(model_.people);
    invalidateOn(model_.sharedBrains);
    invalidateOn(model_.searchFiles);
    invalidateOn(model_.remoteSnapshot);
}

const std::vector<NoteSearchHit>& SearchResults::live() {
    if (!live_) live_ = model_.searchHits(false);
    return *live_;
}

const std::vector<NoteSearchHit>& SearchResults::archived() {
    if (!archived_) archived_ = model_.searchHits(true);
    return *archived_;
}

}  // namespace vevu
