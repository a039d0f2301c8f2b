// An environment variable set (or unset) for as long as this lives, then put
// back as it was: for code that reads XDG_DATA_HOME, the session bus's
// address, ...
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace vevu::fixtures {

class ScopedVariable {
public:
    // Absent value: the variable is unset meanwhile.
    ScopedVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* current = std::getenv(name_.c_str())) previous_ = current;
        assign(value);
    }
    ~ScopedVariable() { assign(previous_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void assign(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace vevu::fixtures
