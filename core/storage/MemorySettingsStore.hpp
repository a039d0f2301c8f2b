// A settings store held in memory only: for tests, and the base of the
// file-backed store.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>

#include "model/JSONValue.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore() = default;
    MemorySettingsStore(const MemorySettingsStore&) = delete;
    MemorySettingsStore& operator=(const MemorySettingsStore&) = delete;

    [[nodiscard]] std::optional<JSONValue> value(std::string_view key) const final;
    void setValue(std::string_view key, JSONValue value) final;
    void remove(std::string_view key) final;

    // Every key and its value, in the order the keys were first set.
    [[nodiscard]] JSONObject values() const;

protected:
    explicit MemorySettingsStore(JSONObject values) : values_(std::move(values)) {}

    // Called after every change, with the store's lock still held, so that
    // changes reach it one at a time and in order.
    virtual void didChange(const JSONObject& values) { (void)values; }

private:
    mutable std::mutex mutex_;
    JSONObject values_;
};

}  // namespace vevu
