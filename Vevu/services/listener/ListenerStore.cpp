/*
 * Holds a token and a queue of captures in memory and mirrors them to one file through a writer
 * thread. A change goes through keep, which replaces the queue and leaves it in pending_ for
 * writeLoop; requested_ and done_ count changes handed over and finished, and whenWritten and
 * flush wait on them. Before a change or a reload, fileQueue checks the file's stamp, so an edit
 * made elsewhere is merged in. queue_ and written_ belong to the calling thread and are not
 * locked; what both threads touch is guarded by mutex_.
 */
#include "Vevu/services/listener/ListenerStore.hpp"

#include <sys/stat.h>

#include "Vevu/model/ports/AppDataFolder.hpp"
#include "inlets/ListenerFileStore.hpp"
#include "inlets/LocalCaptureQueue.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/files/AtomicFile.hpp"

namespace vevu {
namespace fs = std::filesystem;

fs::path ListenerStore::fileFor(const IdentityEndpoints& endpoints) {
    return ListenerFileStore::fileURLs(AppDataFolder::name(endpoints)).front();
}

std::unique_ptr<ListenerStore> ListenerStore::make(const IdentityEndpoints& endpoints) {
    return std::make_unique<ListenerStore>(fileFor(endpoints));
}

std::string ListenerStore::newToken() { return crypto::base64::encodeUrlUnpadded(crypto::randomBytes(32)); }

ListenerStore::ListenerStore(fs::path file) : file_(std::move(file)) {
    std::optional<ListenerState> stored = readFile();
    knownStamp_ = stampOf(file_);
    // A file whose token was lost keeps its captures: only the token is new.
    std::vector<LocalCapture> queue;
    if (stored) {
        token_ = std::move(stored->token);
        queue = std::move(stored->queue);
    }
    // Covers a missing file, one that does not decode and one with an empty token. The token must
    // be set before the thread starts, since writeLoop reads it without further coordination.
    if (token_.empty()) token_ = newToken();
    writer_ = std::thread([this] { writeLoop(); });
    keep(std::move(queue));
    flush();
}

// The writer leaves its loop only when nothing is pending, so the join also waits for a last
// write.
ListenerStore::~ListenerStore() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

// Device and inode show a file replaced by another, size and time one edited in place. A time of 2
// s and 5 ns becomes 2'000'000'005.
std::optional<ListenerStore::FileStamp> ListenerStore::stampOf(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    return FileStamp{static_cast<std::uintmax_t>(status.st_dev), static_cast<std::uintmax_t>(status.st_ino),
                     static_cast<std::intmax_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

std::optional<ListenerState> ListenerStore::readFile() const {
    std::string bytes;
    try {
        bytes = files::readFile(file_);
    } catch (const files::FileError&) {
        return std::nullopt;
    }
    const std::optional<JSONValue> json = JSONValue::tryParse(bytes);
    if (!json) return std::nullopt;
    try {
        return ListenerState::fromJSON(*json);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

bool ListenerStore::changedElsewhere() const {
    const std::lock_guard lock(mutex_);
    // Two absent stamps are equal, so a file that is still missing does not count as changed.
    return !writing_ && !pending_ && stampOf(file_) != knownStamp_;
}

std::optional<ListenerStore::Queue> ListenerStore::fileQueue() {
    if (changedElsewhere()) {
        std::optional<ListenerState> stored = readFile();
        const std::lock_guard lock(mutex_);
        knownStamp_ = stampOf(file_);
        // An unreadable file leaves null here with its stamp remembered, so it is not parsed again
        // until it changes.
        written_ = stored ? std::make_shared<const std::vector<LocalCapture>>(std::move(stored->queue)) : nullptr;
    }
    if (!written_) return std::nullopt;
    return written_;
}

void ListenerStore::reload() {
    const std::optional<Queue> disk = fileQueue();
    // Compares pointers, not contents: after keep both are the same object, and the merge is
    // skipped.
    if (!disk || *disk == queue_) return;
    queue_ = std::make_shared<const std::vector<LocalCapture>>(ListenerState::merge(*queue_, **disk));
}

std::vector<LocalCapture> ListenerStore::captures() const { return *queue_; }

void ListenerStore::save(std::vector<LocalCapture> queue) {
    const std::optional<Queue> disk = fileQueue();
    keep(disk ? ListenerState::merge(queue, **disk) : std::move(queue));
}

void ListenerStore::remove(std::string_view id) {
    const std::optional<Queue> disk = fileQueue();
    // Merged before removing, so a capture that only the file holds can be removed too.
    std::vector<LocalCapture> merged = disk ? ListenerState::merge(*queue_, **disk) : *queue_;
    keep(LocalCaptureQueue::removing(id, merged));
}

void ListenerStore::keep(std::vector<LocalCapture> queue) {
    queue_ = std::make_shared<const std::vector<LocalCapture>>(std::move(queue));
    written_ = queue_;
    {
        const std::lock_guard lock(mutex_);
        // Replaces a queue the writer has not taken yet. Three changes during write 1 raise
        // requested_ to 4 but leave one pending queue, the last.
        pending_ = queue_;
        ++requested_;
    }
    wake_.notify_one();
}

void ListenerStore::whenWritten(std::function<void()> done) {
    {
        const std::lock_guard lock(mutex_);
        if (done_ < requested_) {
            // The waiter is tied to the newest change at this moment; later changes do not delay
            // it.
            waiters_.emplace_back(requested_, std::move(done));
            return;
        }
    }
    done();
}

// Must not be called from a whenWritten callback: answering_ stays true until that callback
// returns, so the wait would never end.
void ListenerStore::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return done_ == requested_ && !answering_; });
}

void ListenerStore::writeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (!pending_) return;
        const Queue queue = std::move(*pending_);
        pending_.reset();
        // Read under the same lock that took the queue, so it numbers exactly the changes this
        // queue contains.
        const std::uint64_t change = requested_;
        writing_ = true;
        const ListenerState state{token_, *queue};
        lock.unlock();

        // Fails silently but for a log line without the contents; the queue
        // in memory stays right and the next change writes it whole.
        ListenerFileStore::write(state, {file_});
        std::optional<FileStamp> stamp = stampOf(file_);

        lock.lock();
        // The stamp and writing_ change under one lock, so changedElsewhere cannot mistake this
        // write for someone else's.
        knownStamp_ = stamp;
        writing_ = false;
        done_ = change;
        std::vector<std::function<void()>> ready;
        std::erase_if(waiters_, [&](auto& waiter) {
            // With done_ at 4, waiters for 3 and 4 are taken out and one for 5 stays.
            if (waiter.first > done_) return false;
            ready.push_back(std::move(waiter.second));
            return true;
        });
        answering_ = true;
        // Callbacks run unlocked, so they may call whenWritten without blocking on mutex_.
        lock.unlock();
        for (auto& done : ready) done();
        lock.lock();
        answering_ = false;
        idle_.notify_all();
    }
}

}  // namespace vevu
