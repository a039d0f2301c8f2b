/*
 * Builds the errors of the person operations through factories that pair a kind with its sentence.
 * Only tooLarge also keeps a file name, and equality looks at kind and file name, not at the
 * sentence.
 */
#include "people/PeopleError.hpp"

#include "model/TextEquality.hpp"

namespace vevu {

PeopleError::PeopleError(Kind kind, const std::string& description, std::string fileName)
    : std::runtime_error(description), kind_(kind), fileName_(std::move(fileName)) {}

PeopleError PeopleError::tooLarge(std::string fileName) {
    // The sentence is built first because the next statement moves fileName away.
    const std::string description = fileName + " is too large.";
    return {Kind::tooLarge, description, std::move(fileName)};
}

PeopleError PeopleError::emptyName() { return {Kind::emptyName, "A person needs a name."}; }

PeopleError PeopleError::unreadable() {
    return {Kind::unreadable, "Could not open one of these people, so they were not merged."};
}

PeopleError PeopleError::notAPhoto() { return {Kind::notAPhoto, "Choose a photo."}; }

PeopleError PeopleError::tooBigToSync() {
    return {Kind::tooBigToSync, "This person has too much text to sync. Vevu long notes as a thought."};
}

bool operator==(const PeopleError& a, const PeopleError& b) {
    return a.kind_ == b.kind_ && textEqual(a.fileName_, b.fileName_);
}

}  // namespace vevu
