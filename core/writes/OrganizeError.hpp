// The error of the brain and tag writes. Each case carries the sentence the
// app shows; the two that send the user to the web app name its host, which
// is a setting of the deployment, so the app asks for that sentence with the
// host it runs against.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vevu {

class OrganizeError : public std::runtime_error {
public:
    enum class Kind {
        emptyName,    // "Give it a name."
        tooDeep,      // "Nest up to three levels."
        badNest,      // "That nest would be too deep or loop."
        inboxAtRoot,  // "Inbox stays at the root."
        inboxStays,   // "Inbox is the fallback brain. It stays."
        sharedBrain,  // "Edit shared brains on <web host>."
        sharedTag,    // "Edit tags in a shared brain on <web host>."
    };

    [[nodiscard]] static OrganizeError emptyName() { return OrganizeError(Kind::emptyName); }
    [[nodiscard]] static OrganizeError tooDeep() { return OrganizeError(Kind::tooDeep); }
    [[nodiscard]] static OrganizeError badNest() { return OrganizeError(Kind::badNest); }
    [[nodiscard]] static OrganizeError inboxAtRoot() { return OrganizeError(Kind::inboxAtRoot); }
    [[nodiscard]] static OrganizeError inboxStays() { return OrganizeError(Kind::inboxStays); }
    [[nodiscard]] static OrganizeError sharedBrain() { return OrganizeError(Kind::sharedBrain); }
    [[nodiscard]] static OrganizeError sharedTag() { return OrganizeError(Kind::sharedTag); }

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

    // The sentence the app shows, naming `webHost` ("vevu.app") where the
    // case sends the user to the web app. what() is the sentence with "the
    // web" in place of a host, for where none is known.
    [[nodiscard]] std::string errorDescription(std::string_view webHost) const;

    friend bool operator==(const OrganizeError& a, const OrganizeError& b) { return a.kind_ == b.kind_; }

private:
    explicit OrganizeError(Kind kind);
    Kind kind_;
};

}  // namespace vevu
