// The accounts whose items hold key material: the wrapped data key, the key
// that wraps it, and the device keys of the device-key wrap. A key and what
// it opens never sit in a plain file, so the private file store refuses
// these.
#pragma once

#include <string_view>

namespace vevu::secrets {

// Device keys are kept under this prefix plus a fresh suffix per key.
inline constexpr std::string_view deviceKeyAccountPrefix = "device-key-";

[[nodiscard]] bool holdsKeyMaterial(std::string_view account) noexcept;

}  // namespace vevu::secrets
