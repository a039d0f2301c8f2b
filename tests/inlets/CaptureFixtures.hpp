// Queue entries in the states a capture passes through.
#pragma once

#include <optional>
#include <string>

#include "inlets/LocalCapture.hpp"

namespace vevu::fixtures::inlets {

// A whole number, so the coding test can expect it in the file without a fraction.
inline constexpr double kReceivedAt = 1'750'000'000'000.0;

// The values follow LocalCapture's member order: not flushed, no noteId, and an account only when
// given.
inline LocalCapture pendingCapture(std::string id, std::string text = "buy milk",
                                   std::optional<std::string> accountId = std::nullopt) {
    return {std::move(id), std::move(text), kReceivedAt, false, std::nullopt, std::move(accountId)};
}

inline LocalCapture flushedCapture(std::string id, std::string text = "buy milk") {
    LocalCapture capture = pendingCapture(std::move(id), std::move(text));
    capture.flushedToIngest = true;
    return capture;
}

// flushedToIngest stays false, so merge tests can set filed against flushed.
inline LocalCapture filedCapture(std::string id, std::string noteId, std::string text = "buy milk") {
    LocalCapture capture = pendingCapture(std::move(id), std::move(text));
    capture.noteId = std::move(noteId);
    return capture;
}

}  // namespace vevu::fixtures::inlets
