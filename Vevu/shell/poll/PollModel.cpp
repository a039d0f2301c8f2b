/*
 * Passes each call of the poll's port straight on to the app model, so nothing is cached here.
 */
#include "Vevu/shell/poll/PollModel.hpp"

#include <utility>

#include "Vevu/model/AppModel.hpp"

namespace vevu::poll {

bool AppModelPoll::canSync() const { return model_.canSync(); }
std::int64_t AppModelPoll::syncFailures() const { return model_.syncFailures.get(); }
bool AppModelPoll::online() const { return model_.online.get(); }
void AppModelPoll::appBecameActive() { model_.appBecameActive(); }
void AppModelPoll::refresh(double seconds) { model_.refresh(seconds); }
bool AppModelPoll::setPathOnline(bool usable) { return model_.setPathOnline(usable); }
// Takes the place of any earlier hook; an empty function clears it.
void AppModelPoll::setOnBeatChange(std::function<void()> beat) { model_.onBeatChange = std::move(beat); }

}  // namespace vevu::poll
