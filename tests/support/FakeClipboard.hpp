// The clipboard in memory: every secret put there, in order.
#pragma once

#include <string>
#include <vector>

#include "Vevu/model/ports/Clipboard.hpp"

namespace vevu::fixtures {

class FakeClipboard final : public Clipboard {
public:
    void putSecretText(const std::string& text) override { secrets.push_back(text); }
    std::vector<std::string> secrets;
};

}  // namespace vevu::fixtures
