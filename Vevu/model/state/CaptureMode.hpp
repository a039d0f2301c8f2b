// What the capture composer files the draft as.
#pragma once

namespace vevu {

enum class CaptureMode { thought, todo, await };

}  // namespace vevu
