// A running voice recording measured against the size ceiling: how much of
// it is used, whether it is reached, and about how long the recording can
// get in all.
#pragma once

#include <cstdint>
#include <string>

namespace vevu {

class VoiceBudget {
public:
    // Fewer than 1 byte counts as 0; an elapsed time that is negative or not
    // a number counts as 0.
    VoiceBudget(std::int64_t bytesWritten, double elapsed) noexcept;

    [[nodiscard]] std::int64_t bytesWritten() const noexcept { return bytesWritten_; }  // never below 0
    [[nodiscard]] double elapsed() const noexcept { return elapsed_; }                  // seconds, never below 0

    // Share of the ceiling (not the 30 MiB cap) written, at most 1.
    [[nodiscard]] double fraction() const noexcept;
    // The ceiling is written.
    [[nodiscard]] bool reached() const noexcept;
    // Seconds recorded so far plus what the bytes left below the ceiling
    // hold at the encoder's rate.
    [[nodiscard]] double estimatedTotal() const noexcept;
    // "of about 12 min", "of about 2 hr 11 min", "of about 2 hr"; at least
    // one minute. Never fails, however long the estimate.
    [[nodiscard]] std::string totalLabel() const;

    bool operator==(const VoiceBudget&) const = default;

private:
    std::int64_t bytesWritten_;
    double elapsed_;
};

}  // namespace vevu
