/*
 * Reads and writes the sealed-value object of a person row. envelopeFromJSON and holdsSealedData
 * make the same shape check and share envelopeVersion, so a change to one check must be made in
 * the other too, or they will disagree on what is readable.
 */
#include "people/EnvelopeJSON.hpp"

#include "model/NumberConversion.hpp"

namespace vevu {

namespace {

// nullopt when the version is present but unusable.
std::optional<std::int64_t> envelopeVersion(const JSONValue* v, EnvelopeTextVersion textVersion) {
    if (v == nullptr) return 1;
    // With `parsed`, the text "3" gives 3; with `countsAsOne` it falls through to 1.
    if (v->isNumber() || (v->isString() && textVersion == EnvelopeTextVersion::parsed)) {
        const std::optional<double> number = v->numberValue();
        if (!number) return 1;  // a text that holds no number
        // The one path to nullopt: the other returns give 1, so only a number this conversion
        // refuses makes the version unusable.
        return int64TowardZero(*number);
    }
    return 1;
}

}  // namespace

std::optional<CipherEnvelope> envelopeFromJSON(const JSONValue& json, EnvelopeTextVersion textVersion) {
    const JSONValue* iv = json.find("iv");
    const JSONValue* data = json.find("data");
    if (iv == nullptr || data == nullptr || !iv->isString() || !data->isString()) return std::nullopt;
    const std::optional<std::int64_t> v = envelopeVersion(json.find("v"), textVersion);
    if (!v) return std::nullopt;
    return CipherEnvelope{*v, *iv->stringValue(), *data->stringValue()};
}

bool holdsSealedData(const JSONValue& json, EnvelopeTextVersion textVersion) {
    const JSONValue* iv = json.find("iv");
    const JSONValue* data = json.find("data");
    if (iv == nullptr || data == nullptr || !iv->isString() || !data->isString()) return false;
    return !data->stringValue()->empty() && envelopeVersion(json.find("v"), textVersion).has_value();
}

JSONValue envelopeJSON(const CipherEnvelope& envelope) { return envelope.toJSON(); }

}  // namespace vevu
