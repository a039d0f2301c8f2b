// The page loop of the record push: holds, page cutting and the two
// refusals the service gives for a single page (too large, blob missing).
#include <deque>
#include <utility>

#include "identity/IdentityClientError.hpp"
#include "model/JSONWriter.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu {

namespace {

using Page = std::vector<JSONObject>;

// The record key of a record; the empty text when its collection or id is
// no text.
std::string keyOf(const JSONObject& record) {
    const std::string* collection = record.findString("collection");
    const std::string* id = record.findString("id");
    return collection && id ? RecordChanges::key(*collection, *id) : std::string();
}

// The record's size as the write body writes it.
std::size_t measured(const JSONObject& record, std::string& scratch) {
    // The writer appends, so without this clear the size would include the records measured
    // before.
    scratch.clear();
    appendJSONObjectText(scratch, record);
    return scratch.size();
}

struct Measured {
    JSONObject record;
    std::size_t size = 0;
};

// Fills pages greedily in input order. With sizes 150000, 60000 and 10000, the second record would
// bring the total to 210000, over pageBytes, so the first page closes with one record and the
// other two share a page of 70000.
std::deque<Page> cutPages(std::vector<Measured> records) {
    std::deque<Page> pages;
    Page open;
    std::size_t total = 0;
    for (Measured& measuredRecord : records) {
        const bool fits =
            open.size() < RecordSyncEngine::pageRecords && total + measuredRecord.size <= RecordSyncEngine::pageBytes;
        // An empty page takes a record of any size. One of 230000 bytes, over pageBytes but within
        // recordMaxBytes, therefore travels alone and no empty page is queued.
        if (!open.empty() && !fits) {
            pages.push_back(std::move(open));
            open = Page{};
            total = 0;
        }
        open.push_back(std::move(measuredRecord.record));
        total += measuredRecord.size;
    }
    if (!open.empty()) pages.push_back(std::move(open));
    return pages;
}

bool isAttachment(const JSONObject& record) {
    const std::string* collection = record.findString("collection");
    return collection && *collection == "attachments";
}

// The loop's own working values and the two refusals it deals with.
class PageLoop {
public:
    PageLoop(const std::map<std::string, RefusedRecord>& refused, const RecordChanges::Sent& hashes, double now,
             const std::string& build)
        : refused_(refused), hashes_(hashes), now_(now), build_(build) {}

    // The records that may go, measured; the others are held.
    std::vector<Measured> holding(std::vector<JSONObject> records) {
        std::vector<Measured> kept;
        kept.reserve(records.size());
        std::string scratch;
        for (JSONObject& record : records) {
            // Taken before the record is moved, since both hold branches and the hash lookup need
            // it.
            std::string key = keyOf(record);
            const auto refusal = refused_.find(key);
            if (refusal != refused_.end() && refusal->second.holds(hashOf(key), now_, build_)) {
                // Kept as it was, so the hold counts from the first refusal.
                out_.insert_or_assign(key, refusal->second);
                held_.push_back(std::move(key));
                continue;
            }
            const std::size_t size = measured(record, scratch);
            // Held without an entry in out_: no refusal came from the service, and the size is
            // measured afresh on the next call.
            if (size > RecordSyncEngine::recordMaxBytes) {
                held_.push_back(std::move(key));
                continue;
            }
            kept.push_back(Measured{std::move(record), size});
        }
        return kept;
    }

    // Works from the front of the queue, where both refusal handlers put back what remains of a
    // page, so records keep their order. The loop ends because a refused page comes back as
    // smaller pages or not at all.
    RecordSyncEngine::SentPages send(std::deque<Page> queue, const RecordSyncEngine::PageSender& sender) {
        while (!queue.empty()) {
            Page page = std::move(queue.front());
            queue.pop_front();
            try {
                // The page in hand and those still queued are not added to held_; finished = false
                // is what tells the caller that records were left over.
                if (sender(page) == RecordSyncEngine::PageResult::stop) return stopped();
            } catch (const IdentityClientError& error) {
                if (error.kind() == IdentityClientError::Kind::tooLarge) {
                    tooLarge(std::move(page), queue);
                } else if (error.kind() == IdentityClientError::Kind::blobMissing) {
                    blobMissing(std::move(page), error.ids(), queue);
                } else {
                    throw;
                }
            }
        }
        return finished();
    }

