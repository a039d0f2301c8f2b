// The child process of the record crash tests. It keeps a local vault record
// in a folder as the app does: it loads the record (remembering its parts in
// the store), makes a real vault write and saves the record, write after
// write. A folder without a vault first gets one (20 thoughts with two todos
// each, 6 tags, 6 people, all synced), saved as save 0.
//
// The writes come in a fixed round of kinds: a thought deleted with its
// todos, a tag deleted, a person deleted, a completed sync that marks every
// row synced, a thought deleted with its todos kept, a thought edited, a
// todo deleted, a todo made, a tag made, a person made. Write n is of kind
// (n - 1) mod 10 in the scripted form and of a kind drawn from the seed in
// the random form; the rows it works on are drawn from the seed and n alone,
// so write n is the same whichever process makes it.
//
// Each run of writes is a process of its own, forked from this one (which
// starts no thread) and killed with SIGKILL:
//
//   RecordWriter renames <base> <work> <seed> <writes>
//       makes the vault in <base> when it holds none, then makes the scripted
//       writes 1 to <writes> in "<work>/reference" (a copy of <base>, as is
//       "<work>/after-0"), keeping a copy of the folder after each save n in
//       "<work>/after-<n>". Then, for each save n and each of the renames m
//       it made: copies "<work>/after-<n-1>" to "<work>/cut-<n>-<m>" and
//       makes write n there in a process that kills itself right after its
//       m-th rename of a file;
//   RecordWriter moments <folder> <copies> <seed> <rounds> <most ms>
//       makes the vault in <folder> when it holds none; then, round after
//       round, makes random writes there without end and kills the process
//       after a pause drawn from 0 to <most ms>, counted from the moment its
//       first save begins (on a busy machine, reading the vault and making
//       the first write can outlast any pause); then copies what it left to
//       "<copies>-<round>" before the next round carries on in <folder>.
//
// Output, one line per event, each written whole:
//   "loaded <digest>"          a run loaded this record ("loaded -": none);
//                              the runs cut at a rename say nothing of it
//                              (the test reads the folder they start from)
//   "saving <n> <digest>"      before save n
//   "done <n>"                 after save n returned true
//   "cut <n> <m>"              the run of save n cut after rename m was killed
//   "end <n> <m>"              it ended by itself (the save made fewer renames)
//   "cut <round>"              a round of the random form was killed
// where the digest is that of the record the files read as (RecordFiles.hpp).
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/RichText.hpp"
#include "storage/RecordFiles.hpp"
#include "storage/VaultFileStore.hpp"
#include "support/BrainFixtures.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncState.hpp"
#include "writes/NoteWrites.hpp"
#include "writes/PeopleWrites.hpp"
#include "writes/TagWrites.hpp"
#include "writes/TodoWrites.hpp"

namespace {

using namespace vevu;
using fixtures::recordfiles::Record;
namespace fs = std::filesystem;

std::atomic<long> renamesMade{0};
long killAfterRename = 0;
// Where a run of the random form tells its parent that its first save
// begins; -1 in the other runs and once told.
int savingSignal = -1;

// One write of a short line: the parent never sees half a line.
void say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
}

const SymmetricKey& key() {
    static const SymmetricKey k = fixtures::keyOf(9);
    return k;
}

constexpr double kStart = 1750000000000;  // write n is stamped n seconds later

JSONValue syncState(double syncedAt) { return RecordSyncState::make(std::nullopt, {}, syncedAt, true).toJSON(); }

// A completed sync: the service holds every row as it is now.
Record synced(Record record, double now) {
    record.synced = RecordChanges::hashes(record.snapshot);
    record.recordSync = syncState(now);
    record.state = JSONValue(JSONObject{{"needsPush", false}});
    return record;
}

Record newVault() {
    VaultSnapshot snapshot;
    snapshot.brains = {fixtures::brainNamed("brain-inbox", "Inbox")};
    for (int t = 0; t < 6; ++t) {
        const std::string n = std::to_string(t);
        snapshot.tags.push_back(Seal::tag(Tag{"tag-" + n, "topic-" + n, std::nullopt, std::nullopt, kStart}, key()));
        snapshot = VaultWrites::put(fixtures::personNamed("person-" + n, "Person " + n), std::move(snapshot), key());
    }
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        Note note = fixtures::blankNote("note-" + n);
        note.title = "Thought " + n;
        note.plainText = note.title + "\nabout topic " + std::to_string(i % 6);
        note.body = RichText::plainToDoc(note.plainText);
        note.tagIds = {"tag-" + std::to_string(i % 6)};
        if (i % 2 == 0) note.personIds = {"person-" + std::to_string(i % 6)};
        note.createdAt = note.updatedAt = kStart;
        snapshot.notes.push_back(Seal::note(note, key()));
        for (const char* which : {"a", "b"}) {
            Todo todo = fixtures::openTodoMadeAt(kStart, "todo-" + n + "-" + which, "Follow up " + n);
            todo.noteId = note.id;
            snapshot.todos.push_back(Seal::todo(todo, key()));
        }
    }
    Record record{JSONValue(JSONObject{}), std::move(snapshot), syncState(0), {}};
    return synced(std::move(record), kStart);
}

