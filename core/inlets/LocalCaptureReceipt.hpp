// The answer about one posted capture, and what the queue decided about it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inlets/LocalCapture.hpp"
#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

enum class LocalCaptureStatus {
    filed,     // the capture is a note
    queued,    // it waits, for an unlock or for the ingest service
    sent,      // it was handed to the ingest service
    rejected,  // a check failed; the receipt says which
};

[[nodiscard]] std::string_view rawValue(LocalCaptureStatus status) noexcept;
// Exact, case-sensitive; nothing for any other text.
[[nodiscard]] std::optional<LocalCaptureStatus> localCaptureStatusFromRawValue(std::string_view raw) noexcept;

// Written as its raw value; anything but one of the four texts fails to read.
template <>
struct JSONCoding<LocalCaptureStatus> {
    [[nodiscard]] static LocalCaptureStatus decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(LocalCaptureStatus status);
};

struct LocalCaptureReceipt {
    std::string id;  // the trimmed capture id
    LocalCaptureStatus status = LocalCaptureStatus::queued;
    std::optional<std::string> noteId;  // only when filed
    std::optional<std::string> error;   // only when rejected

    // Keys in field order, the optional ones only when present.
    [[nodiscard]] JSONValue toJSON() const;
    [[nodiscard]] static LocalCaptureReceipt fromJSON(const JSONValue& json);

    friend bool operator==(const LocalCaptureReceipt& a, const LocalCaptureReceipt& b);
};

struct LocalCaptureDecision {
    LocalCaptureReceipt receipt;
    std::vector<LocalCapture> queue;  // the queue to keep from now on
    bool shouldFile = false;          // the caller files the text into the vault now

    friend bool operator==(const LocalCaptureDecision&, const LocalCaptureDecision&) = default;
};

}  // namespace vevu
