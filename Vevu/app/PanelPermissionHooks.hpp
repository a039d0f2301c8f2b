// What the microphone and speech permission prompt does with the capture
// panel: steps aside for the desktop's question (hidden, kept away from
// automatic showing meanwhile) and comes back to the front afterwards.
//
//     permissions.setPanel(panelPermissionHooks(panelController, clock));
//
// The hooks hold the controller weakly: once it is gone they do nothing.
// Main thread only.
#pragma once

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/services/speech/PermissionFlow.hpp"
#include "Vevu/shell/PanelController.hpp"

namespace vevu {

[[nodiscard]] speech::PanelHooks panelPermissionHooks(PanelController& controller, const Clock& clock);

}  // namespace vevu
