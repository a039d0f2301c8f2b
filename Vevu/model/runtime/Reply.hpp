// reply<T>(start): waits for an answer that a port gives through a callback
// (the shell's alert, the notification centre's replies), so that a task can
// ask and go on with the answer:
//
//     auto showAlert = [&](std::function<void(std::size_t)> answer) { shell.showAlert(alert, std::move(answer)); };
//     const std::size_t chosen = co_await async::reply<std::size_t>(showAlert);
//
// `start` is a named callable that reply takes over (a lambda written
// inside a co_await expression is destroyed twice by g++ 12, see Task.hpp).
// It runs inside the await and hands the answer function on; the
// answer may come from any thread, at once or later, and resumes the task on
// a later turn. A second answer is dropped. When every copy of the answer
// function is gone without an answer, the task resumes with NoReply; when
// the task is cancelled first, with TaskCancelled (a late answer is then
// dropped). What `start` throws, the await throws.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>

#include "Vevu/model/runtime/ResumeOnce.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/model/runtime/detail/Promise.hpp"

namespace vevu::async {
namespace detail {

template <class T>
struct ReplyWait {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    ResumeOnce once;
    std::optional<Stored> value;
    bool cancelled = false;
};

// Lives as long as some copy of the answer function: its end without an
// answer resumes the task with NoReply.
template <class T>
struct ReplySentinel {
    explicit ReplySentinel(std::shared_ptr<ReplyWait<T>> awaiting) : wait(std::move(awaiting)) {}
    ~ReplySentinel() { wait->once.resume(); }
    ReplySentinel(const ReplySentinel&) = delete;
    ReplySentinel& operator=(const ReplySentinel&) = delete;

    std::shared_ptr<ReplyWait<T>> wait;
};

// The function that gives the answer: with the value, or with nothing.
template <class T>
struct AnswerFunction {
    using type = std::function<void(T)>;
};
template <>
struct AnswerFunction<void> {
    using type = std::function<void()>;
};

template <class T, class Start>
class ReplyAwaiter {
public:
    using Answer = typename AnswerFunction<T>::type;

    explicit ReplyAwaiter(Start start) : start_(std::move(start)) {}
    ReplyAwaiter(const ReplyAwaiter&) = delete;
    ReplyAwaiter& operator=(const ReplyAwaiter&) = delete;

    bool await_ready() const noexcept { return false; }

    template <TaskPromise Promise>
    void await_suspend(std::coroutine_handle<Promise> self) {
        const PromiseBase& promise = self.promise();
        wait_ = std::make_shared<ReplyWait<T>>();
        wait_->once.store([tree = promise.tree, self] { SpawnedTask::resumeLater(tree, self); });
        const std::stop_token stop = promise.tree->stop.get_token();
        if (stop.stop_requested()) {
            wait_->once.resume([this] { wait_->cancelled = true; });
            return;
        }
        onCancel_.emplace(stop, Canceller{wait_});
        try {
            start_(answer());
        } catch (...) {
            // The task resumes (once, as ever) and throws this; a copy of the
            // answer function that `start` kept finds nothing to resume.
            failure_ = std::current_exception();
            wait_->once.resume();
        }
    }

    T await_resume() {
        onCancel_.reset();
        if (failure_) std::rethrow_exception(failure_);
        if (wait_->cancelled) throw TaskCancelled();
        // Neither an answer nor a cancellation: every answer function went.
        if (!wait_->value) throw NoReply();
        if constexpr (!std::is_void_v<T>) return std::move(*wait_->value);
    }

private:
    struct Canceller {
        std::shared_ptr<ReplyWait<T>> wait;
        void operator()() const noexcept {
            wait->once.resume([this] { wait->cancelled = true; });
        }
    };

    Answer answer() {
        auto sentinel = std::make_shared<ReplySentinel<T>>(wait_);
        if constexpr (std::is_void_v<T>) {
            return [wait = wait_, sentinel] { wait->once.resume([&] { wait->value.emplace(); }); };
        } else {
            return [wait = wait_, sentinel](T given) {
                wait->once.resume([&] { wait->value.emplace(std::move(given)); });
            };
        }
    }

    Start start_;
    std::shared_ptr<ReplyWait<T>> wait_;
    std::optional<std::stop_callback<Canceller>> onCancel_;
    std::exception_ptr failure_;
};

}  // namespace detail

template <class T, class Start>
[[nodiscard]] auto reply(Start&& start) {
    static_assert(std::is_lvalue_reference_v<Start>,
                  "give reply a named start: g++ 12 destroys a lambda written inside co_await twice");
    using Owned = std::remove_cvref_t<Start>;
    if constexpr (std::is_const_v<std::remove_reference_t<Start>>) {
        return detail::ReplyAwaiter<T, Owned>(Owned(start));
    } else {
        return detail::ReplyAwaiter<T, Owned>(std::move(start));
    }
}

}  // namespace vevu::async
