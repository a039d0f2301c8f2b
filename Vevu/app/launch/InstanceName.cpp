/*
 * Chooses between two fixed names by whole-argument comparison, so a longer argument that merely
 * contains the flag still gives "Vevu".
 */
#include "Vevu/app/launch/InstanceName.hpp"

#include <algorithm>

#include "identity/IdentityEndpoints.hpp"

namespace vevu {

std::string instanceName(const std::vector<std::string>& arguments) {
    const bool local =
        std::find(arguments.begin(), arguments.end(), IdentityEndpoints::localServicesArgument) != arguments.end();
    return local ? "Vevu-Local-Services" : "Vevu";
}

}  // namespace vevu