template <class Rows>
std::optional<std::string> pick(const Rows& rows, std::mt19937_64& draw) {
    if (rows.empty()) return std::nullopt;
    return rows[std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(draw)].id;
}

std::vector<Tag> openedTags(const VaultSnapshot& snapshot) {
    std::vector<Tag> tags;
    for (const StoredTag& row : snapshot.tags) tags.push_back(Seal::openTag(row, key()));
    return tags;
}

enum class Kind {
    deleteNoteWithTodos,
    deleteTag,
    deletePerson,
    sync,
    deleteNoteKeepingTodos,
    editNote,
    deleteTodo,
    makeTodo,
    makeTag,
    makePerson,
};
constexpr int kKinds = 10;

// The record after write n of the kind; none when the vault has nothing of
// what the kind works on.
std::optional<Record> write(Record record, Kind kind, std::mt19937_64& draw, int n) {
    const double now = kStart + 1000.0 * n;
    const std::string label = std::to_string(n);
    VaultSnapshot& snapshot = record.snapshot;
    const auto note = pick(snapshot.notes, draw);
    const auto todo = pick(snapshot.todos, draw);
    switch (kind) {
        case Kind::deleteNoteWithTodos:
        case Kind::deleteNoteKeepingTodos:
            if (!note) return std::nullopt;
            snapshot =
                VaultWrites::deleteNote(*note, kind == Kind::deleteNoteWithTodos, std::move(snapshot), key(), now);
            break;
        case Kind::deleteTag: {
            const std::vector<Tag> tags = openedTags(snapshot);
            const auto tag = pick(tags, draw);
            if (!tag) return std::nullopt;
            snapshot = VaultWrites::deleteTag(*tag, tags, std::move(snapshot), now);
            break;
        }
        case Kind::deletePerson: {
            const auto person = pick(VaultWrites::people(snapshot, key()), draw);
            if (!person) return std::nullopt;
            snapshot = VaultWrites::deletePeople({*person}, std::move(snapshot), key(), now);
            break;
        }
        case Kind::sync: return synced(std::move(record), now);
        case Kind::editNote:
            if (!note) return std::nullopt;
            snapshot = VaultWrites::updateNote(*note, "Edited " + label, "Edited " + label + "\nagain", std::nullopt,
                                               std::move(snapshot), key(), now);
            break;
        case Kind::deleteTodo:
            if (!todo) return std::nullopt;
            snapshot = VaultWrites::deleteTodo(*todo, std::move(snapshot), key(), now);
            break;
        case Kind::makeTodo:
            if (!note) return std::nullopt;
            snapshot = VaultWrites::makeTodo(*note, "New todo " + label, std::move(snapshot), key(), now).snapshot;
            break;
        case Kind::makeTag:
            snapshot = VaultWrites::ensureTag("made-" + label, std::move(snapshot), key(), now).snapshot;
            break;
        case Kind::makePerson:
            snapshot = VaultWrites::createPerson("Made " + label, std::move(snapshot), key(), now).snapshot;
            break;
    }
    record.state = JSONValue(JSONObject{{"needsPush", true}});
    return record;
}

// Write n: scripted, or drawn (until one applies) in the random form.
Record nextRecord(const Record& record, std::uint64_t seed, int n, bool scripted) {
    std::mt19937_64 draw(seed * 1'000'003 + static_cast<std::uint64_t>(n));
    for (int attempt = 0;; ++attempt) {
        const int kind =
            scripted ? (n - 1 + attempt) % kKinds : std::uniform_int_distribution<int>(0, kKinds - 1)(draw);
        if (std::optional<Record> next = write(record, static_cast<Kind>(kind), draw, n)) return std::move(*next);
    }
}

// Whether a run announces the digest of what it loaded: reading the record
// a second time for it doubles what a short run costs.
enum class LoadLine { announced, omitted };

// The record the folder holds, remembered by the store as the app remembers
// it; none for a folder without a vault.
std::optional<Record> load(VaultFileStore& store, LoadLine line) {
    const std::optional<LoadedParts> loaded = store.load();
    if (line == LoadLine::announced) {
        say("loaded " + (loaded ? fixtures::recordfiles::digestOf(*loaded).value_or("unreadable") : std::string("-")));
    }
    if (!loaded) return std::nullopt;
    std::optional<Record> record = fixtures::recordfiles::read(*loaded);
    if (record) store.remember(fixtures::recordfiles::parts(*record));
    return record;
}

bool save(VaultFileStore& store, const Record& record, int n) {
    say("saving " + std::to_string(n) + " " + fixtures::recordfiles::savedDigest(record));
    if (savingSignal >= 0) {
        if (::write(savingSignal, "S", 1) != 1) return false;
        savingSignal = -1;
    }
    if (!store.save(fixtures::recordfiles::parts(record))) return false;
    say("done " + std::to_string(n));
    return true;
}

