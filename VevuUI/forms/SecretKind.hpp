// The account's three secrets: how the user signs in, the vault passphrase
// and the recovery kit, each with its symbol and colour, and the words the
// legend gives it.
#pragma once

#include <QString>

#include <array>

#include "kit/ColorRole.hpp"

namespace vevu {

enum class SecretKind { account, vault, recovery };

inline constexpr std::array<SecretKind, 3> allSecretKinds{SecretKind::account, SecretKind::vault, SecretKind::recovery};

[[nodiscard]] QString symbol(SecretKind kind);
[[nodiscard]] ColorRole color(SecretKind kind);
[[nodiscard]] QString legendTitle(SecretKind kind);
[[nodiscard]] QString legendText(SecretKind kind);

}  // namespace vevu
