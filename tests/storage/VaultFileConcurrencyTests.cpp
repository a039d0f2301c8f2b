// Many threads queueing saves, waiting saves and flushes on one store at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "storage/VaultFileStore.hpp"
#include "storage/VaultStoreTestSupport.hpp"

namespace vevu {
namespace {

using namespace fixtures::vaultfiles;

enum class Kind { saveLater, save };

// Every job saves the same part names, so any saveLater may merge with the
// job queued right before it. Jobs are numbered in the order they are
// queued; the writer logs each number as it encodes that job's parts.
class Jobs {
public:
    explicit Jobs(VaultFileStore& store) : store_(store) {}

    void saveLater() {
        std::lock_guard order(submitting_);
        const int number = next();
        kinds_.emplace(number, Kind::saveLater);
        store_.saveLater(parts(number), false, [this, number](bool ok) {
            std::lock_guard lock(mutex_);
            completions_[number] += 1;
            if (!ok) failedSaves_.push_back(number);
        });
    }

    // Held across the whole call: a save queues its job inside and returns
    // only once it ran, and the numbering must follow the queue.
    void save() {
        std::lock_guard order(submitting_);
        const int number = next();
        kinds_.emplace(number, Kind::save);
        const bool ok = store_.save(parts(number));
        std::lock_guard lock(mutex_);
        if (!ok) failedSaves_.push_back(number);
    }

    // A flush returns only after the last job queued before it has run or
    // was replaced by the job queued right after it.
    void flushAndCheck() {
        int lastQueued = 0;
        {
            std::lock_guard order(submitting_);
            lastQueued = last_;
        }
        store_.flush();
        if (lastQueued == 0) return;
        std::lock_guard order(submitting_);
        std::lock_guard lock(mutex_);
        const bool ran = std::find(encoded_.begin(), encoded_.end(), lastQueued) != encoded_.end();
        const auto nextKind = kinds_.find(lastQueued + 1);
        const bool replaced =
            kinds_.at(lastQueued) == Kind::saveLater && nextKind != kinds_.end() && nextKind->second == Kind::saveLater;
        if (!ran && !replaced) unfinishedAfterFlush_.push_back(lastQueued);
    }

    // `file` gives the contents of a part's file.
    void checkAfterAllJobs(const std::function<std::string(const std::string&)>& file) {
        std::lock_guard lock(mutex_);
        EXPECT_TRUE(std::is_sorted(encoded_.begin(), encoded_.end()) &&
                    std::adjacent_find(encoded_.begin(), encoded_.end()) == encoded_.end())
            << "jobs run in the order they were queued, each once";
        EXPECT_EQ(failedSaves_, std::vector<int>{});
        EXPECT_EQ(unfinishedAfterFlush_, std::vector<int>{});
        for (const auto& [number, kind] : kinds_) {
            const bool ran = std::find(encoded_.begin(), encoded_.end(), number) != encoded_.end();
            const int completions = completions_.contains(number) ? completions_.at(number) : 0;
            if (kind == Kind::save) {
                EXPECT_TRUE(ran) << "a save is never merged: " << number;
                continue;
            }
            EXPECT_EQ(completions, ran ? 1 : 0) << "completions of job " << number;
            if (!ran) {
                const auto replacer = kinds_.find(number + 1);
                EXPECT_TRUE(replacer != kinds_.end() && replacer->second == Kind::saveLater)
                    << "job " << number << " may only be replaced by the next saveLater";
            }
        }
        const std::string last = std::to_string(last_);
        EXPECT_EQ(file("a"), last);
        EXPECT_EQ(file("b"), last);
        EXPECT_EQ(file("number"), last);
    }

private:
    int next() {
        last_ += 1;
        return last_;
    }

    std::vector<VaultFilePart> parts(int number) {
        return {VaultFilePart("a", number, [number] { return std::to_string(number); }),
                VaultFilePart("b", number, [number] { return std::to_string(number); }),
                VaultFilePart("number", number, [this, number] {
                    std::lock_guard lock(mutex_);
                    encoded_.push_back(number);
                    return std::to_string(number);
                })};
    }

    VaultFileStore& store_;
    std::mutex submitting_;  // queueing order = numbering order
    int last_ = 0;
    std::map<int, Kind> kinds_;

    std::mutex mutex_;
    std::vector<int> encoded_;
    std::map<int, int> completions_;
    std::vector<int> failedSaves_;
    std::vector<int> unfinishedAfterFlush_;
};

class VaultFileConcurrencyTest : public VaultStoreTest {};

TEST_F(VaultFileConcurrencyTest, JobsFromManyThreadsRunInQueueOrderAndLeaveTheLastState) {
    VaultFileStore store(folder_, std::nullopt);
    Jobs jobs(store);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                jobs.saveLater();
                if (i % 8 == 0) std::this_thread::yield();
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 10; ++i) jobs.save();
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 30; ++i) jobs.flushAndCheck();
    });
    for (std::thread& thread : threads) thread.join();
    store.flush();

    jobs.checkAfterAllJobs([this](const std::string& name) { return contentsOf(name); });
}

}  // namespace
}  // namespace vevu
