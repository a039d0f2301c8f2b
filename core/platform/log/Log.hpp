#pragma once

#include <string_view>

namespace vevu::log {

enum class Level { debug, info, notice, error, fault };

// Where log lines go; standard error unless a test swaps it.
using Sink = void (*)(std::string_view line);
void setSink(Sink sink);
void setMinimumLevel(Level level);

// A named category of the app's log ("keychain", "sync", ...).
//
// Messages are fixed texts and counts only: callers never pass tokens, keys,
// passphrases or what the user typed, so a log can be shared without review.
class Logger {
public:
    explicit constexpr Logger(std::string_view category) : category_(category) {}

    void write(Level level, std::string_view message) const;
    void debug(std::string_view message) const { write(Level::debug, message); }
    void info(std::string_view message) const { write(Level::info, message); }
    void notice(std::string_view message) const { write(Level::notice, message); }
    void error(std::string_view message) const { write(Level::error, message); }
    void fault(std::string_view message) const { write(Level::fault, message); }

private:
    std::string_view category_;
};

}  // namespace vevu::log
