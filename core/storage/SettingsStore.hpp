// This computer's own small settings and queues, one JSON value per key
// ("vevu.mailboxAttempts", ...): what stays on this device and never syncs.
// The preferences that follow the user live in the vault (SnapshotSettings).
//
//     SettingsFile settings(SettingsFile::defaultPath());   // or MemorySettingsStore in tests
//     settings.set("vevu.startVoice", true);
//     bool start = settings.get<bool>("vevu.startVoice").value_or(false);
//     auto counts = settings.get<MailboxAttempts>("vevu.mailboxAttempts");  // any JSONCodable record
//     settings.remove("vevu.startVoice");
//
// A value of another type than the one asked for reads as absent, never as
// an error: a key whose format changed between builds starts over.
//
// Whoever shows a setting follows its key, and so sees a change made
// elsewhere in the app (another screen, a menu):
//
//     subscription_ = settings.subscribe("todosFilter", mainExecutor, [this] { redraw(); });
//
// Every call is safe from any thread; a store serialises its own calls.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu {

namespace detail {
struct SettingsListeners;
struct SettingsListener;
}  // namespace detail

// Following one key of a store: cut when this is destroyed or reset. A
// change posted before the cut but not run yet is then dropped, when the
// cut happens on the thread the posts run on.
class SettingsSubscription {
public:
    SettingsSubscription() = default;
    SettingsSubscription(std::weak_ptr<detail::SettingsListeners> listeners,
                         std::shared_ptr<detail::SettingsListener> listener);
    ~SettingsSubscription();
    SettingsSubscription(SettingsSubscription&& other) noexcept;
    SettingsSubscription& operator=(SettingsSubscription&& other) noexcept;
    SettingsSubscription(const SettingsSubscription&) = delete;
    SettingsSubscription& operator=(const SettingsSubscription&) = delete;

    void reset();
    [[nodiscard]] bool active() const noexcept { return listener_ != nullptr; }

private:
    std::weak_ptr<detail::SettingsListeners> listeners_;
    std::shared_ptr<detail::SettingsListener> listener_;
};

class SettingsStore {
public:
    SettingsStore();
    virtual ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Tells `changed` of every later setValue of the key, and of every
    // remove that took a value away, made through this store from any
    // thread: posted to `main` after the write, never run inside it. The
    // callback reads the value itself, so a few writes in a row may come as
    // a few calls that all read the last. Changes made to the file behind
    // the store's back (by another process) are not told.
    [[nodiscard]] SettingsSubscription subscribe(std::string_view key, exec::MainExecutor main,
                                                 std::function<void()> changed);

    // The value under the key as stored; absent when the key holds nothing.
    [[nodiscard]] virtual std::optional<JSONValue> value(std::string_view key) const = 0;

    // Stores the value under the key, replacing what was there; null removes
    // the key. A value that would not read back from JSON text (a number that
    // is not finite, nesting deeper than kMaxJSONDepth) throws JSONEncodeError
    // and leaves the store as it was.
    virtual void setValue(std::string_view key, JSONValue value) = 0;

    // Removes the key; nothing happens when it holds nothing.
    virtual void remove(std::string_view key) = 0;

    // The value decoded as T; absent when the key holds nothing or a value
    // that does not decode as T.
    template <class T>
    [[nodiscard]] std::optional<T> get(std::string_view key) const {
        const auto stored = value(key);
        if (!stored) return std::nullopt;
        try {
            return decodeJSON<T>(*stored);
        } catch (const JSONDecodeError&) {
            return std::nullopt;
        }
    }

    // Stores the value's JSON under the key (see setValue).
    template <class T>
    void set(std::string_view key, const T& value) {
        setValue(key, encodeJSON(value));
    }

protected:
    // Each store calls this after every setValue it stored and every remove
    // that took a value away, once the change is in place.
    void notifyChanged(std::string_view key) const;

private:
    std::shared_ptr<detail::SettingsListeners> listeners_;
};

}  // namespace vevu
