/*
 * Keeps settings in a JSON object behind one mutex; a change reaches didChange() under the lock,
 * but notifyChanged() runs after its release, so code reacting to it can read the store without
 * deadlock.
 */
#include "storage/MemorySettingsStore.hpp"

#include <utility>

namespace vevu {

std::optional<JSONValue> MemorySettingsStore::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const JSONValue* stored = values_.find(key)) return *stored;
    return std::nullopt;
}

void MemorySettingsStore::setValue(std::string_view key, JSONValue value) {
    if (value.isNull()) {
        // Called before the lock is taken, because remove() locks the same non-recursive mutex.
        remove(key);
        return;
    }
    if (!value.survivesJSONText()) throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
    {
        std::lock_guard lock(mutex_);
        values_.set(std::string(key), std::move(value));
        didChange(values_);
    }
    notifyChanged(key);
}

void MemorySettingsStore::remove(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        if (!values_.erase(key)) return;
        didChange(values_);
    }
    notifyChanged(key);
}

JSONObject MemorySettingsStore::values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

}  // namespace vevu
