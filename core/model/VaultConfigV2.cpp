/*
 * Reads the vault configuration from JSON, writes it back and compares two of them. Reading fills
 * the typed fields, then gathers whatever knownKeys does not name into unknown; writing filters
 * unknown through the same list again. A new field therefore has to go into knownKeys, fromJSON,
 * toJSON and the equality together: left out of knownKeys, its key would also land in unknown and
 * be written from there as well.
 */
#include "model/VaultConfigV2.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"
#include "model/UnknownKeys.hpp"

namespace vevu {

namespace {

template <class T>
bool sameOptional(const std::optional<T>& a, const std::optional<T>& b) {
    // Past this line both hold a value, so the dereferences below are valid. Two absent values are
    // equal; with only b present, !a && !b is true && false, so they differ.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

}  // namespace

VaultConfigV2 VaultConfigV2::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    VaultConfigV2 config;
    config.version = in.required<std::int64_t>("version");
    config.enabled = in.required<bool>("enabled");
    config.kdf = in.required<std::string>("kdf");
    config.iterations = in.required<std::int64_t>("iterations");
    config.passphraseSalt = in.required<std::string>("passphraseSalt");
    config.recoverySalt = in.required<std::string>("recoverySalt");
    config.passphraseWrap = in.required<CipherEnvelope>("passphraseWrap");
    config.recoveryWrap = in.required<CipherEnvelope>("recoveryWrap");
    config.recoveryKitWrap = in.optional<CipherEnvelope>("recoveryKitWrap");
    config.wrapPublicJwk = in.optional<JSONObject>("wrapPublicJwk");
    config.wrapPrivateWrap = in.optional<CipherEnvelope>("wrapPrivateWrap");
    config.wrapKeyCreatedAt = in.optional<double>("wrapKeyCreatedAt");
    config.wrapsUpdatedAt = in.optional<double>("wrapsUpdatedAt");
    config.verifier = in.required<CipherEnvelope>("verifier");
    // A known key that is present but null is not gathered here either. For "wrapsUpdatedAt": null
    // the field stays absent, and writing the record again leaves the key out.
    config.unknown = UnknownKeys::read(in.object(), knownKeys);
    return config;
}

JSONValue VaultConfigV2::toJSON() const {
    // This is an upper bound on the members written: 14 known keys and 2 unknown ones give 16, and
    // each absent optional field or stray entry lowers the real number.
    return JSONObjectBuilder(std::size(knownKeys) + unknown.size())
        .add("version", version)
        .add("enabled", enabled)
        .add("kdf", kdf)
        .add("iterations", iterations)
        .add("passphraseSalt", passphraseSalt)
        .add("recoverySalt", recoverySalt)
        .add("passphraseWrap", passphraseWrap)
        .add("recoveryWrap", recoveryWrap)
        .addIfPresent("recoveryKitWrap", recoveryKitWrap)
        .addIfPresent("wrapPublicJwk", wrapPublicJwk)
        .addIfPresent("wrapPrivateWrap", wrapPrivateWrap)
        .addIfPresent("wrapKeyCreatedAt", wrapKeyCreatedAt)
        .addIfPresent("wrapsUpdatedAt", wrapsUpdatedAt)
        .add("verifier", verifier)
        // An entry that a caller put in under one of the record's own names
        // would overwrite that field (the verifier, a wrap) in the written
        // record; the field wins and the stray entry is not written.
        .addUnknown(UnknownKeys::read(unknown, knownKeys))
        .build();
}

bool operator==(const VaultConfigV2& a, const VaultConfigV2& b) {
    return a.version == b.version && a.enabled == b.enabled && textEqual(a.kdf, b.kdf) &&
           a.iterations == b.iterations && textEqual(a.passphraseSalt, b.passphraseSalt) &&
           textEqual(a.recoverySalt, b.recoverySalt) && a.passphraseWrap == b.passphraseWrap &&
           a.recoveryWrap == b.recoveryWrap && sameOptional(a.recoveryKitWrap, b.recoveryKitWrap) &&
           sameOptional(a.wrapPublicJwk, b.wrapPublicJwk) && sameOptional(a.wrapPrivateWrap, b.wrapPrivateWrap) &&
           sameOptional(a.wrapKeyCreatedAt, b.wrapKeyCreatedAt) && sameOptional(a.wrapsUpdatedAt, b.wrapsUpdatedAt) &&
           a.verifier == b.verifier && a.unknown == b.unknown;
}

}  // namespace vevu
