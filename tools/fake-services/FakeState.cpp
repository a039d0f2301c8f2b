/*
 * Keeps the registered stores by name and writes the changed ones to the state folder. A route
 * changes a store and calls markChanged; saveChanged later turns each marked store into JSON and
 * replaces its file. Without a folder the same calls run but nothing is read or written. Flags
 * live only in memory and are not saved.
 */
#include "FakeState.hpp"

#include <cerrno>
#include <chrono>
#include <cmath>

#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/ids/Uuid.hpp"

namespace vevu::fake {

FakeState::FakeState(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {
    if (folder_) files::makePrivateFolder(*folder_);
}

void FakeState::insertStore(const std::string& name, std::unique_ptr<FakeStore> store) {
    if (stores_.contains(name)) throw std::logic_error("fake store registered twice: " + name);
    if (folder_) {
        const auto file = *folder_ / (name + ".json");
        // Loaded before it is registered, so a file that does not read throws and leaves the name
        // free.
        if (files::fileExists(file)) store->load(JSONValue::parse(files::readFile(file)));
    }
    stores_.emplace(name, std::move(store));
}

FakeStore& FakeState::storeNamed(std::string_view name) {
    const auto found = stores_.find(name);
    if (found == stores_.end()) throw std::logic_error("no fake store named " + std::string(name));
    return *found->second;
}

// A set, so a store marked several times is written once per saveChanged.
void FakeState::markChanged(std::string_view name) { changed_.emplace(name); }

void FakeState::saveStore(const std::string& name, const FakeStore& store) const {
    if (folder_) files::writeAtomically(*folder_ / (name + ".json"), toJSONText(store.save()));
}

void FakeState::saveChanged() {
    for (const auto& name : changed_) {
        if (const auto found = stores_.find(name); found != stores_.end()) saveStore(found->first, *found->second);
    }
    // Cleared only after the loop: if a write throws, the names stay marked for the next call.
    changed_.clear();
}

void FakeState::reset() {
    for (const auto& [name, store] : stores_) {
        // Emptied in place, not replaced, because routes hold references to the stores that
        // addStore returned.
        store->reset();
        saveStore(name, *store);
    }
    changed_.clear();
    flags_.clear();
}

const JSONValue* FakeState::flag(std::string_view name) const { return flags_.find(name); }

bool FakeState::flagIsTrue(std::string_view name) const {
    const JSONValue* value = flag(name);
    return value && value->boolValue() == true;
}

void FakeState::setFlag(const std::string& name, JSONValue value) {
    // Null means unset, so flag gives nullptr afterwards rather than a null value.
    if (value.isNull()) {
        flags_.erase(name);
    } else {
        flags_.set(name, std::move(value));
    }
}

JSONObject FakeState::flags() const { return flags_; }

std::string FakeState::newToken() { return crypto::base64::encodeUrlUnpadded(crypto::randomBytes(32)); }

double FakeState::nowMilliseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The clock may be finer than a millisecond; the fraction is dropped, so 1500.9 becomes 1500.
    return std::floor(std::chrono::duration<double, std::milli>(now).count());
}

std::string FakeState::newId(std::string_view prefix) { return std::string(prefix) + "-" + ids::uuidV4(); }

}  // namespace vevu::fake
