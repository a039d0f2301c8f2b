#pragma once

#include <string>

namespace vevu::ids {

// A random (version 4) UUID in lower case, e.g.
// "3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c", drawn from the system's
// cryptographic random source.
[[nodiscard]] std::string uuidV4();

// The same in its standard upper-case form, as the names of files and
// external ids are written: "3F2B8C1E-9A4D-4E7F-B2C6-0D1E2F3A4B5C".
[[nodiscard]] std::string upperCaseUuidV4();

}  // namespace vevu::ids