// Writes `first` to `last` (none: without end) in the folder; when asked,
// keeps a copy of the folder after each save n in "<keep>-<n>" and the
// number of renames the save made in "<keep>-<n>.renames". Its exit status.
int writeRecords(const fs::path& folder, std::uint64_t seed, int first, std::optional<int> last, bool scripted,
                 const std::optional<fs::path>& keep = std::nullopt, LoadLine line = LoadLine::announced) {
    VaultFileStore store(folder, std::nullopt);
    std::optional<Record> record = load(store, line);
    if (!record && store.hasHead()) return 3;  // a vault that does not read
    if (!record) {
        record = newVault();
        if (!save(store, *record, 0)) return 4;
    }
    for (int n = first; !last || n <= *last; ++n) {
        record = nextRecord(*record, seed, n, scripted);
        const long renamesBefore = renamesMade;
        if (!save(store, *record, n)) return 5;
        if (!keep) continue;
        const std::string kept = keep->string() + "-" + std::to_string(n);
        fs::copy(folder, kept, fs::copy_options::recursive);
        std::ofstream(kept + ".renames") << renamesMade - renamesBefore;
    }
    return 0;
}

// Runs the body in a forked process (killing itself after rename `killAfter`
// when that is not 0) and returns its pid. The forking process has no thread
// but this one.
template <class Body>
pid_t runForked(Body body, long killAfter = 0) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    killAfterRename = killAfter;
    // No exit handlers: the parent's buffers and leak checks are its own.
    ::_exit(body());
}

// True when the process was killed; false when it ended by itself. Stops the
// whole program when it failed.
bool killed(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        say("failed " + std::to_string(status));
        std::exit(2);
    }
    return false;
}

// A folder not made yet is copied as an empty one.
void copyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    if (fs::exists(from)) fs::copy(from, to, fs::copy_options::recursive);
}

int cutAtRenames(const fs::path& base, const fs::path& work, std::uint64_t seed, int writes) {
    if (killed(runForked([&] { return writeRecords(base, seed, 1, 0, true); }))) return 6;
    copyFolder(base, work / "after-0");
    copyFolder(base, work / "reference");
    if (killed(runForked([&] { return writeRecords(work / "reference", seed, 1, writes, true, work / "after"); }))) {
        return 6;
    }
    for (int n = 1; n <= writes; ++n) {
        const std::string after = (work / "after-").string();
        long renames = 0;
        std::ifstream(after + std::to_string(n) + ".renames") >> renames;
        for (long m = 1; m <= renames; ++m) {
            const fs::path folder = work / ("cut-" + std::to_string(n) + "-" + std::to_string(m));
            copyFolder(after + std::to_string(n - 1), folder);
            const bool cut = killed(
                runForked([&] { return writeRecords(folder, seed, n, n, true, std::nullopt, LoadLine::omitted); }, m));
            say((cut ? "cut " : "end ") + std::to_string(n) + " " + std::to_string(m));
        }
    }
    return 0;
}

// Waits until the run's first save begins (or the run ended); false when it
// ended first.
bool waitUntilSaving(int signal) {
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::read(signal, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1;
}

int cutAtMoments(const fs::path& folder, const fs::path& copies, std::uint64_t seed, int rounds, int mostMs) {
    if (killed(runForked([&] { return writeRecords(folder, seed, 1, 0, false); }))) return 6;
    std::mt19937_64 draw(seed);
    int first = 1;
    for (int round = 0; round < rounds; ++round, first += 1000) {
        int signal[2];
        if (::pipe(signal) != 0) return 9;
        savingSignal = signal[1];
        const pid_t pid = runForked([&] { return writeRecords(folder, seed, first, std::nullopt, false); });
        savingSignal = -1;
        ::close(signal[1]);
        const bool saving = waitUntilSaving(signal[0]);
        ::close(signal[0]);
        if (!saving) {
            (void)killed(pid);  // stops the program with the run's failure
            return 7;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, mostMs)(draw)));
        ::kill(pid, SIGKILL);
        if (!killed(pid)) return 7;  // endless writes never end by themselves
        say("cut " + std::to_string(round));
        copyFolder(folder, copies.string() + "-" + std::to_string(round));
    }
    return 0;
}

}  // namespace

// Every rename of the program (the store's among them) comes here: the
// kill lands right after the n-th one has reached the file system.
extern "C" int rename(const char* from, const char* to) noexcept {
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (++renamesMade == killAfterRename) ::raise(SIGKILL);
    return result;
}

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 5 && arguments[0] == "renames") {
        return cutAtRenames(arguments[1], arguments[2], std::stoull(arguments[3]), std::stoi(arguments[4]));
    }
    if (arguments.size() == 6 && arguments[0] == "moments") {
        return cutAtMoments(arguments[1], arguments[2], std::stoull(arguments[3]), std::stoi(arguments[4]),
                            std::stoi(arguments[5]));
    }
    return 64;
}
