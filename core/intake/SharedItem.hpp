// What another app shares with us in one go: text, a link and files, carried
// through intake until it becomes a pending capture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/IncomingAttachment.hpp"

namespace vevu {

struct SharedItem {
    std::string text;                       // possibly empty
    std::optional<std::string> url;         // the shared link, as an absolute URL
    std::vector<IncomingAttachment> files;  // in order

    // Field by field; texts by canonical equivalence.
    friend bool operator==(const SharedItem& a, const SharedItem& b);
};

}  // namespace vevu
