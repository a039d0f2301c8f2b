// Internal to the capture builds: the catalog work of a capture (brain and
// tag paths, new tags) in the shape the builds use it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/MentionPathIndex.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/Tag.hpp"

namespace vevu::CaptureEngine::detail {

// The id of the brain the typed path names, if one does.
[[nodiscard]] std::optional<std::string> brainIdFor(const std::optional<std::string>& path,
                                                    const MentionCatalog::PathIndex& brains);

// The brain a capture is filed into: the one its brain path names, else the
// request's default (taken unchecked), else the inbox.
[[nodiscard]] std::string filingBrainId(const std::optional<std::string>& path,
                                        const std::optional<std::string>& defaultBrainId,
                                        const MentionCatalog::PathIndex& brains);

// The ids the paths name among the tags, in order, each once; a path that
// names no tag is skipped.
[[nodiscard]] std::vector<std::string> tagIdsFor(const std::vector<std::string>& paths,
                                                 const MentionCatalog::PathIndex& tags);

// The tags, sealed in order.
[[nodiscard]] std::vector<StoredTag> sealTags(const std::vector<Tag>& tags, const SymmetricKey& dek);

// The given list with the made tags after it.
[[nodiscard]] std::vector<Tag> joined(const std::vector<Tag>& given, const std::vector<Tag>& made);

}  // namespace vevu::CaptureEngine::detail
