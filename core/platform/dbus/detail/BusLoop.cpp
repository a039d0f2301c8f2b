/*
 * Keeps one thread iterating a private GLib main context and moves work onto it. post() hands a
 * task over and returns, while run() also waits and carries the task's exception back through a
 * promise. stop() sets stopped_, after which the other two take no new work, then sends a last
 * task that ends the loop.
 */
#include "platform/dbus/detail/BusLoop.hpp"

#include <exception>
#include <future>
#include <memory>
#include <utility>

#include "platform/dbus/BusError.hpp"

namespace vevu::dbus::detail {
namespace {

using Task = std::function<void()>;

gboolean runTask(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void deleteTask(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

// thread_ is declared last and so starts last, when the context and the loop it uses exist.
BusLoop::BusLoop()
    : context_(g_main_context_new()), mainLoop_(g_main_loop_new(context_, FALSE)), thread_([this] { loop(); }) {}

BusLoop::~BusLoop() {
    if (thread_.joinable()) stop([] {});
    g_main_loop_unref(mainLoop_);
    g_main_context_unref(context_);
}

void BusLoop::loop() {
    g_main_context_push_thread_default(context_);
    g_main_loop_run(mainLoop_);
    // What GDBus still scheduled (cancelled replies, destroy notifications of
    // ended subscriptions) runs now, so that nothing it owns is left behind.
    while (g_main_context_iteration(context_, FALSE)) {}
    g_main_context_pop_thread_default(context_);
}

void BusLoop::post(Task task) {
    if (stopped_) return;
    // Called on the loop's own thread, GLib runs the task inside this call instead of queueing it.
    g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, &runTask, new Task(std::move(task)), &deleteTask);
}

void BusLoop::run(const Task& task) {
    if (stopped_) throw BusError(BusError::Kind::disconnected);
    if (g_main_context_is_owner(context_)) {
        task();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post([&task, done] {
        try {
            task();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    try {
        finished.get();
    } catch (const std::future_error&) {
        // The loop stopped before the task ran.
        throw BusError(BusError::Kind::disconnected);
    }
}

void BusLoop::stop(const Task& last) {
    if (stopped_.exchange(true) || !thread_.joinable()) return;
    // Sent directly, since post() drops tasks once stopped_ is set. `last` can be captured by
    // reference because join() below outwaits it. Quitting from a task also works when the thread
    // has not reached g_main_loop_run() yet; a quit made before that would be lost.
    g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, &runTask, new Task([this, &last] {
                                   last();
                                   g_main_loop_quit(mainLoop_);
                               }),
                               &deleteTask);
    thread_.join();
}

}  // namespace vevu::dbus::detail
