#pragma once

#include <string>

namespace vevu::ids {

// A random (version 4) UUID in lower case, e.g.
// "3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c", drawn from the system's
// cryptographic random source.
[[nodiscard]] std::string uuidV4();

}  // namespace vevu::ids
