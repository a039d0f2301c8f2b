/*
 * Turns an error case into a fixed message for what() and keeps the case beside it for callers to
 * branch on.
 */
#include "platform/image/ImageError.hpp"

namespace vevu::image {
namespace {

const char* describe(ImageErrorCase errorCase) {
    switch (errorCase) {
        case ImageErrorCase::unavailable: return "image library unavailable";
        case ImageErrorCase::unsupportedFormat: return "not a supported picture format";
        case ImageErrorCase::decodeFailed: return "picture could not be decoded";
        case ImageErrorCase::tooLarge: return "picture has too many pixels to decode";
        case ImageErrorCase::encodeFailed: return "picture could not be encoded";
        case ImageErrorCase::invalidArgument: return "invalid image argument";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // about a case left out.
    return "image error";
}

}  // namespace

ImageError::ImageError(ImageErrorCase errorCase) : std::runtime_error(describe(errorCase)), case_(errorCase) {}

}  // namespace vevu::image
