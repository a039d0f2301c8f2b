#include "Vevu/services/listener/LocalToolsListener.hpp"

#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/runtime/Task.hpp"

namespace vevu {
namespace {

// Runs as a task of its own, so that a request waiting behind the vault's
// write queue never holds up the others. When the task goes unfinished (the
// runtime ends), the reply goes with it and the connection closes
// unanswered.
async::Task<> answerLocalRequest(AppModel& model, LocalHttpRequest request, LoopbackReply reply) {
    std::string response = co_await model.handleLocalRequest(std::move(request));
    reply(std::move(response));
}

}  // namespace

LocalToolsListener::LocalToolsListener(AppModel& model, async::Runtime& runtime, LoopbackServerOptions options)
    : server_(
          runtime.mainExecutor(),
          [&model, &runtime](LocalHttpRequest request, LoopbackReply reply) {
              (void)async::spawn(runtime, answerLocalRequest(model, std::move(request), std::move(reply)));
          },
          [&model](std::optional<std::string> listenerError) { model.listenerError.set(std::move(listenerError)); },
          options) {}

}  // namespace vevu
