#include "model/Note.hpp"

namespace vevu {

// The stored form needs nothing beyond this library, so it is built once
// here; the opened form is built where its body type is known.
template struct NoteRecord<CipherEnvelope, CipherEnvelope, std::optional<std::vector<std::string>>>;

}  // namespace vevu
