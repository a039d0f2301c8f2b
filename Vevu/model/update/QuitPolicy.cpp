/*
 * Keeps one flag for the process, false at launch and unchanged until set again.
 */
#include "Vevu/model/update/QuitPolicy.hpp"

namespace vevu::QuitPolicy {

namespace {
bool quitsCompletelyFlag = false;
}  // namespace

bool quitsCompletely() noexcept { return quitsCompletelyFlag; }

void setQuitsCompletely(bool quits) noexcept { quitsCompletelyFlag = quits; }

}  // namespace vevu::QuitPolicy
