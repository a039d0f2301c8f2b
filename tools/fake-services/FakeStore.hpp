// The state of one area of the fake service (accounts, records, blobs, ...).
// An area registers its store with FakeState::addStore; the state loads it
// from, and saves it to, "<state folder>/<name>.json" when the service keeps
// a state folder.
#pragma once

#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakeStore {
public:
    virtual ~FakeStore() = default;

    // Everything the store holds, to be read back by load.
    [[nodiscard]] virtual JSONValue save() const = 0;
    // Replaces what the store holds with what save wrote. Throws
    // JSONDecodeError when the saved form does not read.
    virtual void load(const JSONValue& saved) = 0;
    // Back to empty, as on a fresh start without a state folder.
    virtual void reset() = 0;
};

}  // namespace vevu::fake
