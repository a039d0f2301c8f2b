// The section the main window shows: one brain, tag, person or shared brain
// (by id), or one of the fixed lists.
#pragma once

#include <string>
#include <utility>

namespace vevu {

struct WindowSection {
    enum class Kind { brain, tag, person, shared, today, todos, awaits, stream, archived, people };

    Kind kind = Kind::stream;
    std::string id;  // the brain, tag, person or shared brain; empty for the fixed lists

    [[nodiscard]] static WindowSection of(Kind kind, std::string id = {}) { return {kind, std::move(id)}; }

    friend bool operator==(const WindowSection&, const WindowSection&) = default;
};

}  // namespace vevu
