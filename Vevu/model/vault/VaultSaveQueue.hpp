// The local vault as the model holds it: the store behind the model's port,
// with the last step of each save moved off the main thread.
//
// A save hands over how to make its record; the queue's own thread makes it
// and passes it to the store, save after save in the order they were handed
// over. So the main thread pays only for what must happen in its turn (the
// copy of the model's state), while the slow step of a large vault (the copy
// of the snapshot for the file, without the attachment ciphertext that lies
// in files) runs beside it.
//
// load, flush and clear first let every save handed over before them reach
// the store: a save followed by a clear never lands after the clear, and a
// flush waits for the save just made. The store is called from the queue's
// thread for saves and from the caller's for the rest, never from two at
// once for saves; it keeps its own order from there.
//
//     VaultSaveQueue saves(std::move(store));
//     saves.saveLater([state = copyOfState] { return state.record(); });
//     saves.flush();   // the record above is written
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Vevu/model/ports/LocalVaultRecords.hpp"
#include "storage/SerialQueue.hpp"

namespace vevu {

class VaultSaveQueue final : public LocalVaultRecords {
public:
    // Makes the record of one save; runs on the queue's thread, so it owns
    // what it reads. It must not throw: a save whose record cannot be made
    // is dropped and logged, and the next save stores the newer state.
    using MakeRecord = std::function<LocalVaultRecord()>;

    explicit VaultSaveQueue(std::unique_ptr<LocalVaultRecords> store);
    // Every save handed over reaches the store before it goes.
    ~VaultSaveQueue() override = default;
    VaultSaveQueue(const VaultSaveQueue&) = delete;
    VaultSaveQueue& operator=(const VaultSaveQueue&) = delete;

    [[nodiscard]] std::optional<LocalVaultRecord> load() override;
    // A record already made: handed over in the same order as the others.
    void saveLater(LocalVaultRecord record) override;
    void saveLater(MakeRecord make);
    void flush() override;
    [[nodiscard]] bool written() override;
    void clear() override;
    [[nodiscard]] const std::filesystem::path& folder() const override { return store_->folder(); }

    // Blocks until every save handed over so far has reached the store
    // (which may still be writing it).
    void handedOver();
    // The store the records go to.
    [[nodiscard]] LocalVaultRecords& store() const noexcept { return *store_; }

private:
    const std::unique_ptr<LocalVaultRecords> store_;
    // Last: it runs what is queued and stops before the store goes.
    SerialQueue queue_;
};

}  // namespace vevu