    // Moves the collected lists out, so the loop is spent afterwards. Refusals of the input that
    // held no record back in this call are dropped here, unlike in stopped().
    RecordSyncEngine::SentPages finished() {
        return RecordSyncEngine::SentPages{.finished = true,
                                           .held = std::move(held_),
                                           .refused = std::move(out_),
                                           .missingBlobs = std::move(missing_)};
    }

private:
    // The refusals of the input stay for the next attempt, under this
    // call's own.
    RecordSyncEngine::SentPages stopped() {
        std::map<std::string, RefusedRecord> kept = refused_;
        // A key in both maps takes this call's refusal, which carries the newer hash, time and
        // build.
        for (auto& [key, refusal] : out_) kept.insert_or_assign(key, std::move(refusal));
        return RecordSyncEngine::SentPages{.finished = false,
                                           .held = std::move(held_),
                                           .refused = std::move(kept),
                                           .missingBlobs = std::move(missing_)};
    }

    [[nodiscard]] std::optional<std::string> hashOf(const std::string& key) const {
        const auto found = hashes_.find(key);
        // The table may list a key without a hash; that gives the same answer as a key it lacks.
        return found == hashes_.end() ? std::nullopt : found->second;
    }

    void holdAndRefuse(const JSONObject& record) {
        std::string key = keyOf(record);
        // Without a hash there is nothing to compare a later version of the record with, so it is
        // held for this call but leaves no refusal behind.
        if (const std::optional<std::string> hash = hashOf(key)) {
            out_.insert_or_assign(key, RefusedRecord{.hash = *hash, .at = now_, .build = build_});
        }
        held_.push_back(std::move(key));
    }

    void tooLarge(Page page, std::deque<Page>& queue) {
        if (page.size() == 1) {
            holdAndRefuse(page.front());
            return;
        }
        // Rounds down: 5 records split into 2 and 3. With at least two records here, neither half
        // is empty, and repeated halving comes down to the single record that is refused.
        const auto half = static_cast<std::ptrdiff_t>(page.size() / 2);
        Page second(std::make_move_iterator(page.begin() + half), std::make_move_iterator(page.end()));
        page.erase(page.begin() + half, page.end());
        // The second half goes in first, so that the first half ends up at the front and is sent
        // next.
        queue.push_front(std::move(second));
        queue.push_front(std::move(page));
    }

    void blobMissing(Page page, const std::vector<std::string>& ids, std::deque<Page>& queue) {
        const StringSet named(ids.begin(), ids.end());
        const auto isNamed = [&named](const JSONObject& record) {
            if (!isAttachment(record)) return false;
            const std::string* id = record.findString("id");
            return named.contains(id ? *id : std::string());
        };
        // Without this, a page with no named attachment would go back whole and be refused again
        // without end; splitting it guarantees progress.
        if (std::ranges::none_of(page, isNamed)) return tooLarge(std::move(page), queue);
        Page rest;
        for (JSONObject& record : page) {
            if (!isNamed(record)) {
                rest.push_back(std::move(record));
                continue;
            }
            // Only reads the record, so its id is still there for the next line.
            holdAndRefuse(record);
            if (const std::string* id = record.findString("id")) missing_.insert(*id);
        }
        // At least one record was taken out, so this page is shorter than the refused one. It goes
        // ahead of the waiting pages and may itself be refused again.
        if (!rest.empty()) queue.push_front(std::move(rest));
    }

    // The references point at the arguments of sendPages, so a loop must not outlive that call.
    const std::map<std::string, RefusedRecord>& refused_;
    const RecordChanges::Sent& hashes_;
    double now_;
    const std::string& build_;
    std::vector<std::string> held_;
    std::map<std::string, RefusedRecord> out_;
    StringSet missing_;
};

}  // namespace

// Holding comes first and paging second, on the same loop, because both add to one held list:
// records held before sending precede those the service refused. When everything is held, `send`
// is never called.
RecordSyncEngine::SentPages RecordSyncEngine::sendPages(std::vector<JSONObject> records,
                                                        const std::map<std::string, RefusedRecord>& refused,
                                                        const RecordChanges::Sent& hashes, double now,
                                                        const std::string& build, const PageSender& send) {
    PageLoop loop(refused, hashes, now, build);
    std::deque<Page> pages = cutPages(loop.holding(std::move(records)));
    if (pages.empty()) return loop.finished();
    return loop.send(std::move(pages), send);
}

}  // namespace vevu
