// Where the device-key wrap keeps its device keys: P-256 key-agreement keys
// of this computer, each under a name of its own. The box of a wrapped key
// carries only that name, never key bytes.
#pragma once

#include <string>
#include <string_view>

#include "Vevu/model/ports/KeyStore.hpp"
#include "platform/crypto/P256.hpp"

namespace vevu::secrets {

class DeviceKeyStore {
public:
    struct NewKey {
        std::string name;
        crypto::P256PrivateKey key;
    };

    virtual ~DeviceKeyStore() = default;

    // Makes a new device key and keeps it under a fresh name. Throws
    // vevu::KeyStoreError (unavailable, or cancelled for a dismissed prompt)
    // when it cannot be kept.
    [[nodiscard]] virtual NewKey create() = 0;
    // The key kept under the name. Throws vevu::KeyStoreError: unwrapFailed
    // when there is none or it does not decode, cancelled for a dismissed
    // prompt, unavailable when the store cannot be read.
    [[nodiscard]] virtual crypto::P256PrivateKey restore(std::string_view name) = 0;
};

}  // namespace vevu::secrets
