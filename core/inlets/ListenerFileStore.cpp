/*
 * Turns the listener's state into JSON text and back, over a list of paths. Reading stops at the
 * first path that gives a usable state, while writing encodes once and then visits every path, so
 * a file error at one does not keep the others from being written. No state is held here between
 * calls.
 */
#include "inlets/ListenerFileStore.hpp"

#include <string>

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/Folders.hpp"
#include "platform/log/Log.hpp"

namespace vevu::ListenerFileStore {
namespace fs = std::filesystem;
namespace {

constexpr log::Logger kLog("listener");

std::optional<ListenerState> readOne(const fs::path& location) {
    std::string bytes;
    try {
        bytes = files::readFile(location);
    } catch (const files::FileError&) {
        return std::nullopt;
    }
    const auto json = JSONValue::tryParse(bytes);
    if (!json) return std::nullopt;
    // Well-formed JSON can still lack a key or hold a wrong type, which fromJSON() reports by
    // throwing.
    try {
        ListenerState state = ListenerState::fromJSON(*json);
        // An empty token discards the queue read with it as well, and read() goes on to the next
        // location.
        if (state.token.empty()) return std::nullopt;
        return state;
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<fs::path> fileURLs(std::string_view folder) { return {files::dataHome() / folder / kFileName}; }

std::optional<ListenerState> read(const std::vector<fs::path>& locations) {
    for (const fs::path& location : locations) {
        if (auto state = readOne(location)) return state;
    }
    return std::nullopt;
}

void write(const ListenerState& state, const std::vector<fs::path>& locations) {
    // Encoded before the loop, so a failure here touches no file and every location gets the same
    // bytes.
    std::string bytes;
    try {
        bytes = toJSONText(state.toJSON());
    } catch (const JSONEncodeError&) {
        kLog.error("The listener state could not be encoded; the file was left as it was.");
        return;
    }
    for (const fs::path& location : locations) {
        try {
            files::writeAtomically(location, bytes);
            // Reached only once the write has succeeded, so an error here leaves the new contents
            // in place.
            files::restrictFolderToOwner(location.parent_path());
        } catch (const files::FileError&) {
            // The error names the path; the log gets a fixed text only.
            kLog.error("The listener file could not be written.");
        } catch (const fs::filesystem_error&) {
            kLog.error("The listener file could not be written.");
        }
    }
}

}  // namespace vevu::ListenerFileStore
