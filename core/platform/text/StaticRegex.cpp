/*
 * Compiles each pattern through the Regex base, then records its source in one mutex-guarded list;
 * a pattern that fails ends the program before it is recorded.
 */
#include "platform/text/StaticRegex.hpp"

#include <cstdlib>
#include <mutex>

#include "platform/log/Log.hpp"

namespace vevu::text {
namespace {

constexpr log::Logger logger("regex");

struct Registry {
    std::mutex lock;
    std::vector<StaticRegex::Source> sources;
};

Registry& registry() {
    // Made on first use, so static constructors in any file find it ready, whatever order files
    // start in.
    static Registry shared;
    return shared;
}

}  // namespace

StaticRegex::StaticRegex(std::string_view pattern, RegexOption options) : Regex(pattern, options) {
    if (!isValid()) {
        // The pattern is the program's own text, never the user's: it may
        // be logged.
        logger.fault("a pattern of the program does not compile (" + compileError() + "): " + std::string(pattern));
        std::abort();
    }
    Registry& shared = registry();
    const std::lock_guard guard(shared.lock);
    shared.sources.push_back(Source{std::string(pattern), options});
}

std::vector<StaticRegex::Source> StaticRegex::all() {
    Registry& shared = registry();
    const std::lock_guard guard(shared.lock);
    // Copied while the lock is still held.
    return shared.sources;
}

}  // namespace vevu::text
