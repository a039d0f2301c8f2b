#include "platform/log/Log.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace vevu::log {
namespace {

constexpr std::string_view kSubsystem = "app.vevu";

void writeToStandardError(std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); }

std::atomic<Sink> currentSink{&writeToStandardError};
std::atomic<Level> minimumLevel{Level::info};
std::mutex writeLock;  // keeps lines from several threads whole

std::string_view levelName(Level level) {
    switch (level) {
        case Level::debug: return "debug";
        case Level::info: return "info";
        case Level::notice: return "notice";
        case Level::error: return "error";
        case Level::fault: return "fault";
    }
    return "info";
}

}  // namespace

void setSink(Sink sink) { currentSink = sink ? sink : &writeToStandardError; }
void setMinimumLevel(Level level) { minimumLevel = level; }

void Logger::write(Level level, std::string_view message) const {
    if (level < minimumLevel.load()) return;
    std::string line;
    line.reserve(kSubsystem.size() + category_.size() + message.size() + 16);
    line.append(kSubsystem).append(" [").append(category_).append("] ");
    line.append(levelName(level)).append(": ").append(message).push_back('\n');
    std::lock_guard lock(writeLock);
    currentSink.load()(line);
}

}  // namespace vevu::log
