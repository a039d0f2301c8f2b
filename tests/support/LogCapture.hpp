// The log lines written while a LogCapture lives, for tests that check what
// reaches the log (and what never may: tokens, texts, paths). The log's sink
// is process-wide, so one capture at a time.
//
//     fixtures::LogCapture log;                 // from debug up
//     ... run the code ...
//     EXPECT_FALSE(log.contains(token));
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/log/Log.hpp"

namespace vevu::fixtures {

class LogCapture {
public:
    explicit LogCapture(log::Level minimum = log::Level::debug) {
        clear();
        log::setMinimumLevel(minimum);
        log::setSink(&append);
    }
    ~LogCapture() {
        log::setSink(nullptr);
        log::setMinimumLevel(log::Level::info);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line so far, each ended by a line break.
    [[nodiscard]] std::string text() const {
        std::lock_guard lock(mutex());
        return lines();
    }
    [[nodiscard]] bool contains(std::string_view part) const { return text().find(part) != std::string::npos; }
    static void clear() {
        std::lock_guard lock(mutex());
        lines().clear();
    }

private:
    static std::string& lines() {
        static std::string kept;
        return kept;
    }
    static std::mutex& mutex() {
        static std::mutex guard;
        return guard;
    }
    static void append(std::string_view line) {
        std::lock_guard lock(mutex());
        lines().append(line).append("\n");
    }
};

}  // namespace vevu::fixtures
