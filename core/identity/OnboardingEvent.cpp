/*
 * Turns onboarding events into JSON and back, with each enum value carried as a fixed text. Two
 * tables pair values with texts, and both directions search the same table, so reading and writing
 * cannot disagree. The JSONCoding specialisations hand these lookups to the object reader and
 * builder that fromJSON and toJSON use. They stand above those two methods because a
 * specialisation must be declared before its first use.
 */
#include "identity/OnboardingEvent.hpp"

#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "platform/ids/Uuid.hpp"

namespace vevu {

namespace {

// A step without a row here would still compile, but would be written as an empty text and refused
// when read.
constexpr std::array<std::pair<OnboardingStep, std::string_view>, 7> kSteps = {{
    {OnboardingStep::passphraseSet, "passphrase_set"},
    {OnboardingStep::kitShown, "kit_shown"},
    {OnboardingStep::kitSaved, "kit_saved"},
    {OnboardingStep::kitCheckMissed, "kit_check_missed"},
    {OnboardingStep::kitCheckPassed, "kit_check_passed"},
    {OnboardingStep::vaultCreated, "vault_created"},
    {OnboardingStep::firstVevu, "first_vevu"},
}};

constexpr std::array<std::pair<KitSaveMethod, std::string_view>, 5> kMethods = {{
    {KitSaveMethod::passwords, "passwords"},
    {KitSaveMethod::share, "share"},
    {KitSaveMethod::copy, "copy"},
    {KitSaveMethod::print, "print"},
    {KitSaveMethod::download, "download"},
}};

template <class Enum, std::size_t N>
std::string_view rawOf(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum value) {
    for (const auto& [known, raw] : table) {
        if (known == value) return raw;
    }
    // Reached only for a value without a row. The views returned above point at string literals,
    // so they stay valid after the call.
    return {};
}

template <class Enum, std::size_t N>
std::optional<Enum> caseOf(const std::array<std::pair<Enum, std::string_view>, N>& table, std::string_view text) {
    for (const auto& [known, raw] : table) {
        if (raw == text) return known;
    }
    return std::nullopt;
}

// A raw value read from JSON: a text of the table, else typeMismatch or
// dataCorrupted.
template <class Enum, std::size_t N>
Enum decodeRaw(const std::array<std::pair<Enum, std::string_view>, N>& table, const JSONValue& json) {
    // A number has no string value and ends as typeMismatch; the text "kit_lost" gets past this
    // check, matches no row and ends as dataCorrupted.
    const std::string* text = json.stringValue();
    if (!text) throw JSONDecodeError(JSONDecodeError::Kind::typeMismatch, {});
    if (auto value = caseOf(table, *text)) return *value;
    throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {});
}

}  // namespace

std::string_view OnboardingSteps::rawValue(OnboardingStep step) { return rawOf(kSteps, step); }

std::optional<OnboardingStep> OnboardingSteps::fromRawValue(std::string_view text) { return caseOf(kSteps, text); }

std::string_view KitSaveMethods::rawValue(KitSaveMethod method) { return rawOf(kMethods, method); }

std::optional<KitSaveMethod> KitSaveMethods::fromRawValue(std::string_view text) { return caseOf(kMethods, text); }

template <>
struct JSONCoding<OnboardingStep> {
    static OnboardingStep decode(const JSONValue& json) { return decodeRaw(kSteps, json); }
    static JSONValue encode(OnboardingStep step) { return JSONValue(OnboardingSteps::rawValue(step)); }
};

template <>
struct JSONCoding<KitSaveMethod> {
    static KitSaveMethod decode(const JSONValue& json) { return decodeRaw(kMethods, json); }
    static JSONValue encode(KitSaveMethod method) { return JSONValue(KitSaveMethods::rawValue(method)); }
};

std::string OnboardingEvent::newFlowId() { return ids::uuidV4(); }

OnboardingEvent OnboardingEvent::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // The values fill the struct by position, so their order must follow the field declarations.
    // platform and flowId are both strings, and swapping them would compile.
    return {in.required<OnboardingStep>("step"), in.required<std::string>("platform"),
            in.required<std::string>("flowId"), in.optional<KitSaveMethod>("saveMethod"),
            in.optional<std::int64_t>("attempt")};
}

JSONValue OnboardingEvent::toJSON() const {
    // An event with neither saveMethod nor attempt gives an object of three keys.
    return JSONObjectBuilder(5)
        .add("step", step)
        .add("platform", platform)
        .add("flowId", flowId)
        .addIfPresent("saveMethod", saveMethod)
        .addIfPresent("attempt", attempt)
        .build();
}

}  // namespace vevu
