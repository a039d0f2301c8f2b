// The port through which work reaches the thread that owns the app model.
//
// Services that run on threads of their own (the loopback server's I/O
// thread, service clients, timers) never touch the model: they post a task,
// and the task runs later on the model's thread. The app binds the port to
// its event loop, for example
//
//     exec::MainExecutor main = [](exec::Task task) {
//         QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
//     };
//
// and tests bind a ManualExecutor that they pump themselves.
#pragma once

#include <functional>

namespace vevu::exec {

using Task = std::function<void()>;

// Hands a task over and returns at once; never runs it inside the call, even
// when called on the owning thread. Tasks run one at a time, in the order
// they were posted. May be called from any thread.
using MainExecutor = std::function<void(Task)>;

}  // namespace vevu::exec
