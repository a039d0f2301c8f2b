// The whole vault cryptography: envelopes, keys, the recovery secret and
// kit, provisioning and unlocking, and moving the slow parts off the
// interface thread.
#pragma once

#include "crypto/OffMain.hpp"
#include "crypto/PassphraseRules.hpp"
#include "crypto/RecoveryKit.hpp"
#include "crypto/RecoveryKitCheck.hpp"
#include "crypto/RecoverySecret.hpp"
#include "crypto/VaultAsync.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "crypto/VaultKeys.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "crypto/VevuCryptoError.hpp"
