/*
 * Builds the engine's own failures: each factory hands its kind to the private constructor, which
 * stores it and looks up the matching sentence, so kind() and what() agree.
 */
#include "sync/RecordSyncError.hpp"

namespace vevu {

namespace {

const char* describe(RecordSyncError::Kind kind) noexcept {
    switch (kind) {
        case RecordSyncError::Kind::keptConflicting:
            return "Another device kept changing the vault. Vevu will try again.";
        case RecordSyncError::Kind::endlessLog:
            return "The service's list of changes did not come to an end. Vevu will try again.";
    }
    // Reached only by a value outside the enumerators; runtime_error needs a non-null text.
    return "";
}

}  // namespace

RecordSyncError::RecordSyncError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

RecordSyncError RecordSyncError::keptConflicting() { return RecordSyncError(Kind::keptConflicting); }

RecordSyncError RecordSyncError::endlessLog() { return RecordSyncError(Kind::endlessLog); }

}  // namespace vevu
