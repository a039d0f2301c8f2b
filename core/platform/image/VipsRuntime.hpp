#pragma once

namespace vevu::image {

// Starts the image library once per process, whichever thread comes first;
// throws ImageError(unavailable) on every call when it could not start.
void startVips();

}  // namespace vevu::image
