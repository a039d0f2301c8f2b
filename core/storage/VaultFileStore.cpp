// The store's job queue: queueing and merging jobs, the drain that runs them
// on the writer thread, and the operations that wait for it.
#include "storage/VaultFileStore.hpp"

#include <memory>
#include <system_error>
#include <utility>

#include "storage/VaultSaveJournal.hpp"

namespace vevu {

namespace fs = std::filesystem;

VaultFileStore::VaultFileStore(fs::path directory, std::optional<fs::path> legacyFile)
    : directory_(std::move(directory)), legacyFile_(std::move(legacyFile)) {}

// queue_ is the last member, so it is destroyed first: its destructor runs the
// jobs still queued while every field they use is alive.
VaultFileStore::~VaultFileStore() = default;

void VaultFileStore::enqueue(Job job) {
    std::optional<Job> replaced;  // destroyed after the lock is released
    bool startDrain = false;
    {
        std::lock_guard guard(lock_);
        // Only the last waiting job may be merged; a running job has already
        // left the list.
        if (job.key && !waiting_.empty() && waiting_.back().key == job.key) {
            replaced = std::exchange(waiting_.back(), std::move(job));
        } else {
            waiting_.push_back(std::move(job));
        }
        if (!draining_) {
            draining_ = true;
            startDrain = true;
        }
    }
    if (startDrain) queue_.async([this] { drain(); });
}

void VaultFileStore::drain() {
    std::unique_lock guard(lock_);
    while (!waiting_.empty()) {
        {
            Job job = std::move(waiting_.front());
            waiting_.pop_front();
            guard.unlock();
            run(job);
        }
        guard.lock();
    }
    draining_ = false;
}

std::size_t VaultFileStore::waitingJobs() {
    std::lock_guard guard(lock_);
    return waiting_.size();
}

void VaultFileStore::run(Job& job) {
    if (auto* save = std::get_if<SaveWork>(&job.work)) {
        runSave(*save);
    } else {
        runRemove(std::get<RemoveWork>(job.work));
    }
}

void VaultFileStore::runSave(SaveWork& work) {
    if (work.unlessLastFailed && failed_) {
        if (work.then) work.then(false);
        return;
    }
    const bool succeeded = writeParts(work.parts);
    if (work.then) work.then(succeeded);
}

void VaultFileStore::runRemove(RemoveWork& work) {
    for (const std::string& name : work.names) {
        saved_.erase(name);
        std::error_code ignored;
        fs::remove(fileOf(name), ignored);
    }
    if (work.then) work.then();
}

bool VaultFileStore::save(std::vector<Part> parts) {
    // Shared, not a local: should the wait return early (a misuse from the
    // writer thread in a release build), the job may still set it later.
    auto result = std::make_shared<bool>(false);
    enqueue(Job{SaveWork{std::move(parts), false, [result](bool succeeded) { *result = succeeded; }}, std::nullopt});
    flush();
    return *result;
}

void VaultFileStore::saveLater(std::vector<Part> parts, bool unlessLastFailed, std::function<void(bool)> then) {
    std::vector<std::string> names;
    names.reserve(parts.size());
    for (const Part& part : parts) names.push_back(part.name);
    enqueue(Job{SaveWork{std::move(parts), unlessLastFailed, std::move(then)}, std::move(names)});
}

void VaultFileStore::remove(std::vector<std::string> names, std::function<void()> then) {
    enqueue(Job{RemoveWork{std::move(names), std::move(then)}, std::nullopt});
}

// An empty task behind the drain that runs the earlier jobs: by the time it
// runs, that drain has finished.
void VaultFileStore::flush() {
    queue_.sync([] {});
}

void VaultFileStore::whenWritten(std::function<void(bool)> body) {
    queue_.async([this, body = std::move(body)] { body(!failed_); });
}

std::future<bool> VaultFileStore::written() {
    auto promise = std::make_shared<std::promise<bool>>();
    std::future<bool> future = promise->get_future();
    whenWritten([promise](bool succeeded) { promise->set_value(succeeded); });
    return future;
}

void VaultFileStore::clear() {
    std::deque<Job> dropped;
    {
        std::lock_guard guard(lock_);
        dropped.swap(waiting_);
    }
    dropped.clear();  // their completions are never called
    queue_.sync([this] {
        saved_.clear();
        lastWrite_.clear();
        failed_ = false;
        mayHoldInterruptedSave_ = false;
        std::error_code ignored;
        // The journal, then the head: a removal cut short leaves no vault and
        // no save to finish.
        fs::remove(directory_ / VaultSaveJournal::fileName, ignored);
        fs::remove(fileOf(head), ignored);
        fs::remove_all(directory_, ignored);
        if (legacyFile_) fs::remove(*legacyFile_, ignored);
    });
}

void VaultFileStore::remember(const std::vector<Part>& parts) {
    queue_.sync([&] {
        for (const Part& part : parts) saved_.insert_or_assign(part.name, part.value);
    });
}

std::map<std::string, std::size_t> VaultFileStore::lastSaveBytes() {
    std::map<std::string, std::size_t> copy;
    queue_.sync([&] { copy = lastWrite_; });
    return copy;
}

bool VaultFileStore::lastSaveFailed() {
    bool failed = false;
    queue_.sync([&] { failed = failed_; });
    return failed;
}

bool VaultFileStore::hasHead() {
    bool exists = false;
    queue_.sync([&] { exists = folderHoldsVault(); });
    return exists;
}

fs::path VaultFileStore::fileOf(std::string_view name) const {
    std::string file(name);
    file += ".json";
    return directory_ / file;
}

}  // namespace vevu
