#include "storage/BlobFetchBackoff.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "model/IdLookup.hpp"
#include "model/JSONCoding.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {
namespace {

// From the sixth plain miss on the wait is at the cap (1024 minutes would be
// longer), so larger counts change nothing and are never raised to a power.
constexpr std::int64_t kCountAtCap = 6;

// One more plain miss, from a stored count that may be negative or at the
// end of the integer range.
std::int64_t oneMore(std::int64_t count) {
    if (count < 0) return 1;
    if (count == std::numeric_limits<std::int64_t>::max()) return count;
    return count + 1;
}

}  // namespace

double BlobFetchBackoff::Miss::wait() const {
    if (requestFailed == true) return firstWait;
    const int doublings = static_cast<int>(2 * (std::clamp<std::int64_t>(count, 1, kCountAtCap) - 1));
    return std::min(firstWait * std::ldexp(1.0, doublings), longestWait);
}

BlobFetchBackoff::Miss BlobFetchBackoff::Miss::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return Miss{in.required<std::int64_t>("count"), in.required<double>("at"), in.optional<bool>("requestFailed")};
}

JSONValue BlobFetchBackoff::Miss::toJSON() const {
    return JSONObjectBuilder(3).add("count", count).add("at", at).addIfPresent("requestFailed", requestFailed).build();
}

bool BlobFetchBackoff::missed(const std::string& id) const { return misses.contains(canonicalText(id)); }

bool BlobFetchBackoff::waits(const std::string& id, double now) const {
    const auto found = misses.find(canonicalText(id));
    if (found == misses.end()) return false;
    return found->second.wait() > now - found->second.at;
}

void BlobFetchBackoff::record(const std::vector<std::string>& asked, const StringSet& answered, double now,
                              bool requestFailed) {
    const IdLookup got(answered);
    for (const std::string& id : asked) {
        std::string key = canonicalText(id);
        if (got.contains(id)) {
            misses.erase(key);
            continue;
        }
        const auto known = misses.find(key);
        const std::int64_t count = known == misses.end() ? 0 : known->second.count;
        misses[std::move(key)] = requestFailed ? Miss{count, now, true} : Miss{oneMore(count), now, std::nullopt};
    }
}

void BlobFetchBackoff::forget(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) misses.erase(canonicalText(id));
}

void BlobFetchBackoff::keepOnly(const StringSet& ids) {
    const IdLookup kept(ids);
    std::erase_if(misses, [&](const auto& entry) { return !kept.contains(entry.first); });
}

void BlobFetchBackoff::keepOnlyListed(const std::vector<std::string>& ids) {
    if (misses.empty()) return;
    // Ids and misses meet in canonical form, a view of the text itself when
    // it is in that form already; only the ids that meet a miss are kept.
    CanonicalKeys keys;
    std::unordered_set<std::string_view> missed;
    for (const auto& [id, miss] : misses) missed.insert(keys.of(id));
    std::unordered_set<std::string_view> kept;
    for (const std::string& id : ids) {
        if (const std::string_view key = keys.of(id); missed.contains(key)) kept.insert(key);
    }
    std::erase_if(misses, [&](const auto& entry) { return !kept.contains(keys.of(entry.first)); });
}

void BlobFetchBackoff::keepOnlyCanonical(const StringSet& canonicalIds) {
    CanonicalKeys keys;
    std::erase_if(misses, [&](const auto& entry) {
        const std::string_view key = keys.of(entry.first);
        return !canonicalIds.contains(std::string(key));
    });
}

BlobFetchBackoff BlobFetchBackoff::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    BlobFetchBackoff backoff;
    for (auto& [id, miss] : in.required<std::map<std::string, Miss>>("misses")) {
        backoff.misses.insert_or_assign(canonicalText(id), miss);
    }
    return backoff;
}

JSONValue BlobFetchBackoff::toJSON() const { return JSONObjectBuilder(1).add("misses", misses).build(); }

}  // namespace vevu
