// Internal to the capture builds: the catalog work of a capture (brain and
// tag paths, new tags, the people named) in the shape the builds use it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/Brain.hpp"
#include "model/JSONValue.hpp"
#include "model/Tag.hpp"

namespace vevu::CaptureEngine::detail {

// The id of the brain the typed path names, if one does.
[[nodiscard]] std::optional<std::string> brainIdFor(const std::optional<std::string>& path,
                                                    const std::vector<Brain>& brains);

// The brain a capture is filed into: the one its brain path names, else the
// request's default (taken unchecked), else the inbox.
[[nodiscard]] std::string filingBrainId(const std::optional<std::string>& path,
                                        const std::optional<std::string>& defaultBrainId,
                                        const std::vector<Brain>& brains);

// The whole tag list once the capture's tag paths exist: the given tags in
// their order, then the ones made, stamped `now`.
[[nodiscard]] std::vector<Tag> ensuredTags(const std::vector<std::string>& paths, const std::vector<Tag>& tags,
                                           double now);

// The ids the paths name in the tag list, in order, each once; a path that
// names no tag is skipped.
[[nodiscard]] std::vector<std::string> tagIdsFor(const std::vector<std::string>& paths,
                                                 const std::vector<Tag>& tagList);

// The tags of the list that were not among the given ones, sealed in order.
[[nodiscard]] std::vector<StoredTag> sealNewTags(const std::vector<Tag>& tagList, const std::vector<Tag>& given,
                                                 const SymmetricKey& dek);

struct EnsuredPeople {
    std::vector<JSONValue> rows;   // the given rows, then the rows made
    std::vector<std::string> ids;  // one per name that resolved, each once
};

// Finds or makes a person for each typed name (without "@").
[[nodiscard]] EnsuredPeople ensurePeople(const std::vector<std::string>& names, const std::vector<JSONValue>& rows,
                                         const SymmetricKey& dek, double now);

}  // namespace vevu::CaptureEngine::detail
