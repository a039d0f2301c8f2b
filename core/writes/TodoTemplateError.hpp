// The error of the todo template writes, with the sentence the app shows.
#pragma once

#include <stdexcept>

namespace vevu {

class TodoTemplateError : public std::runtime_error {
public:
    enum class Kind {
        emptyName,  // "Name the template."
    };

    [[nodiscard]] static TodoTemplateError emptyName() { return TodoTemplateError(Kind::emptyName); }

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] std::string errorDescription() const { return what(); }

    friend bool operator==(const TodoTemplateError& a, const TodoTemplateError& b) { return a.kind_ == b.kind_; }

private:
    explicit TodoTemplateError(Kind kind) : std::runtime_error("Name the template."), kind_(kind) {}
    Kind kind_;
};

}  // namespace vevu
