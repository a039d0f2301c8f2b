// The local vault on disk: a folder of JSON files, one per named part, written
// by a background writer of its own.
//
// The store does not know what the parts mean. A save hands it parts (a name,
// a value to compare, a way to encode); it writes a part's file only when the
// value differs from what it last wrote or was told is on disk, so a save
// after a small edit rewrites only the files whose content changed. Files are
// 0600, in a 0700 folder. A folder holds a vault exactly when it holds
// "head.json".
//
// A save is one change across all the files it writes: a process killed at
// any moment leaves the previous save or the new one, never some files of
// each (storage/VaultSaveJournal). A save cut short after its commit is
// finished by the next load() or save; one cut short before it left only
// temporary files, which the next load() or save removes.
//
// It also moves the older single-file vault (the legacy file) into the folder:
// a save that carries the "head" part while the legacy file exists writes
// every part, "head" last, reads each file back before the save's commit, and
// deletes the legacy file once all of them held exactly what was written and
// are in place.
//
// Threads: any thread may call the store. Disk work runs on the store's own
// writer thread, in submission order; the lock that guards the waiting jobs
// is never held during disk work, so queueing never waits for a write. The
// operations marked "waits" run on the writer thread and block the caller
// until every job submitted before them has run. They must not be called from
// the writer thread, that is from a completion or a whenWritten body (debug
// builds stop there; see SerialQueue::sync).
//
// No operation throws and the store logs nothing: a failed encode or write
// makes a save's result false and is reported by written() and
// lastSaveFailed() until a later save succeeds or clear() runs.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "storage/SerialQueue.hpp"
#include "storage/VaultFilePart.hpp"

namespace vevu {

class VaultFileStore {
public:
    using Part = VaultFilePart;

    // The name of the head part; its file marks a folder that holds a vault.
    static constexpr std::string_view head = "head";

    VaultFileStore(std::filesystem::path directory, std::optional<std::filesystem::path> legacyFile);
    // Runs every job already queued, then stops the writer.
    ~VaultFileStore();
    VaultFileStore(const VaultFileStore&) = delete;
    VaultFileStore& operator=(const VaultFileStore&) = delete;

    [[nodiscard]] const std::filesystem::path& directory() const noexcept { return directory_; }
    [[nodiscard]] const std::optional<std::filesystem::path>& legacyFile() const noexcept { return legacyFile_; }

    // Waits. Every "*.json" file of the folder, by part name (the file name
    // without ".json"), when the folder holds a vault that the legacy file
    // does not supersede; none otherwise. A legacy file that is not strictly
    // newer than "head.json" is stale and deleted. Unreadable files are left
    // out. First a save cut short is finished (or, before its commit, its
    // temporary files removed). The bytes are not judged here: their readers
    // decide what they hold.
    [[nodiscard]] std::optional<LoadedParts> load();
    // Waits. The legacy file's bytes when the folder holds no vault or the
    // legacy file is strictly newer than its head; none otherwise.
    [[nodiscard]] std::optional<std::string> loadLegacy();
    // Waits. The bytes of the part's file; none when it cannot be read.
    [[nodiscard]] std::optional<std::string> read(std::string_view name);
    // Waits. Records that the files hold these parts, so that saving them
    // unchanged writes nothing. Nothing is written.
    void remember(const std::vector<Part>& parts);

    // Waits until this job (and every earlier one) has run; true when it
    // wrote every part that differed. A save that fails writes none of them,
    // unless it failed after its commit (a rename refused): the files then
    // hold the save in part, and the next load() or save finishes it.
    // Never merged with other jobs.
    [[nodiscard]] bool save(std::vector<Part> parts);
    // Queues a save and returns at once. When the last job still waiting is
    // also a saveLater with the same part names in the same order, this one
    // replaces it: only the newest parts are written, and the replaced job's
    // completion is never called. With `unlessLastFailed`, a job that finds
    // the last save failed writes nothing and completes with false.
    // `then` runs on the writer thread.
    void saveLater(std::vector<Part> parts, bool unlessLastFailed, std::function<void(bool)> then = {});
    // Queues deleting the parts' files; their names are forgotten, so a later
    // save writes them even with the values they had. `then` runs on the
    // writer thread.
    void remove(std::vector<std::string> names, std::function<void()> then = {});
    // Waits until every job submitted before it has run.
    void flush();
    // Runs `body` on the writer thread once every job submitted before it
    // has run, with true unless the most recent save that wrote failed.
    void whenWritten(std::function<void(bool)> body);
    // The same as a future (never to be waited for on the writer thread,
    // which is the one that fulfils it).
    [[nodiscard]] std::future<bool> written();
    // Drops the waiting jobs (their completions are never called), lets a
    // running one finish, then deletes the folder and the legacy file and
    // forgets everything. Waits.
    void clear();

