// The fake service's state: the stores of its areas, switches that areas read
// ("flags"), and the one lock that every route runs under.
//
// Routes run with the lock held (FakeServer takes it), so a route reads and
// changes any store without locking; after a route that changed a store
// (markChanged), the server saves it before the answer leaves, so an answer
// the client sees is always on disk.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakeState {
public:
    // Without a folder everything stays in memory.
    explicit FakeState(std::optional<std::filesystem::path> folder);

    // Registers a store under a name (also its file name) and loads it from
    // the state folder when its file exists. Call before serving.
    template <class Store, class... Args>
    Store& addStore(const std::string& name, Args&&... args) {
        auto store = std::make_unique<Store>(std::forward<Args>(args)...);
        Store& added = *store;
        insertStore(name, std::move(store));
        return added;
    }

    // The store registered under the name; throws std::logic_error when there
    // is none or it is of another type.
    template <class Store>
    Store& store(std::string_view name) {
        auto* typed = dynamic_cast<Store*>(&storeNamed(name));
        if (!typed) throw std::logic_error("fake store of another type: " + std::string(name));
        return *typed;
    }

    // Notes that the named store changed; saveChanged writes it.
    void markChanged(std::string_view name);
    // Writes every changed store to the state folder (atomically, 0600).
    void saveChanged();
    // Every store back to empty (and saved so), every flag cleared.
    void reset();

    // A named switch of an area ("records.legacy", "blobs.directUploadOff",
    // ...), set through the control interface; nullptr when unset.
    [[nodiscard]] const JSONValue* flag(std::string_view name) const;
    [[nodiscard]] bool flagIsTrue(std::string_view name) const;
    // A null value removes the flag.
    void setFlag(const std::string& name, JSONValue value);
    [[nodiscard]] JSONObject flags() const;

    // The lock that routes run under.
    [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    // A fresh random token (32 random bytes in base64url, 43 characters),
    // for sessions, links, handles.
    [[nodiscard]] static std::string newToken();
    // The current time in whole milliseconds since 1970, as the service
    // stamps what it stores.
    [[nodiscard]] static double nowMilliseconds();
    // A fresh id: the prefix, a hyphen and a lower-case UUID.
    [[nodiscard]] static std::string newId(std::string_view prefix);

    [[nodiscard]] const std::optional<std::filesystem::path>& folder() const noexcept { return folder_; }

private:
    void insertStore(const std::string& name, std::unique_ptr<FakeStore> store);
    FakeStore& storeNamed(std::string_view name);
    void saveStore(const std::string& name, const FakeStore& store) const;

    std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
    std::map<std::string, std::unique_ptr<FakeStore>, std::less<>> stores_;
    std::set<std::string, std::less<>> changed_;
    JSONObject flags_;
};

}  // namespace vevu::fake
