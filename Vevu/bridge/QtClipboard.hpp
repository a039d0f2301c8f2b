// The Clipboard port (Vevu/model/ports/Clipboard.hpp) on Qt's clipboard.
// A secret goes there as plain text, and with the entry
// "x-kde-passwordManagerHint" = "secret", the mark by which clipboard
// managers (Klipper and those that follow it) leave an entry out of the
// history they keep on disk.
//
// Main thread only; a QGuiApplication must exist.
#pragma once

#include <string>
#include <string_view>

#include "Vevu/model/ports/Clipboard.hpp"

namespace vevu {

class QtClipboard final : public Clipboard {
public:
    static constexpr std::string_view kSecretHintFormat = "x-kde-passwordManagerHint";
    static constexpr std::string_view kSecretHintValue = "secret";

    void putSecretText(const std::string& text) override;
};

}  // namespace vevu
