/*
 * Maps each kind of refusal to its sentence through one switch, used both for the what() text
 * fixed at construction and for the sentence built later with a given host.
 */
#include "writes/OrganizeError.hpp"

namespace vevu {

namespace {

std::string describe(OrganizeError::Kind kind, std::string_view webHost) {
    switch (kind) {
        case OrganizeError::Kind::emptyName: return "Give it a name.";
        case OrganizeError::Kind::tooDeep: return "Nest up to three levels.";
        case OrganizeError::Kind::badNest: return "That nest would be too deep or loop.";
        case OrganizeError::Kind::inboxAtRoot: return "Inbox stays at the root.";
        case OrganizeError::Kind::inboxStays: return "Inbox is the fallback brain. It stays.";
        case OrganizeError::Kind::sharedBrain: return "Edit shared brains on " + std::string(webHost) + ".";
        case OrganizeError::Kind::sharedTag: return "Edit tags in a shared brain on " + std::string(webHost) + ".";
    }
    // Reached only by a value outside the enumerators, which gets an empty sentence.
    return {};
}

}  // namespace

// The base is built before kind_, so the sentence must come from the parameter.
OrganizeError::OrganizeError(Kind kind) : std::runtime_error(describe(kind, "the web")), kind_(kind) {}

std::string OrganizeError::errorDescription(std::string_view webHost) const { return describe(kind_, webHost); }

}  // namespace vevu
