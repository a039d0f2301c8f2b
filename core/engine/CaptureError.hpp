// The errors of filing a capture, with the sentence the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace vevu {

class CaptureError : public std::runtime_error {
public:
    enum class Case {
        empty,   // nothing to file; carries the message to show
        locked,  // no vault data key in memory when the capture is filed
    };

    [[nodiscard]] static CaptureError empty(std::string message);
    [[nodiscard]] static CaptureError locked();

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    // The message of `empty`; "Unlock the vault to vevu this." for `locked`.
    [[nodiscard]] const std::string& errorDescription() const noexcept { return description_; }

    // The same case and, for `empty`, the same message.
    friend bool operator==(const CaptureError& a, const CaptureError& b) noexcept;

private:
    CaptureError(Case errorCase, std::string description);

    Case case_;
    std::string description_;
};

}  // namespace vevu
