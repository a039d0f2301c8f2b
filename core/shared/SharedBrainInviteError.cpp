/*
 * Pairs each failure kind with its fixed sentence. The constructor is private, so callers go
 * through the named makers and a kind cannot be given another kind's sentence.
 */
#include "shared/SharedBrainInviteError.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"

namespace vevu {

SharedBrainInviteError::SharedBrainInviteError(Kind kind, std::string_view description, std::vector<std::string> ids)
    : std::runtime_error(std::string(description)), kind_(kind), ids_(std::move(ids)) {}

SharedBrainInviteError SharedBrainInviteError::filesMissing(std::vector<std::string> ids) {
    return SharedBrainInviteError(Kind::filesMissing, filesMissingMessage, std::move(ids));
}

SharedBrainInviteError SharedBrainInviteError::needsWebOnce() {
    return SharedBrainInviteError(Kind::needsWebOnce, needsWebOnceMessage);
}

SharedBrainInviteError SharedBrainInviteError::behind() { return SharedBrainInviteError(Kind::behind, behindMessage); }

SharedBrainInviteError SharedBrainInviteError::busy() { return SharedBrainInviteError(Kind::busy, busyMessage); }

// The sentence is not compared because it follows from the kind. Ids are compared pairwise, so
// {"a", "b"} and {"b", "a"} are unequal, as are lists of different length.
bool operator==(const SharedBrainInviteError& a, const SharedBrainInviteError& b) {
    return a.kind_ == b.kind_ && std::ranges::equal(a.ids_, b.ids_, [](const std::string& x, const std::string& y) {
               return textEqual(x, y);
           });
}

}  // namespace vevu
