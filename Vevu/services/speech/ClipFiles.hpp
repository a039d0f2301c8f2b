// The temporary audio files of clips being transcribed, a port: the one
// thing the transcriber does with them is delete them, and a failure to
// delete changes nothing. Tests count the deletions.
#pragma once

#include <filesystem>

namespace vevu::speech {

class ClipFiles {
public:
    virtual ~ClipFiles() = default;
    virtual void remove(const std::filesystem::path& file) noexcept = 0;
};

// The files on disk.
class DiskClipFiles final : public ClipFiles {
public:
    void remove(const std::filesystem::path& file) noexcept override;
};

}  // namespace vevu::speech
