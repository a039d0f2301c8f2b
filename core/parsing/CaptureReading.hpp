// One reading of a capture text, made once and handed to every step that
// needs it (the build, the todo-only build, the preview): the text parsed as
// a whole, and each line outside code parsed on its own. Await triggers are
// read throughout.
#pragma once

#include <span>
#include <vector>

#include "parsing/ParsedCapture.hpp"

namespace vevu {

struct CaptureReading {
    // The whole text, as CaptureParser::parse reads it with await triggers.
    ParsedCapture whole;
    // The todo lines, as CaptureParser::todoLines gives them with await
    // triggers on.
    std::vector<ParsedCapture> todoLines;
    // Every await line, as CaptureParser::awaitLines gives them with later
    // await lines on.
    std::vector<ParsedCapture> awaitLines;
    // The first line outside code is an await line (the first of them).
    bool firstLineAwaits = false;

    // The await lines a capture reads: all of them with `laterAwaits`, else
    // the first line's only.
    [[nodiscard]] std::span<const ParsedCapture> awaitLinesRead(bool laterAwaits) const noexcept {
        if (laterAwaits) return awaitLines;
        return std::span<const ParsedCapture>(awaitLines).first(firstLineAwaits ? 1 : 0);
    }
};

}  // namespace vevu
