#pragma once

#include <stdexcept>

namespace vevu::image {

enum class ImageErrorCase {
    unavailable,        // the image library could not be started
    unsupportedFormat,  // the bytes are not a picture format this layer reads
    decodeFailed,       // a readable format, but the picture is damaged
    tooLarge,           // more pixels than this layer decodes
    encodeFailed,       // the picture could not be written (pixels are decoded
                        // as they are written, so damage past the header
                        // surfaces here too)
    invalidArgument,    // a quality, edge or size the codec cannot use
};

// Thrown by the image layer. The message names the case only: picture bytes
// and library diagnostics never reach it, so it is safe to log.
class ImageError : public std::runtime_error {
public:
    explicit ImageError(ImageErrorCase errorCase);
    [[nodiscard]] ImageErrorCase errorCase() const noexcept { return case_; }

private:
    ImageErrorCase case_;
};

}  // namespace vevu::image
