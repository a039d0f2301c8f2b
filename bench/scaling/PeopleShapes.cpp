// Shapes for the people a text names: "@" tokens resolved against a people
// list as long as the text, and the people an await names.
#include <string>
#include <vector>

#include "Scaling.hpp"
#include "catalog/ThoughtPickers.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "people/MentionRules.hpp"
#include "planning/AwaitLists.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::scaling {
namespace {

const time::Calendar& newYork() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

// The words of the text, split at spaces, without their leading "@".
std::vector<std::string> words(const std::string& input) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find(' ', start);
        if (end == std::string::npos) end = input.size();
        const std::size_t begin = input[start] == '@' ? start + 1 : start;
        if (end > begin) out.push_back(input.substr(begin, end - begin));
        start = end + 1;
    }
    return out;
}

// One person per word, named by it with `suffix`.
std::vector<VaultPerson> peopleNamed(const std::string& input, const std::string& suffix) {
    std::vector<VaultPerson> people;
    for (const std::string& word : words(input)) {
        people.push_back(VaultPerson::make({.id = "person-" + word, .name = word + suffix}));
    }
    return people;
}

// Every typed token names its own person exactly.
void exactTokens(const std::string& input) {
    const std::vector<VaultPerson> people = peopleNamed(input, "");
    keep(PeopleRules::mentionTokens(people.front(), people, {input}, newYork()));
}

// Every token is the start of one person's slug, found only by the last pass.
void prefixTokens(const std::string& input) {
    const std::vector<VaultPerson> people = peopleNamed(input, " lee");
    keep(PeopleRules::mentionTokens(people.front(), people, {input}, newYork()));
}

// The ids of the people a thought mentions, as the thought's picker reads them.
void typedPeople(const std::string& input) {
    const std::vector<VaultPerson> people = peopleNamed(input, "");
    keep(ThoughtPickers::typedIds(input, TipTapDoc("doc", {}), {}, people, newYork()));
}

// An await naming every person of a list as long as its ids.
void awaitedPeople(const std::string& input) {
    const std::vector<VaultPerson> people = peopleNamed(input, "");
    Todo todo;
    todo.personIds.emplace();
    for (auto person = people.rbegin(); person != people.rend(); ++person) todo.personIds->push_back(person->id);
    keep(Awaits::target(todo, people, {}));
}

}  // namespace

std::vector<Shape> peopleShapes() {
    return {
        {"mention tokens", "each @name a person of its own", [](std::size_t n) { return numbered("@", "p", n); },
         exactTokens},
        {"mention tokens", "each @name a unique slug prefix", [](std::size_t n) { return numbered("@", "p", n); },
         prefixTokens},
        {"typed ids", "each @name a person of its own", [](std::size_t n) { return numbered("@", "p", n); },
         typedPeople},
        {"await target", "ids of as many people", [](std::size_t n) { return numbered("", "p", n); }, awaitedPeople},
    };
}

}  // namespace vevu::scaling
