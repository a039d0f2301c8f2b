#pragma once

// Internal to the time layer: a tiny most-recently-used cache of owned
// objects keyed by text. Each thread keeps its own (thread_local), because
// ICU calendars and formatters change state while they work and must never
// be shared between threads.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vevu::time::detail {

template <class Value>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity) { entries_.reserve(capacity); }

    // The cached object for `key`, made by `make()` (a std::unique_ptr<Value>,
    // empty on failure) when absent. The pointer stays valid until the next
    // call on this cache. Null when `make` fails; failures are not cached.
    template <class Make>
    [[nodiscard]] Value* findOrMake(std::string_view key, Make&& make) {
        auto hit = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
        if (hit != entries_.end()) {
            std::rotate(entries_.begin(), hit, hit + 1);
            return entries_.front().value.get();
        }
        std::unique_ptr<Value> made = std::forward<Make>(make)();
        if (!made) return nullptr;
        if (entries_.size() >= capacity_) entries_.pop_back();
        entries_.insert(entries_.begin(), Entry{std::string(key), std::move(made)});
        return entries_.front().value.get();
    }

private:
    struct Entry {
        std::string key;
        std::unique_ptr<Value> value;
    };

    std::size_t capacity_;
    std::vector<Entry> entries_;  // most recently used first
};

}  // namespace vevu::time::detail
