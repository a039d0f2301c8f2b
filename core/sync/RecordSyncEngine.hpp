// The record sync engine as a value: the service it talks to, its clock, its
// sleep and the app's build tag, with the limits every operation shares and
// the rules for waiting on failed blob uploads.
//
// The engine's operations are blocking calls that the app runs off its UI
// thread. Each takes a stop token: a stop ends the operation before its next
// service call or through a failing sleep (RecordSyncCancelled), or through a
// cancelled service exchange (http::HttpExchangeError, cancelled).
//
// An operation takes the snapshot and the state as values and never changes
// the caller's: a failure or a cancellation leaves them as they were.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <type_traits>
#include <vector>

#include "identity/IdentityClientError.hpp"
#include "model/IdLookup.hpp"
#include "model/VaultSnapshot.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncError.hpp"
#include "sync/RecordSyncResult.hpp"
#include "sync/RecordSyncServer.hpp"
#include "sync/RecordSyncState.hpp"

namespace vevu {

struct RecordSyncEngine {
    // The clock in ms since 1970; the app passes whole milliseconds. Asked
    // afresh whenever the engine needs the time; safe to call from any
    // thread.
    using Clock = std::function<double()>;
    // Waits the given seconds; throws RecordSyncCancelled when the token asks
    // to stop. Safe to call from any thread.
    using Sleep = std::function<void(double seconds, std::stop_token stop)>;

    // At most this many records go into one pushed page.
    static constexpr std::size_t pageRecords = 50;
    // At most this many payload bytes go into one pushed page.
    static constexpr std::size_t pageBytes = 204'800;
    // A record larger than this is held back instead of sent.
    static constexpr std::size_t recordMaxBytes = 253'952;
    // The longest rate-limit wait, in seconds, that a call sits out in place
    // (after a sleep of at least half a second) before trying once more.
    static constexpr double longestWait = 5.0;
    // The shortest sleep before a rate-limited call is tried once more.
    static constexpr double shortestRetrySleep = 0.5;
    // A blob whose last upload failed less than this long ago (ms) waits.
    static constexpr double blobRetryAfter = 60'000;
    // The most pages one read of the record log follows by default.
    static constexpr std::size_t logPageLimit = 100'000;

    std::shared_ptr<RecordSyncServer> server;
    Clock now;
    Sleep sleep;
    std::string build;  // the app's build tag
    // The most pages one read of the record log follows.
    std::size_t pageLimit = logPageLimit;

    // True while the blob's last failed upload is less than blobRetryAfter
    // old; a blob without a failure never waits.
    [[nodiscard]] static bool blobWaits(const std::string& id, const std::map<std::string, double>& failedAt,
                                        double now);

    // Whether an error ends a blob-upload pass instead of only marking its
    // blob as failed: a cancellation (a stopped sleep or a cancelled service
    // exchange), a rate limit of any wait, and a sign-in the service no
    // longer takes. Every other error lets the pass go on.
    [[nodiscard]] static bool blobUploadEndsSync(const std::exception_ptr& error) noexcept;

    // ---- Record pull --------------------------------------------------------

