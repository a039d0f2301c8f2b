/*
 * Builds each error through a named factory that pairs a kind with its sentence, which the
 * runtime_error base stores and what() gives back.
 */
#include "model/VaultWriteError.hpp"

#include <cstring>

namespace vevu {

VaultWriteError::VaultWriteError(Kind kind, const std::string& description)
    : std::runtime_error(description), kind_(kind) {}

VaultWriteError VaultWriteError::noFiles(std::string message) { return {Kind::noFiles, message}; }

VaultWriteError VaultWriteError::missing() {
    return {Kind::missing, "That is gone. It may have been deleted on another device."};
}

VaultWriteError VaultWriteError::sharedBrain() {
    return {Kind::sharedBrain, "Edit thoughts in a shared brain on the web."};
}

VaultWriteError VaultWriteError::emptyTitle() { return {Kind::emptyTitle, "Nothing to track."}; }

bool operator==(const VaultWriteError& a, const VaultWriteError& b) {
    // what() returns a pointer, so the characters are compared; they decide only between two
    // noFiles errors, as the other kinds have fixed sentences.
    return a.kind_ == b.kind_ && std::strcmp(a.what(), b.what()) == 0;
}

}  // namespace vevu
