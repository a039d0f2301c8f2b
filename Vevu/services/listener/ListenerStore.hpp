// The loopback listener's state on this computer: the bearer token local
// tools present and the captures they posted, in "listener.json" of the
// app's data folder ("Vevu", or "Vevu Local Services" against the local
// development services, so a run against those never sees the real token or
// queue). The file is ListenerFileStore's: written whole, 0600 in a 0700
// folder.
//
// Every change is kept in memory at once and written by the store's own
// writer thread, so the thread that answers a local tool never waits for
// the disk. Changes made while a write is under way share the next write:
// under a burst of captures one atomic write carries many of them.
// whenWritten tells a caller when what it changed is durable, so a capture
// is answered only once it is on disk.
//
// The file has no other writer while the app runs (one model per data
// folder), but one may change it between runs or by hand: reading the queue
// again looks at the file only when it is not the one this store last
// wrote, so a reload costs a stat, not a parse.
//
// Main thread only, but for whenWritten's callbacks, which come from the
// writer thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Vevu/model/ports/ListenerQueue.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "inlets/ListenerState.hpp"

namespace vevu {

class ListenerStore final : public ListenerQueue {
public:
    // The file of the endpoints' data folder (ListenerFileStore::fileURLs).
    [[nodiscard]] static std::filesystem::path fileFor(const IdentityEndpoints& endpoints);
    [[nodiscard]] static std::unique_ptr<ListenerStore> make(const IdentityEndpoints& endpoints);

    // Reads the file; keeps its token when it has one, else makes one, and
    // keeps its queue either way. Writes the state at once, also when
    // nothing changed, and returns once that write is done.
    explicit ListenerStore(std::filesystem::path file);
    // Writes what is still pending first.
    ~ListenerStore() override;
    ListenerStore(const ListenerStore&) = delete;
    ListenerStore& operator=(const ListenerStore&) = delete;

    // A new token: 32 random bytes in base64url without padding, 43
    // characters.
    [[nodiscard]] static std::string newToken();

    void reload() override;
    [[nodiscard]] std::vector<LocalCapture> captures() const override;
    [[nodiscard]] const std::string& token() const override { return token_; }
    void save(std::vector<LocalCapture> queue) override;
    void remove(std::string_view id) override;
    void whenWritten(std::function<void()> done) override;

    // Blocks until every change made so far is written and its waiters were
    // called.
    void flush();
    [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }

private:
    using Queue = std::shared_ptr<const std::vector<LocalCapture>>;

    // What identifies one version of the file on disk.
    struct FileStamp {
        std::uintmax_t device = 0;
        std::uintmax_t inode = 0;
        std::intmax_t size = 0;
        std::int64_t modifiedNanoseconds = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    [[nodiscard]] static std::optional<FileStamp> stampOf(const std::filesystem::path& file);
    // The state in the file, an empty token included; none when it is
    // missing or does not decode.
    [[nodiscard]] std::optional<ListenerState> readFile() const;

    // The queue the file holds: the one this store last wrote or read,
    // unless another writer changed the file since (then it is read again);
    // none when the file holds no state.
    [[nodiscard]] std::optional<Queue> fileQueue();
    // The file on disk is neither this store's last write nor its last
    // read. False while a write is under way: the file is then ours.
    [[nodiscard]] bool changedElsewhere() const;
    // Keeps `queue` in memory and hands it to the writer.
    void keep(std::vector<LocalCapture> queue);
    void writeLoop();

    const std::filesystem::path file_;
    std::string token_;  // a secret: never logged
    Queue queue_;
    Queue written_;  // what the file holds once the writes handed over land; none: no state

    // Shared with the writer thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Queue> pending_;         // the latest state not yet taken by the writer
    std::uint64_t requested_ = 0;          // changes handed over
    std::uint64_t done_ = 0;               // changes written (or failed)
    bool writing_ = false;                 // the writer has taken a change and not finished it
    bool answering_ = false;               // the writer is calling the waiters of a finished write
    std::optional<FileStamp> knownStamp_;  // the file as this store last wrote or read it
    std::vector<std::pair<std::uint64_t, std::function<void()>>> waiters_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace vevu