    // Brings the snapshot up to date with the service's record log; absent
    // when the service keeps this vault only as a whole snapshot (no head,
    // or a page that says "legacy", whatever earlier pages brought).
    //
    // The mode follows the state: while it is not `rebased`, a rebuild from
    // the whole log on an empty vault that keeps only the snapshot's
    // configuration and settings; once rebased, a re-read of the whole log
    // into the snapshot when `fromZero` asks for it or the state needs a
    // re-read; otherwise the records after the snapshot's revision, or none
    // at all when the head is that revision (the result is then `unchanged`
    // unless the person-blob fill downloaded bytes or moved its back-off).
    //
    // keepAfter (ms since 1970): in a rebuild, local notes and todos the log
    // lacks that changed strictly after it survive, the notes with their
    // attachments, tags, brains and people, and count as unsent. The app must
    // pass its real stamp (the time of its last completed sync): 0 or less
    // lets no local row survive a rebuild.
    //
    // A log that does not come to an end (a cursor handed out a second time,
    // or more than `pageLimit` pages) fails with RecordSyncError endlessLog.
    // Throws the final failure of a service call (IdentityClientError,
    // http::HttpExchangeError, RecordSyncCancelled), of the merge of a page
    // (JSON errors) or of hashing rows; never one of the person-blob fill.
    [[nodiscard]] std::optional<RecordSyncResult> pull(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                                       double keepAfter, bool fromZero,
                                                       std::stop_token stop = {}) const;
    // The same pull on values the caller hands over, so that an incremental
    // or a no-news pull, whose result is the caller's vault with a few rows
    // changed, does not copy the vault and its synced table: the app moves
    // them in and keeps the result. A failed service call, a cancellation,
    // records that cannot be merged or an absent result still leave them as
    // they were: an incremental pull reads all its pages and checks their
    // records before it takes them. Once taken, only a vault holding what
    // JSON text cannot carry (a number that is not finite, nesting too
    // deep), which fails the other form alike, can fail the pull; they are
    // then left valid but unspecified. A rebuild and a re-read read them as
    // the other form does (a re-read copies the vault, so that its pages
    // merge as they arrive).
    [[nodiscard]] std::optional<RecordSyncResult> pull(VaultSnapshot&& snapshot, RecordSyncState&& state,
                                                       double keepAfter, bool fromZero,
                                                       std::stop_token stop = {}) const;

    // Downloads one background group of the person blob bytes the result's
    // snapshot lacks and puts them in; keeps the state's blob back-off to the
    // blobs still missing and records the attempt in it. Never fails: a
    // failed download is recorded as a failed request and dropped.
    [[nodiscard]] RecordSyncResult fillPersonBlobs(RecordSyncResult result, std::stop_token stop = {}) const;

    // The record keys of the local rows a rebuild keeps over `base` (the
    // snapshot rebuilt from the log): notes and todos changed strictly after
    // keepAfter that base neither has nor deleted, and for those notes their
    // attachments, tags, brains and people that base lacks and the local
    // snapshot has. Empty when keepAfter is 0 or less.
    [[nodiscard]] static StringSet localKeysToKeep(const VaultSnapshot& local, const VaultSnapshot& base,
                                                   double keepAfter);
    // Base with the local rows of those keys appended to its lists, in local
    // order, with their rows as received.
    [[nodiscard]] static VaultSnapshot carryingKeptRows(const StringSet& keys, const VaultSnapshot& local,
                                                        VaultSnapshot base);

    // ---- Blob upload ----------------------------------------------------------

    // Uploads the blobs the snapshot has bytes for and the service lacks
    // (uploadMissingBlobs) and gives the snapshot unchanged with the state
    // the pass leaves. Throws what ends the pass.
    [[nodiscard]] RecordSyncResult uploadBlobs(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                               std::stop_token stop = {}) const;

    // The blob upload pass over a result: every attachment whose sealed
    // bytes the row carries, then every person blob entry with bytes, that
    // the service does not hold, one at a time. The clock is read once; a
    // blob whose upload failed less than blobRetryAfter before that is
    // listed as waiting without a call. A stored blob joins serverBlobIds
    // and loses its failure time; a full storage sets storageFull and the
    // pass goes on; any other failure that blobUploadEndsSync does not name
    // gives the blob the pass's time as its failure time and lists it as
    // waiting. A failure it names ends the pass: it is thrown and nothing of
    // the pass is returned (blobs stored before it stay on the service).
    [[nodiscard]] RecordSyncResult uploadMissingBlobs(RecordSyncResult result, std::stop_token stop = {}) const;

    // ---- Record push ----------------------------------------------------------

    // What a page sender answers for one page.
    enum class PageResult {
        sent,  // the service took the page; go on with the next
        stop,  // stop sending; the sender's caller knows why
    };

    // What sendPages did with the records.
    struct SentPages {
        // Every page was sent or dealt with; false when the sender stopped.
        bool finished = false;
        // Record keys of the records not sent, in the order they were held
        // back; the empty text for a record without a key.
        std::vector<std::string> held;
        // The refusals to keep, by record key.
        std::map<std::string, RefusedRecord> refused;
        // Ids of attachment records the service named as lacking a blob.
        StringSet missingBlobs;
    };

