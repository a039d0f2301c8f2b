// The open panel behind the composer's attach button, a port of the intake:
// the app shows a file dialog (DialogFilePicker), tests answer at once.
// Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace vevu::intake {

class FilePicker {
public:
    using Chosen = std::function<void(std::vector<std::filesystem::path>)>;

    virtual ~FilePicker() = default;

    // Shows the panel and returns; `chosen` gets the files picked, none when
    // the user cancels; exactly once.
    virtual void pick(Chosen chosen) = 0;
};

}  // namespace vevu::intake
