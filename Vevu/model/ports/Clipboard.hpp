// The desktop's clipboard, a port: the model puts text there at the user's
// request (the pair link). The bridge's QtClipboard is its production form.
#pragma once

#include <string>

namespace vevu {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Replaces what the clipboard holds by this text, marked as a secret so
    // that clipboard managers leave it out of the history they keep.
    virtual void putSecretText(const std::string& text) = 0;
};

}  // namespace vevu
