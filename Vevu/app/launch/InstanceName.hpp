// Which instance a launch belongs to: one per data set, so the app against
// the local development services runs beside the one against the hosted
// services. The name is the data folder's (AppDataFolder::name) with
// dashes for spaces, read from the arguments alone so that the launcher
// needs none of the endpoints' code.
#pragma once

#include <string>
#include <vector>

namespace vevu {

// "Vevu", or "Vevu-Local-Services" when an argument is exactly
// "-VevuLocalServices". `arguments` may hold the program path or not.
[[nodiscard]] std::string instanceName(const std::vector<std::string>& arguments);

}  // namespace vevu
