// The version texts of this build, set when the build is configured
// (VEVU_VERSION and VEVU_BUILD_NUMBER in the top-level CMakeLists.txt). They
// are defined for this file alone, so a new build number recompiles only it.
#include "identity/DeviceIdentity.hpp"

#ifndef VEVU_VERSION
#error "VEVU_VERSION must be defined for this file"
#endif
#ifndef VEVU_BUILD_NUMBER
#error "VEVU_BUILD_NUMBER must be defined for this file"
#endif

namespace vevu::DeviceIdentity {

BuildVersion thisBuild() { return {VEVU_VERSION, VEVU_BUILD_NUMBER}; }

}  // namespace vevu::DeviceIdentity
