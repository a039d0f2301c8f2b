// The production form of the model's listener hand-off: the model's own
// flush (AppModel::runListenerFlush) over a transport of its choosing, each
// request bounded to four seconds. A quit's run waits at most three seconds
// for the vault writes queued before it; the others wait for them all.
//
// The model owns its hand-off, so the hand-off is made first and bound to
// the model once the model exists; until then a run sends nothing.
//
//     auto handOff = std::make_unique<ListenerIngestHandOff>(transport);
//     ListenerIngestHandOff& binding = *handOff;
//     AppModel model({..., .listenerHandOff = std::move(handOff)});
//     binding.bind(model);
#pragma once

#include <memory>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/ports/ListenerHandOff.hpp"
#include "platform/http/HttpTransport.hpp"

namespace vevu {

class ListenerIngestHandOff final : public ListenerHandOff {
public:
    explicit ListenerIngestHandOff(std::shared_ptr<const http::HttpTransport> transport)
        : transport_(std::move(transport)) {}

    void bind(AppModel& model) noexcept { model_ = &model; }

    async::Task<> run(bool boundedWait) override {
        if (!model_) co_return;
        std::optional<double> maxWait;
        if (boundedWait) maxWait = AppModel::quitWriteWaitSeconds;
        co_await model_->runListenerFlush(maxWait, transport_);
    }

private:
    std::shared_ptr<const http::HttpTransport> transport_;
    AppModel* model_ = nullptr;
};

}  // namespace vevu
