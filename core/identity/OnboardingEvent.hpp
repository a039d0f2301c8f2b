// How far a person got through the first run of a new vault: one event per
// step, tied to the other events of the same run by its flow id.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu {

enum class OnboardingStep {
    passphraseSet,   // "passphrase_set"
    kitShown,        // "kit_shown"
    kitSaved,        // "kit_saved"
    kitCheckMissed,  // "kit_check_missed"
    kitCheckPassed,  // "kit_check_passed"
    vaultCreated,    // "vault_created"
    firstVevu,       // "first_vevu"
};

// How the recovery kit was saved.
enum class KitSaveMethod {
    passwords,  // "passwords"
    share,      // "share"
    copy,       // "copy"
    print,      // "print"
    download,   // "download"
};

namespace OnboardingSteps {
// Every step, in case order.
inline constexpr std::array allCases = {
    OnboardingStep::passphraseSet,  OnboardingStep::kitShown,       OnboardingStep::kitSaved,
    OnboardingStep::kitCheckMissed, OnboardingStep::kitCheckPassed, OnboardingStep::vaultCreated,
    OnboardingStep::firstVevu,
};
[[nodiscard]] std::string_view rawValue(OnboardingStep step);
// Exactly the raw values above, case-sensitive; nothing for any other text.
[[nodiscard]] std::optional<OnboardingStep> fromRawValue(std::string_view text);
}  // namespace OnboardingSteps

namespace KitSaveMethods {
inline constexpr std::array allCases = {KitSaveMethod::passwords, KitSaveMethod::share, KitSaveMethod::copy,
                                        KitSaveMethod::print, KitSaveMethod::download};
[[nodiscard]] std::string_view rawValue(KitSaveMethod method);
[[nodiscard]] std::optional<KitSaveMethod> fromRawValue(std::string_view text);
}  // namespace KitSaveMethods

struct OnboardingEvent {
    OnboardingStep step = OnboardingStep::passphraseSet;
    std::string platform;  // the client platform, as the caller names it
    std::string flowId;    // one per run through the flow
    std::optional<KitSaveMethod> saveMethod;
    std::optional<std::int64_t> attempt;

    // A new random flow id: a lower-case UUID, 36 characters.
    [[nodiscard]] static std::string newFlowId();

    // "step", "platform" and "flowId" required; "saveMethod" and "attempt"
    // may be missing or null. A step or method outside its table, or a value
    // of the wrong type, fails (JSONDecodeError). Other keys are ignored.
    static OnboardingEvent fromJSON(const JSONValue& json);
    // "saveMethod" and "attempt" only when present.
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const OnboardingEvent&, const OnboardingEvent&) = default;
};

}  // namespace vevu
