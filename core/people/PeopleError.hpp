// The errors of the person operations. Each case carries the sentence the
// app shows; `tooLarge` embeds the file name as given.
#pragma once

#include <stdexcept>
#include <string>

namespace vevu {

class PeopleError : public std::runtime_error {
public:
    enum class Kind {
        tooLarge,      // a file over its size limit; carries the file name
        emptyName,     // "A person needs a name."
        unreadable,    // "Could not open one of these people, so they were not merged."
        notAPhoto,     // "Choose a photo."
        tooBigToSync,  // "This person has too much text to sync. Vevu long notes as a thought."
    };

    [[nodiscard]] static PeopleError tooLarge(std::string fileName);
    [[nodiscard]] static PeopleError emptyName();
    [[nodiscard]] static PeopleError unreadable();
    [[nodiscard]] static PeopleError notAPhoto();
    [[nodiscard]] static PeopleError tooBigToSync();

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The file name of `tooLarge`; empty for the other cases.
    [[nodiscard]] const std::string& fileName() const noexcept { return fileName_; }
    // The sentence the app shows.
    [[nodiscard]] std::string errorDescription() const { return what(); }

    // Same case, and for `tooLarge` the same file name.
    friend bool operator==(const PeopleError& a, const PeopleError& b);

private:
    PeopleError(Kind kind, const std::string& description, std::string fileName = {});

    Kind kind_;
    std::string fileName_;
};

}  // namespace vevu