    // Waits. Part name -> byte size of each file the most recent save job
    // that ran wrote.
    [[nodiscard]] std::map<std::string, std::size_t> lastSaveBytes();
    // Waits. True while the most recent save that wrote has failed.
    [[nodiscard]] bool lastSaveFailed();
    // Waits. True when "head.json" exists.
    [[nodiscard]] bool hasHead();
    // Does not wait. How many jobs are queued behind the one running: what
    // lets a caller on another thread know its job has joined the queue.
    [[nodiscard]] std::size_t waitingJobs();

    // Waits. Moves each named part's file that exists aside, out of reach of
    // the next save, to "<name>.json.damaged-<now as integer ms>" (with "-2",
    // "-3", ... added when that name is taken): a reader found it holds
    // something it cannot read, and the next save would otherwise replace it
    // with the little that was read, losing what the file still holds. The
    // kept file no longer ends in ".json", so load() never takes it again.
    // Returns the new file names, in the order of `names`. Call it before
    // queueing any save that would write those parts.
    [[nodiscard]] std::vector<std::string> keepAside(const std::vector<std::string>& names, double now);

private:
    struct SaveWork {
        std::vector<Part> parts;
        bool unlessLastFailed = false;
        std::function<void(bool)> then;
    };
    struct RemoveWork {
        std::vector<std::string> names;
        std::function<void()> then;
    };
    using Work = std::variant<SaveWork, RemoveWork>;
    struct Job {
        Work work;
        // The ordered part names of a saveLater job, which only such a job
        // may merge with; none for every other job.
        std::optional<std::vector<std::string>> key;
    };

    void enqueue(Job job);
    void drain();
    void run(Job& job);
    void runSave(SaveWork& work);
    void runRemove(RemoveWork& work);
    // A part written under its temporary name, not yet renamed.
    struct StagedPart {
        const Part* part;
        std::filesystem::path temporary;
        std::string bytes;  // kept only by a migration, to read back
        std::size_t size;
    };

    [[nodiscard]] bool writeParts(const std::vector<Part>& parts);
    // Every part that differs from the files, written under its temporary
    // name; none (and no temporary file left) when one fails.
    [[nodiscard]] std::optional<std::vector<StagedPart>> stage(const std::vector<const Part*>& order, bool migrating);
    [[nodiscard]] bool commit(const std::vector<StagedPart>& staged);
    static void discard(const std::vector<StagedPart>& staged);
    [[nodiscard]] bool finishInterruptedSave();
    [[nodiscard]] bool verifyMigration(const std::vector<StagedPart>& staged) const;
    [[nodiscard]] bool isSaved(const Part& part) const;
    [[nodiscard]] std::filesystem::path fileOf(std::string_view name) const;
    [[nodiscard]] bool legacyIsNewer() const;
    [[nodiscard]] bool folderHoldsVault() const;
    void removeLeftoverTemporaryFiles() const;
    [[nodiscard]] std::string keepFileAside(const std::string& name, double now) const;

    const std::filesystem::path directory_;
    const std::optional<std::filesystem::path> legacyFile_;

    std::mutex lock_;          // guards waiting_ and draining_ only
    std::deque<Job> waiting_;  // first in, first out
    bool draining_ = false;

    // Touched only on the writer thread.
    std::unordered_map<std::string, PartValue> saved_;
    std::map<std::string, std::size_t> lastWrite_;
    bool failed_ = false;
    // Until the folder was looked at, or after a save failed past its commit.
    bool mayHoldInterruptedSave_ = true;

    SerialQueue queue_;  // last: stopped first, while the fields its jobs use still live
};

}  // namespace vevu
