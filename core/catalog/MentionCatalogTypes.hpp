// The values the mention catalog works on: a node of a brain, tag or people
// tree, a suggestion row, and a person as mentions see it.
#pragma once

#include <optional>
#include <string>

namespace vevu {

// One suggestion row of the mention menu.
struct MentionChoice {
    std::string id;          // the tag, brain or person id
    std::string label;       // the display path, names joined by " / "
    std::string insertSlug;  // the slug path inserted after the trigger, joined by "/"

    friend bool operator==(const MentionChoice& a, const MentionChoice& b);
};

// A person as mentions see it: id and opened name.
struct MentionPerson {
    std::string id;
    std::string name;

    friend bool operator==(const MentionPerson& a, const MentionPerson& b);
};

namespace MentionCatalog {

// A node of a nesting tree, the common shape brains, tags and people take
// before they are resolved or ranked. A person is a root. Node lists keep the
// order of the rows they were made from; that order breaks ties wherever the
// first node of a list is taken.
struct NestRef {
    std::string id;
    std::string name;
    std::optional<std::string> parentId;  // absent for a root

    friend bool operator==(const NestRef& a, const NestRef& b);
};

}  // namespace MentionCatalog

}  // namespace vevu
