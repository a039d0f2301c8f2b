// The one input of a capture build: the raw text as typed or received, where
// it came from, its files, and the few values of the moment that the capture
// engine must not look up itself. Every inlet (composer, loopback listener,
// mailbox pull, pending-capture drain) builds one of these.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/IncomingAttachment.hpp"
#include "model/NoteSource.hpp"

namespace vevu {

struct CaptureRequest {
    std::string raw;                                           // unparsed; the engine reads its inline syntax
    std::optional<std::string> defaultBrainId = std::nullopt;  // when the text names no brain
    NoteSource source = NoteSource::web;
    std::vector<IncomingAttachment> attachments;            // in order, bytes in clear
    std::optional<std::string> eventId = std::nullopt;      // carried onto the note
    std::optional<std::string> externalId = std::nullopt;   // the item's id in its inlet; carried onto the note
    std::optional<int> defaultReminderHour = std::nullopt;  // for a date that names no time
    std::optional<std::string> reminderChannel = std::nullopt;
    std::optional<double> createdAt = std::nullopt;  // ms since 1970; see capturedAt

    // The time to stamp on what the capture creates: `createdAt` when it is a
    // finite time after 1970 and not after `now`; `now` when it lies in the
    // future, is absent, zero, negative or not finite. Never fails.
    [[nodiscard]] double capturedAt(double now) const noexcept;

    // Every field; texts by canonical equivalence, doubles numerically.
    friend bool operator==(const CaptureRequest& a, const CaptureRequest& b);
};

}  // namespace vevu
