#include "people/EnvelopeJSON.hpp"

#include "model/NumberConversion.hpp"

namespace vevu::EnvelopeJSON {

namespace {

// nullopt when the version is present but unusable.
std::optional<std::int64_t> version(const JSONValue* v, TextVersion textVersion) {
    if (v == nullptr) return 1;
    if (v->isNumber() || (v->isString() && textVersion == TextVersion::parsed)) {
        const std::optional<double> number = v->numberValue();
        if (!number) return 1;  // a text that holds no number
        return int64TowardZero(*number);
    }
    return 1;
}

}  // namespace

std::optional<CipherEnvelope> envelope(const JSONValue& json, TextVersion textVersion) {
    const JSONValue* iv = json.find("iv");
    const JSONValue* data = json.find("data");
    if (iv == nullptr || data == nullptr || !iv->isString() || !data->isString()) return std::nullopt;
    const std::optional<std::int64_t> v = version(json.find("v"), textVersion);
    if (!v) return std::nullopt;
    return CipherEnvelope{*v, *iv->stringValue(), *data->stringValue()};
}

JSONValue jsonValue(const CipherEnvelope& envelope) { return envelope.toJSON(); }

}  // namespace vevu::EnvelopeJSON
