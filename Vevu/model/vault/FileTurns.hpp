// The order of the work on one folder of sealed files. The model writes and
// deletes its attachment files on the main thread (saves, settling, pruning)
// and, for downloads, on the pool. Each piece of work takes a turn where it
// is issued, on the main thread, and touches the files only once every turn
// taken before it has ended. So the files see the work in the order the
// model issued it: a prune issued after a download deletes what the download
// wrote, never the other way round, and a download issued after a prune is
// not undone by it.
//
//     FileTurns::Turn turn = turns.take();                  // main thread, in issue order
//     auto write = [turn = std::move(turn), ...]() mutable { turn.wait(); files.write(...); };
//     ...
//     turns.inTurn([&] { AttachmentFiles::prune(files, onDisk, keeping); });
//
// A turn ends when it is destroyed, also one that never waited (work dropped
// before it ran): the turns after it go on as soon as theirs comes. Turns
// may outlive their FileTurns. Safe from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>

namespace vevu {

class FileTurns {
    struct Line;

public:
    class Turn {
    public:
        Turn(Turn&& other) noexcept : line_(std::move(other.line_)), number_(other.number_) {}
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

        // Blocks until every turn taken before this one has ended.
        void wait() const;
        // True once every turn taken before this one has ended.
        [[nodiscard]] bool ready() const;

    private:
        friend class FileTurns;
        Turn(std::shared_ptr<Line> line, std::uint64_t number) : line_(std::move(line)), number_(number) {}

        std::shared_ptr<Line> line_;
        std::uint64_t number_;
    };

    [[nodiscard]] Turn take();

    // Runs the work on the calling thread in a turn of its own.
    template <class Work>
    auto inTurn(Work&& work) -> std::invoke_result_t<Work&> {
        const Turn turn = take();
        turn.wait();
        return work();
    }

private:
    struct Line {
        std::mutex lock;
        std::condition_variable moved;
        std::uint64_t next = 0;
        std::uint64_t serving = 0;
        std::set<std::uint64_t> endedEarly;  // turns that ended before theirs came
    };

    std::shared_ptr<Line> line_ = std::make_shared<Line>();
};

}  // namespace vevu
