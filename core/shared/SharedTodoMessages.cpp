// What the app tells the user when a shared todo cannot be changed here, or
// when a queued change was dropped.
#include "model/TextEquality.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu::SharedTodoWrites {
namespace {

std::string_view messageOf(Refusal::Kind kind) {
    switch (kind) {
        case Refusal::Kind::notAssignedToYou: return Refusal::notAssignedToYouMessage;
        case Refusal::Kind::notReady: return Refusal::notReadyMessage;
        case Refusal::Kind::unsupported: return Refusal::unsupportedMessage;
    }
    return Refusal::notAssignedToYouMessage;
}

// The title in typographic double quotes, "A todo" standing in for a title
// that could not be opened.
std::string quotedTitle(const std::optional<std::string>& title) {
    return "\u201C" + title.value_or("A todo") + "\u201D";
}

}  // namespace

Refusal::Refusal(Kind kind) : std::runtime_error(std::string(messageOf(kind))), kind_(kind) {}

bool operator==(const Dropped& a, const Dropped& b) {
    return a.kind_ == b.kind_ && textEqual(a.todoId_, b.todoId_) && textEqual(a.title_, b.title_);
}

std::optional<std::string> notice(const Dropped& dropped) {
    switch (dropped.kind()) {
        case Dropped::Kind::reassigned:
            return quotedTitle(dropped.title()) + " was reassigned before your change synced, so it wasn't changed.";
        case Dropped::Kind::newerEdit:
            return quotedTitle(dropped.title()) + " was changed on another device, so your check wasn't sent.";
        case Dropped::Kind::deleted:
        case Dropped::Kind::already: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vevu::SharedTodoWrites
