// The two appearances a colour can be drawn in.
#pragma once

namespace vevu {

enum class Appearance { light, dark };

}  // namespace vevu