    // Sends one page; may throw. IdentityClientError tooLarge and
    // blobMissing are dealt with by sendPages, anything else ends it.
    using PageSender = std::function<PageResult(const std::vector<JSONObject>& page)>;

    // Sends the changes since the state's synced table, page by page, and
    // gives the snapshot and state to keep; absent when the service keeps
    // this vault only as a whole snapshot (no head, or "legacy" on any
    // page, whatever earlier pages did). With uploadingBlobs the blob
    // upload pass runs first. Records that cannot go yet stay back: people
    // with blob entries to upload, attachments whose bytes are here (in the
    // row or, by id, in filesOnDisk) but not on the service, records a
    // refusal still holds, records over recordMaxBytes. A conflict answer
    // merges the newer records and the pages after it into the snapshot and
    // starts a new attempt with what is still pending; the ninth conflict
    // without an accepted page between fails with RecordSyncError
    // keptConflicting. syncedAt becomes the clock at the end.
    //
    // Throws the final failure of a service call (after one rate-limit
    // retry), of the blob upload pass, of the merge or of hashing and
    // measuring rows; a conflict's pages that do not end fail with
    // RecordSyncError endlessLog, and a write answered with neither a
    // "revision" nor a conflict fails with IdentityClientError server
    // (unreadableAnswerMessage). A failure changes nothing of the caller's.
    [[nodiscard]] std::optional<RecordSyncResult> push(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                                       bool uploadingBlobs, const StringSet& filesOnDisk,
                                                       std::stop_token stop = {}) const;
    // The same push on values the caller hands over, so that the vault and
    // its synced table, which the result carries on, are not copied: the
    // app moves them in and keeps the result. When no result comes back
    // (the service keeps a whole snapshot) they are left as they were;
    // after a failure they are valid but unspecified.
    [[nodiscard]] std::optional<RecordSyncResult> push(VaultSnapshot&& snapshot, RecordSyncState&& state,
                                                       bool uploadingBlobs, const StringSet& filesOnDisk,
                                                       std::stop_token stop = {}) const;

    // Holds back records a refusal still holds (by the hash `hashes` gives
    // the key, under `build`, at `now`) and records over recordMaxBytes,
    // cuts the rest into pages of at most pageRecords records and pageBytes
    // bytes (a larger record alone), in order, and hands them to `send` one
    // by one. A page answered tooLarge is split in halves and sent again; a
    // single record so answered is held and refused. A page answered
    // blobMissing holds and refuses its attachment records of the named
    // ids and sends the rest as one page; when it names none of them it is
    // taken as tooLarge. A record's size is its compact JSON text. Throws
    // JSONEncodeError for a record that cannot be written, and whatever else
    // `send` throws.
    [[nodiscard]] static SentPages sendPages(std::vector<JSONObject> records,
                                             const std::map<std::string, RefusedRecord>& refused,
                                             const RecordChanges::Sent& hashes, double now, const std::string& build,
                                             const PageSender& send);

    // The call's answer; when the service refuses it with a rate limit of at
    // most longestWait seconds, the answer of one more call made after
    // sleeping max(0.5, wait) seconds. A longer or unreadable wait, a second
    // refusal and every other failure are final. Throws RecordSyncCancelled
    // without calling when the token asks to stop.
    template <class Call>
    [[nodiscard]] std::invoke_result_t<Call&> retryingRateLimit(Call&& call, const std::stop_token& stop) const {
        if (stop.stop_requested()) throw RecordSyncCancelled();
        double wait = 0;
        try {
            return call();
        } catch (const IdentityClientError& error) {
            const std::optional<double> allowed = rateLimitWait(error);
            if (!allowed) throw;
            wait = *allowed;
        }
        sleep(wait, stop);
        if (stop.stop_requested()) throw RecordSyncCancelled();
        return call();
    }

    // The seconds to sleep before trying a refused call again; none when the
    // error is no rate limit or its wait is longer than longestWait.
    [[nodiscard]] static std::optional<double> rateLimitWait(const IdentityClientError& error) noexcept;
};

// A sleep for the engine: waits the given seconds, or less when the token
// asks to stop, and then throws RecordSyncCancelled. A wait that is not a
// positive number returns at once.
void sleepUnlessStopped(double seconds, std::stop_token stop);

}  // namespace vevu
