/*
 * Makes records and hands them to the store on a queue, so that a costly record does not hold up
 * the caller. The calls that read, flush, query or clear the store first wait for the queue, so
 * that saves issued before them have reached it.
 */
#include "Vevu/model/vault/VaultSaveQueue.hpp"

#include <utility>

#include "platform/log/Log.hpp"

namespace vevu {
namespace {

constexpr log::Logger kVaultSaveLog("vault");

}  // namespace

VaultSaveQueue::VaultSaveQueue(std::unique_ptr<LocalVaultRecords> store) : store_(std::move(store)) {}

std::optional<LocalVaultRecord> VaultSaveQueue::load() {
    handedOver();
    return store_->load();
}

void VaultSaveQueue::saveLater(LocalVaultRecord record) {
    // The record is moved out, so this callable can give it only once.
    saveLater([record = std::move(record)]() mutable { return std::move(record); });
}

void VaultSaveQueue::saveLater(MakeRecord make) {
    queue_.async([this, make = std::move(make)] {
        try {
            store_->saveLater(make());
        } catch (...) {
            // Memory ran out making the copy, most likely; the model's state
            // is untouched and its next save carries it.
            kVaultSaveLog.error("a save of the local vault was dropped: its record could not be made");
        }
    });
}

void VaultSaveQueue::flush() {
    handedOver();
    store_->flush();
}

bool VaultSaveQueue::written() {
    handedOver();
    return store_->written();
}

void VaultSaveQueue::clear() {
    handedOver();
    store_->clear();
}

void VaultSaveQueue::handedOver() {
    // The empty block runs after those queued earlier, so returning from it means they are done.
    queue_.sync([] {});
}

}  // namespace vevu
