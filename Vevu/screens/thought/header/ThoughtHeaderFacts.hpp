// What the thought editor's header bar works out from the model, without
// Qt: the thought as shown (its brain, whether it is locked, archived,
// pinned), the brains its brain menu offers, and what Share hands on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/AppModel.hpp"

namespace vevu::thought_header {

// The thought and what the bar shows of it.
struct NoteFacts {
    Note note;
    std::optional<Brain> brain;  // none when no brain of the model has the note's brainId
    bool locked = false;         // a thought of a shared brain: read-only here
    bool archived = false;
    bool pinned = false;
};

// The thought of that id among the model's own, else in a shared brain;
// none when neither holds it.
[[nodiscard]] std::optional<NoteFacts> noteFacts(const AppModel& model, const std::string& noteId);

// The brains a thought may move to: those a picker offers (unarchived, in
// brain order, the thought's own even when archived), less every brain
// that is shared or lies under a shared one, the thought's own included.
[[nodiscard]] std::vector<Brain> pickerBrains(const std::vector<Brain>& brains, const std::string& keeping);

// The text shared: the plain text alone when it begins with the title (an
// empty title always does), else the title, two line feeds and the plain
// text.
[[nodiscard]] std::string shareText(std::string_view title, std::string_view plainText);

// A mailto: address that opens a new message with the text as its body and
// no recipient: line breaks as CR LF, every byte but the unreserved ones
// percent-encoded.
[[nodiscard]] std::string mailDraftAddress(std::string_view body);

}  // namespace vevu::thought_header
